#pragma once
// The levels of an expression above its factors, as every dialect with the classic grammar
// compiles them: the expression (one comparison at most, of strings too, a Char compared with a
// String converted), the simple expression (adding operators; "+" joins strings, converting a
// Char on its left), the term (multiplying operators) and the factor's guard against nesting too
// deeply, each with its parse traces ("E"/"e", "S"/"s", "T"/"t", "F"/"f"). The dialect's
// compiler derives from OperatorLevels<itself> and supplies:
//   pos, kind(n), setKind(n, kind), kindName(kind), failed(), record(message, at), trace(n,
//   marker, found, expected), code (its Emitter), operatorRules(), typeAccepted(found, expected),
//   ctype(found, expected, at) (the type test that records its message), isAdding(kind),
//   isMultiplying(kind), emitOperator(kind), and factorBody(expected, first), the factor itself
//   with pos at `first`, which may hand the factors every dialect reads alike to negation(),
//   bracketed() and stringLiteral(); these write their notes with note(n, marker).

#include "symbols.h"

#include "machine.h"

#include <array>
#include <string>
#include <string_view>

namespace skelmar::compiler {

// Lexeme kinds of the expression grammar; -1 for a kind the dialect does not have.
struct ExpressionKinds {
    int falseWord = -1, trueWord = -1, notWord = -1;
    int andWord = -1, modWord = -1, orWord = -1, xorWord = -1;
    int plus = -1;     // numeric "+", as the lexer stores it
    int concat = -1;   // "+" rewritten for strings
    int minus = -1;    // "-" as the lexer stores it
    int subtract = -1; // "-" rewritten for two operands
    int negate = -1;   // "-" rewritten for one operand
    int times = -1, divide = -1;
    // "=", "<>", "<", ">", "<=", ">=" as the lexer stores them, and their string forms (the
    // operator lexeme is rewritten to the string form when strings are compared; -1 keeps it).
    std::array<int, 6> relational{-1, -1, -1, -1, -1, -1};
    std::array<int, 6> stringRelational{-1, -1, -1, -1, -1, -1};
    int lParen = -1, rParen = -1, comma = -1;
    int decnum = -1, hexnum = -1, strVal = -1, keycode = -1, query = -1, identifier = -1;
    int assign = -1; // the assignment operator of a statement ("=" in both dialects)
};

// Deepest nesting of factors (brackets, NOT, unary minus) one expression may hold; keeps the
// recursive descent well inside the thread's stack on any input.
constexpr int MaxFactorDepth = 400;

struct OperatorRules {
    const ExpressionKinds& kinds;
    // Boolean is a type of the dialect: only "or" and "xor" add, and only "and" multiplies, two
    // Booleans.
    bool booleans;
    // The type of a comparison (Integer or Boolean).
    int comparison;
    // Message codes.
    const char* booleanResult;
    const char* exprA;
    const char* exprB;
    const char* simple;
    const char* term;
    const char* tooDeep;
    const char* bracket;
};

// `Type error: "+" operator cannot be applied to String`.
std::string operatorError(std::string_view operatorName, int type);

template <class Self>
class OperatorLevels {
public:
    int expression(int expected)
    {
        namespace op = machine::op;
        static constexpr int RelationalCodes[6] = {op::EQAL, op::NOEQ, op::LESS, op::MORE, op::LSEQ, op::MREQ};
        static constexpr int StringRelationalCodes[6] = {op::SEQL, op::SNEQ, op::SLES, op::SMOR, op::SLEQ, op::SMEQ};
        Self& s = self();
        const OperatorRules& r = s.operatorRules();
        s.trace(s.pos, "E", Null, expected);
        // A comparison (of strings too) may stand where a truth value is expected.
        const bool truth = expected == r.comparison || expected == BoolInt;
        const int left = simpleExpression(truth ? Null : expected);
        if (s.failed())
            return Null;
        int result = left;
        const int relation = relationalIndex(r.kinds, s.kind(s.pos));
        if (relation >= 0) {
            const int opLexeme = s.pos;
            if (expected != Null && !truth) {
                s.record(message(r.booleanResult, "Type error: " + std::string(s.kindName(s.kind(opLexeme))) +
                                                      " will give Boolean result rather than " + typeName(expected)),
                         opLexeme);
                return Null;
            }
            const int noteLine = s.code.line();
            const int noteCount = s.code.count(noteLine);
            ++s.pos;
            const int right = simpleExpression(left);
            if (s.failed())
                return Null;
            int operands = left;
            if (s.code.charComparedWithString(left, right, noteLine, noteCount)) {
                operands = String;
            } else if (!s.typeAccepted(right, left)) {
                s.record(message(r.exprA, typeError(left, right)), s.pos - 1);
                return Null;
            }
            if (operands == String) {
                s.setKind(opLexeme, r.kinds.stringRelational[static_cast<size_t>(relation)]);
                s.code.put(StringRelationalCodes[relation]);
            } else {
                s.code.put(RelationalCodes[relation]);
            }
            result = r.comparison;
        } else if (expected == String && result == Char) {
            s.code.put(op::CTOS);
            result = String;
        }
        if (!s.typeAccepted(result, expected)) {
            s.record(message(r.exprB, typeError(expected, result)), s.pos - 1);
            return Null;
        }
        s.trace(s.pos, "e", result, expected);
        return result;
    }

    int simpleExpression(int expected)
    {
        Self& s = self();
        const OperatorRules& r = s.operatorRules();
        const ExpressionKinds& k = r.kinds;
        s.trace(s.pos, "S", Null, expected);
        int left = term(expected);
        while (!s.failed() && s.isAdding(s.kind(s.pos))) {
            const int opLexeme = s.pos;
            int kn = s.kind(s.pos);
            if (kn == k.minus && k.subtract >= 0) {
                kn = k.subtract;
                s.setKind(opLexeme, kn);
            }
            const bool text = left == Char || left == String;
            if (text && (kn == k.plus || kn == k.concat)) {
                if (left == Char) {
                    s.code.put(machine::op::CTOS);
                    left = String;
                }
                kn = k.concat;
                s.setKind(opLexeme, kn);
            }
            if ((text && kn != k.concat) || (r.booleans && left == Boolean && kn != k.orWord && kn != k.xorWord)) {
                s.record(message(r.simple, operatorError(s.kindName(kn), left)), opLexeme);
                return Null;
            }
            ++s.pos;
            term(left);
            if (s.failed())
                return Null;
            s.emitOperator(kn);
        }
        if (s.failed())
            return Null;
        s.trace(s.pos, "s", left, expected);
        return left;
    }

    int term(int expected)
    {
        Self& s = self();
        const OperatorRules& r = s.operatorRules();
        s.trace(s.pos, "T", Null, expected);
        const int left = factor(expected);
        while (!s.failed() && s.isMultiplying(s.kind(s.pos))) {
            const int opLexeme = s.pos;
            const int kn = s.kind(s.pos);
            if (left == Char || left == String || (r.booleans && left == Boolean && kn != r.kinds.andWord)) {
                s.record(message(r.term, operatorError(s.kindName(kn), left)), opLexeme);
                return Null;
            }
            ++s.pos;
            factor(left);
            if (s.failed())
                return Null;
            s.emitOperator(kn);
        }
        if (s.failed())
            return Null;
        s.trace(s.pos, "t", left, expected);
        return left;
    }

    int factor(int expected)
    {
        Self& s = self();
        const int first = s.pos;
        s.trace(first, "F", Null, expected);
        if (depth_ >= MaxFactorDepth) {
            s.record(message(s.operatorRules().tooDeep, "Expression is nested too deeply"), first);
            return Null;
        }
        ++depth_;
        const int found = s.factorBody(expected, first);
        --depth_;
        if (s.failed())
            return Null;
        s.trace(s.pos, "f", found, expected);
        return found;
    }

protected:
    // The condition that closes a loop (UNTIL's), at pos + 1: on a new line, the expression as
    // `type` and IFNO back to the loop's first line while it is false. pos is left on its last
    // lexeme. False when an error was recorded.
    bool closingCondition(int type, int firstLine)
    {
        Self& s = self();
        s.code.newLine();
        ++s.pos;
        expression(type);
        if (s.failed())
            return false;
        s.code.put(machine::op::IFNO, firstLine);
        --s.pos;
        return true;
    }

    // The factor "-" at `first` and its operand, an Integer factor: negated.
    int negation(int expected, int first)
    {
        Self& s = self();
        if (!s.ctype(Integer, expected, first))
            return Null;
        s.setKind(first, s.operatorRules().kinds.negate);
        ++s.pos;
        factor(Integer);
        if (s.failed())
            return Null;
        s.code.put(machine::op::NEG);
        return Integer;
    }

    // The factor of a string literal at `first`: its text between the quotes.
    int stringLiteral(int expected, int first)
    {
        Self& s = self();
        s.note(first, "St");
        if (!s.ctype(String, expected, first))
            return Null;
        const std::string& t = s.text(first);
        s.code.appendString(t.size() >= 2 ? std::string_view(t).substr(1, t.size() - 2) : std::string_view{});
        ++s.pos;
        return String;
    }

    // The factor "(" at pos, an expression and ")".
    int bracketed(int expected)
    {
        Self& s = self();
        ++s.pos;
        const int t = expression(expected);
        if (s.failed())
            return Null;
        if (s.kind(s.pos) != s.operatorRules().kinds.rParen) {
            s.record(message(s.operatorRules().bracket, "\")\" expected"), s.pos);
            return Null;
        }
        ++s.pos;
        return t;
    }

private:
    int depth_ = 0;

    Self& self() { return static_cast<Self&>(*this); }

    // 0 to 5 for "=", "<>", "<", ">", "<=", ">=" in either form, else -1.
    static int relationalIndex(const ExpressionKinds& k, int kn)
    {
        if (kn < 0)
            return -1;
        for (size_t i = 0; i < 6; ++i)
            if (k.relational[i] == kn || k.stringRelational[i] == kn)
                return static_cast<int>(i);
        return -1;
    }

    static std::string message(const char* code, std::string_view text)
    {
        std::string m = code;
        m += ": ";
        m += text;
        return m;
    }
};

} // namespace skelmar::compiler
