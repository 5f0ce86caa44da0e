#include "runview.h"

#include <algorithm>

namespace skelmar::compiler {

void SourceLines::clear()
{
    source_.clear();
    owner_.clear();
}

void SourceLines::build(const LexemeStore& lexemes, const SymbolTables& symbols, int lastLine,
                        const machine::PCodeStore* code)
{
    const int last = std::clamp(lastLine, 0, machine::MaxPCodeLines);
    source_.assign(static_cast<size_t>(last) + 1, 0);
    owner_.assign(static_cast<size_t>(last) + 1, -1);

    // The innermost code range holding each line: a nested subroutine's range lies inside the
    // range of the one it is declared in, so the narrower range wins.
    std::vector<int> width(static_cast<size_t>(last) + 1, 0);
    for (int s = 0; s <= symbols.subroutineCount; ++s) {
        const Tsubr& r = symbols.subroutine(s);
        const int from = std::max(r.firstLine, 1), to = std::min(r.exitLine, last);
        for (int l = from; l <= to; ++l) {
            const size_t i = static_cast<size_t>(l);
            if (owner_[i] < 0 || to - from < width[i]) {
                owner_[i] = static_cast<int16_t>(s);
                width[i] = to - from;
            }
        }
    }

    // The locator's "at" lexeme for position line * 1000 is the first referenced lexeme whose
    // reference reaches it. References grow almost everywhere; the running maximum makes the
    // one walk exact where they do not.
    int n = 1;
    int32_t reached = 0;
    int lastReferenced = 0;
    // The first lexeme reached while each line was emitted.
    std::vector<int> firstOn(static_cast<size_t>(last) + 1, 0);
    for (int k = 1; k <= lexemes.count; ++k)
        if (lexemes[k].pcodeRef() >= 1) {
            lastReferenced = k;
            const int l = lexemes[k].pcodeLine;
            if (l >= 1 && l <= last && firstOn[static_cast<size_t>(l)] == 0)
                firstOn[static_cast<size_t>(l)] = k;
        }
    for (int l = 1; l <= last; ++l) {
        const int32_t p = l * 1000;
        while (n <= lexemes.count) {
            const int32_t ref = lexemes[n].pcodeRef();
            if (ref >= 1)
                reached = std::max(reached, ref);
            if (ref >= 1 && reached >= p)
                break;
            ++n;
        }
        if (owner_[static_cast<size_t>(l)] < 0)
            continue;
        // With no lexeme that far the locator takes the last one.
        const int at = n <= lexemes.count ? n : (lastReferenced != 0 ? lastReferenced : lexemes.count);
        // A line on which no lexeme was reached is the compiler's own: entry code (registers,
        // frame, parameters), the jump at an ELSE, a loop's set-up. Its code belongs to the line
        // before or after, so only lines that hold the locator's lexeme begin a source line.
        if (at >= 1 && at <= lexemes.count && lexemes[at].pcodeLine == l)
            source_[static_cast<size_t>(l)] = lexemes.lineOf(at);
        // A front end may emit code in another order than the source's (BASIC puts the DEFs
        // written after END before the main program's code): the locator then lands in other
        // code, and the line's own first lexeme tells where it comes from.
        else if (at >= 1 && at <= lexemes.count && firstOn[static_cast<size_t>(l)] != 0 &&
                 subroutineOf(lexemes[at].pcodeLine) != owner_[static_cast<size_t>(l)])
            source_[static_cast<size_t>(l)] = lexemes.lineOf(firstOn[static_cast<size_t>(l)]);
        // A call whose last lexeme was stamped after it, on a later line of the same code (the
        // restore line after the call, or a loop's closing code after the statement), is the
        // call's own line: the learner stops there before the call runs, not after its return.
        else if (code && code->lines[static_cast<size_t>(l)].patch && firstOn[static_cast<size_t>(l)] == 0 &&
                 at >= 1 && at <= lexemes.count && lexemes[at].pcodeLine > l &&
                 subroutineOf(lexemes[at].pcodeLine) == owner_[static_cast<size_t>(l)])
            source_[static_cast<size_t>(l)] = lexemes.lineOf(at);
    }
}

int SourceLines::nearestSource(int pcodeLine) const
{
    const int owner = subroutineOf(pcodeLine);
    if (owner < 0)
        return 0;
    for (int l = pcodeLine; l >= 1 && subroutineOf(l) == owner; --l)
        if (sourceOf(l) != 0)
            return sourceOf(l);
    for (int l = pcodeLine + 1; l < static_cast<int>(source_.size()) && subroutineOf(l) == owner; ++l)
        if (sourceOf(l) != 0)
            return sourceOf(l);
    return 0;
}

std::vector<int> variablesInScope(const SymbolTables& symbols, int s)
{
    std::vector<int> chain;
    for (int c = s; c > 0 && c <= symbols.subroutineCount && chain.size() < MaxPath; c = symbols.subroutine(c).parent)
        chain.push_back(c);
    std::vector<int> out;
    for (int v = 1; v <= symbols.variableCount; ++v) {
        const int context = symbols.variable(v).context;
        if (context == 0 || std::find(chain.begin(), chain.end(), context) != chain.end())
            out.push_back(v);
    }
    return out;
}

namespace {

constexpr int MaxShownElements = 20;
constexpr size_t MaxShownCharacters = 200;

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'')
            out += '\''; // as the learner would write it in a literal
    }
    return out + "'";
}

std::string heapText(const machine::Machine& m, int32_t a)
{
    std::string s;
    if (a > m.heapTop)
        return s; // above the heap top a string reads as empty
    for (int64_t p = a; machine::Machine::inMemory(p) && s.size() < MaxShownCharacters; ++p) {
        const int32_t c = m.peek(p);
        if (c == 0)
            break;
        if (c >= 1 && c <= 255)
            s += static_cast<char>(c);
    }
    return s;
}

std::string scalar(const machine::Machine& m, int type, int32_t value)
{
    switch (type) {
    case Boolean:
        return value != 0 ? "true" : "false";
    case Char:
        return quoted(std::string(1, static_cast<char>(value & 0xFF)));
    case String:
        return value == 0 ? "?" : quoted(heapText(m, value));
    default:
        return std::to_string(value);
    }
}

// The array whose header (length, then the elements or the sub-arrays' headers) is at h.
void arrayText(const machine::Machine& m, int type, int32_t h, int dims, std::string& out)
{
    const int32_t length = m.peek(h);
    out += '[';
    for (int32_t i = 0; i < length; ++i) {
        if (i > 0)
            out += ", ";
        if (i == MaxShownElements) {
            out += "...";
            break;
        }
        const int32_t cell = m.peek(int64_t(h) + 1 + i);
        if (dims > 1)
            arrayText(m, type, cell, dims - 1, out);
        else
            out += scalar(m, type, cell);
    }
    out += ']';
}

} // namespace

std::string variableValue(const machine::Machine& m, const SymbolTables& symbols, int v)
{
    const Variable& var = symbols.variable(v);
    int64_t address = var.index;
    if (var.context > 0) {
        const int32_t base = m.peek(9 + var.context);
        if (base <= 0)
            return {};
        address = int64_t(base) + var.index;
    }
    const int32_t content = m.peek(address);
    if (var.array) {
        // Every kind of array variable holds the address of the array's header.
        const int dims = var.dimensions >= 1 ? std::min(var.dimensions, MaxDimensions) : std::min(1 - var.dimensions, MaxDimensions);
        std::string out;
        arrayText(m, var.type, content, dims, out);
        return out;
    }
    if (var.kind == Reference)
        return scalar(m, var.type, m.peek(content));
    return scalar(m, var.type, content);
}

std::string scopeValues(const machine::Machine& m, const SymbolTables& symbols, int s)
{
    std::string out;
    for (int v : variablesInScope(symbols, s)) {
        if (!out.empty())
            out += ", ";
        out += symbols.variable(v).name;
        out += '=';
        out += variableValue(m, symbols, v);
    }
    return out;
}

std::vector<int> callChain(const machine::Machine& m, const SourceLines& lines, int pcodeLine)
{
    std::vector<int> chain;
    for (int k = 1; k <= m.returnHeight && k <= machine::ReturnStackSize; ++k)
        chain.push_back(std::max(lines.subroutineOf(m.returns[static_cast<size_t>(k)]), 0));
    chain.push_back(std::max(lines.subroutineOf(pcodeLine), 0));
    return chain;
}

} // namespace skelmar::compiler
