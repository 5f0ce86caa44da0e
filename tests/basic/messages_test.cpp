// The messages of the driver, the structure machine, the statements and the expressions: a
// snippet and the first message it must give, with the text and line of its lexeme.

#include "basic_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// One faulty program and the three things its error must match. The members are filled in the
// order they are declared, so a new one belongs at the end, or every list below has to change.
struct Case {
    const char* source;
    // Compared in full, including the code before the colon, so a change to either the code or the
    // wording of a message in the compiler has to be repeated here.
    const char* message;
    const char* at; // text of the lexeme the message is recorded at
    // Counted from 1 in the snippet, where each \n starts a new line. The line is that of the
    // lexeme the error is recorded at, which can come after the statement that caused it: a
    // procedure left open is reported where the program ends.
    int line;
};

// Lets Google Test show the snippet when a case fails. The generated test names carry just the
// position in the list, so inserting a case renumbers those after it.
void PrintTo(const Case& c, std::ostream* os) { *os << c.source; }

// Shared by the three lists below. Each list needs its own prefix (Driver, Statements,
// Expressions), because Google Test tells the instantiations of one class apart by it.
class Messages : public testing::TestWithParam<Case> {};

TEST_P(Messages, FirstMessageAtItsLexeme)
{
    const Case& c = GetParam();
    test::Basic b(c.source);
    // An expectation and not an assertion, so that a snippet which unexpectedly compiles still
    // goes on to the comparisons below and shows what was recorded instead.
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.message(), c.message);
    // Message and place are checked separately, because the same message can be recorded at
    // different lexemes: synGV12ltId is expected at y%, at THEN and at x% in the lists below.
    EXPECT_EQ(b.errorText(), c.at);
    EXPECT_EQ(b.errorLine(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, Messages,
    testing::Values(
        Case{"x% = 1", "LexV7bascompile: Program should finish with \"END\"", "", 1},
        Case{"END: a% = 1", "LexV8bascompile: Program \"END\" should be on its own line", "END", 1},
        Case{"END\nx% = 1", "synG3ssProgSub: Procedure/function definition must begin with \"DEF\"", "x%", 2},
        Case{"END\nDEF PROCa x% = 1\nENDPROC",
             "synG2ssProgSub: Procedure/function definition with \"DEF\" must be on its own line", "x%", 2},
        Case{"END\nDEF PROCa(x%) y% = 1\nENDPROC",
             "synG6ssSubParSemi: \"DEF PROC\" statement with parameters must be on its own line", "y%", 2},
        Case{"END\nDEF PROCa()\nENDPROC", "synG5ssSubPar: Procedure/function must have a parameter after \"(\"", ")", 2},
        Case{"END\nDEF PROCsquare(size)\nENDPROC",
             "synP3ssSubPar: Procedure/function parameter must be a well-formed variable identifier", "size", 2},
        Case{"END\nDEF PROCa(x%, y)\nENDPROC",
             "synG8ssSubParSemi: A comma (or RETURN) must be followed by an identifier in a parameter list", "y", 2},
        Case{"END\nDEF PROCa(x%, 5)\nENDPROC",
             "synG8ssSubParSemi: A comma (or RETURN) must be followed by an identifier in a parameter list", "5", 2},
        Case{"END\nDEF PROCa(x% y%)\nENDPROC",
             "synG9ssSubParSemi: A parameter list must be separated by commas and have a closing bracket", "y%", 2},
        Case{"END\nDEF PROCa\nLOCAL a\nENDPROC", "synG13ssSubLocPriv: Variable not of integer or string type", "a", 3},
        Case{"END\nDEF PROCa\nLOCAL 5\nENDPROC",
             "synG14ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be followed by an identifer", "5", 3},
        Case{"END\nDEF PROCa\nPRIVATE n%\nPRIVATE n%\nENDPROC",
             "synG10ssSubLocPriv: Variable is already declared within this procedure/function", "n%", 4},
        Case{"END\nDEF PROCa\nLOCAL a% b%\nENDPROC",
             "synG11ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be a comma separated list on its own line", "b%", 3},
        Case{"END\nDEF PROCa\nLOCAL a%, 5\nENDPROC",
             "synG19ssSubLPSemi: A comma must be followed by an identifier in a \"LOCAL\" or \"PRIVATE\" list", "5", 3},
        Case{"END\nDEF PROCa\nLOCAL a%, b\nENDPROC", "synG18ssSubLPSemi: Variable not of integer or string type", "b",
             3},
        Case{"END\nDEF PROCa\nPRIVATE a%, a%\nENDPROC",
             "synG15ssSubLPSemi: Variable is already declared within this procedure/function", "a%", 3},
        Case{"END\nDEF PROCa(a%)\nLOCAL a%\nENDPROC", "Var5addvar: Duplicate variable name - \"a%\" is already defined",
             "a%", 3},
        Case{"END\nDEF PROCa(a%, a%)\nENDPROC", "Par3addvar: Duplicate parameter name - \"a%\" is already defined", "a%",
             2},
        Case{"END\nDEF PROCa\nENDPROC\nDEF PROCa\nENDPROC",
             "Sub5addsub: Duplicate subroutine name - \"PROCa\" is already defined", "PROCa", 4},
        Case{"END\nDEF PROCa\nx% = 1", "synB1bascompile: A procedure should finish with \"ENDPROC\", a function with "
                                      "\"=<expr>\"",
             "", 3},
        Case{"END\nDEF PROCa\n= 1", "synGV10ltEqual: Procedure must be terminated with \"ENDPROC\", not \"=<expr>\"",
             "=", 3},
        Case{"END\nDEF FNa\nENDPROC", "synGV7ltEndproc: Function must be terminated with \"=<expr>\", not \"PROCEND\"",
             "ENDPROC", 3}));

// Layout is checked before pairing: "NEXT i%" gives synGV19 at i% even when no FOR is open, while
// a bare NEXT gives synGV20. For "FOR i% 1 TO 5" the result depends on whether i% is known: never
// assigned, it gives For2 at i%, but after "i% = 0" it gives For6 at the 1, where "=" was
// expected. An inline IF has to be closed by the end of its line, so the nested IF of the first
// case is reported at the Eol. A message may show a text in another case than its lexeme, "A" for
// "a".
INSTANTIATE_TEST_SUITE_P(
    Statements, Messages,
    testing::Values(
        Case{"IF a% THEN IF b% THEN c% = 1\nEND",
             "synGV3ltEol: Contruct not closed before end of inline IF..THEN statement", "", 1},
        Case{"c% = 1\nIF c% = 1\nENDIF\nEND", "Syn5if: IF expression should be followed immediately by THEN", "", 2},
        Case{"c% = 1\nIF c% c% THEN\nENDIF\nEND", "Syn16if: Expression syntax incorrect", "c%", 2},
        Case{"ELSE\nEND", "synGV14ltElse: \"ELSE\" cannot be used without an opening \"IF\" statement", "ELSE", 1},
        Case{"c% = 1\nIF c% THEN\nELSE c% = 2\nENDIF\nEND", "synGV13ltElse: \"ELSE\" must be on its own line", "c%", 3},
        Case{"ENDIF\nEND",
             "synGV16ltEndif: \"ENDIF\" cannot be used without an opening \"IF\" (or \"ELSE\") statement", "ENDIF", 1},
        Case{"c% = 1\nIF c% THEN\nENDIF c% = 2\nEND",
             "synGV15ltEndif: \"ENDIF\" statement must be followed by a new line (or separated by a colon)", "c%", 3},
        Case{"FOR 5 = 1 TO 2\nNEXT\nEND", "synGV17ltFor: FOR should be followed by an integer variable name", "5", 1},
        Case{"FOR i% = 1 UNTIL 2\nNEXT\nEND", "synGV18ltFor: TO expected after \"FOR ... = ...\"", "", 1},
        Case{"i% = 1\nFOR i% = 1 TO 2 STEP 2\nNEXT\nEND", "synC15ltFor: A \"STEP\" statement must be of the form "
                                                       "\"STEP -1\"",
             "STEP", 2},
        Case{"i% = 1\nFOR i% = 1 TO 2 i% = 3\nNEXT\nEND",
             "synC16ltFor: A \"FOR..TO..\" statement must be on its own line (or separated by a colon)", "i%", 2},
        Case{"NEXT\nEND", "synGV20ltNext 1: \"NEXT\" cannot be used without an opening \"FOR..TO\" statement", "NEXT",
             1},
        Case{"FOR i% = 1 TO 2\nNEXT i%\nEND",
             "synGV19ltNext: A \"NEXT\" statement must be on its own line (or separated by a colon)", "i%", 2},
        Case{"NEXT i%\nEND", "synGV19ltNext: A \"NEXT\" statement must be on its own line (or separated by a colon)",
             "i%", 1},
        Case{"REPEAT x% = 1\nUNTIL x%\nEND",
             "synGV21ltRepeat: A \"REPEAT\" statement must be on its own line (or separated by a colon)", "x%", 1},
        Case{"UNTIL 1\nEND", "Syn11pend: UNTIL not expected", "UNTIL", 1},
        Case{"REPEAT\nUNTIL 1 x% = 2\nEND",
             "synGV23ltUntil: An \"UNTIL\" statement must be on its own line (or separated by a colon)", "x%", 2},
        Case{"WHILE 1 x% = 2\nENDWHILE\nEND",
             "synGV24ltWhile: A \"WHILE\" statement must be on its own line (or separated by a colon)", "x%", 1},
        Case{"ENDWHILE\nEND",
             "synGV26ltEndwhile: \"ENDWHILE\" cannot be used without an opening \"WHILE <expr>\" statement", "ENDWHILE",
             1},
        Case{"WHILE 0\nENDWHILE x% = 1\nEND",
             "synGV25ltEndwhile: An \"ENDWHILE\" statement must be on its own line (or separated by a colon)", "x%", 2},
        Case{"x% = 1 y% = 2\nEND", "synGV12ltId: A single statement must be on its own line or separated by a \":\"",
             "y%", 1},
        Case{"x = 1\nEND", "synGV2getvarid: Variable identifier \"x\" must have a single \"%\" or \"$\" at the end", "x",
             1},
        Case{"FNsq% = 1\nEND", "synGV1getvarid: A value cannot be assigned to a procedure or function identifier",
             "FNsq%", 1},
        Case{"10 x% = 1\nEND", "synGV27else: Statement cannot begin with 10", "10", 1},
        Case{"x% = 1\n\"a\"\nEND", "synGV27else: Statement cannot begin with \"A\"", "\"a\"", 2},
        Case{"REPEAT\nEND\nUNTIL 1", "synGV4ltEnd: Program \"END\" before construct closed", "END", 2},
        Case{"END\nDEF FNa\nIF 1 THEN\n= 1\nENDIF",
             "synGV11ltEqual: Function end, \"=<expr>\", before construct closed", "=", 4},
        Case{"END\nDEF FNa\n= 1 x% = 2", "synGV9ltEqual: \"=<expr>\" must be on its own line", "x%", 3},
        Case{"END\nDEF PROCa\nREPEAT\nENDPROC\nUNTIL 1", "synGV8ltEndproc: PROCEND before construct closed",
             "ENDPROC", 4},
        Case{"ENDPROC\nEND", "synGV7ltEndproc: Function must be terminated with \"=<expr>\", not \"PROCEND\"",
             "ENDPROC", 1},
        Case{"END\nDEF PROCa\nENDPROC x% = 1", "synGV6ltEndproc: \"ENDPROC\" must be on its own line", "x%", 3},
        Case{"y% = 1\nFOR TURTX% = 1 TO 5\nNEXT\nEND", "For4for: Turtle attribute cannot be used as FOR variable",
             "TURTX%", 2},
        Case{"s$ = \"\"\nFOR s$ = 1 TO 5\nNEXT\nEND", "For3for: FOR expression must use an Integer variable, not String",
             "s$", 2},
        Case{"FOR i% 1 TO 5\nNEXT\nEND", "For2for: FOR expression must be a defined integer variable", "i%", 1},
        Case{"i% = 0\nFOR i% 1 TO 5\nNEXT\nEND", "For6for: \"FOR i%\" should be followed by \"=\"", "1", 2},
        Case{"x% = 1\nx%(2)\nEND", "Var12id: Assignment operator \"=\" expected after variable name \"x%\"", "(", 2},
        Case{"FOR i% = 1 2 TO 5\nNEXT\nEND", "For7for: TO expected after \"FOR i% = ...\"", "2", 1},
        Case{"x% = 1 THEN\nEND", "synGV12ltId: A single statement must be on its own line or separated by a \":\"",
             "THEN", 1}));

INSTANTIATE_TEST_SUITE_P(
    Expressions, Messages,
    testing::Values(
        Case{"a% = 1\ns$ = \"n\" + a%\nEND", "Syn18ctype: Type error: String expected but Integer found", "a%", 2},
        Case{"a$ = \"\"\nb$ = a$\ns$ = a$ - b$\nEND", "Syn19simple: Type error: \"-\" operator cannot be applied to "
                                                   "String",
             "-", 3},
        Case{"a$ = \"x\" * 2\nEND", "Syn19term: Type error: \"*\" operator cannot be applied to String", "*", 1},
        Case{"a$ = \"\"\nIF a$ = 1 THEN\nENDIF\nEND", "Syn18ctype: Type error: String expected but Integer found", "1",
             2},
        Case{"a$ = \"a\" = \"b\"\nEND", "Syn21expr: Type error: = will give Boolean result rather than String",
             "=", 1},
        Case{"a$ = (b% = 1)\nb% = 0\nEND", "Syn18ctype: Type error: String expected but Integer found", "b%", 1},
        Case{"x% = (1 + 2\nEND", "Syn15factor: \")\" expected", "", 1},
        Case{"x% = 1 + *\nEND", "Syn17factor: Syntax error", "*", 1},
        Case{"x% = y%\nEND", "Syn3factor: \"y%\" not recognised", "y%", 1},
        Case{"COLOUR(grey)\nEND", "Syn3factor: \"grey\" not recognised", "grey", 1},
        Case{"colour(GREEN)\nEND", "Syn2id: Command or procedure \"colour\" not recognised", "colour", 1},
        Case{"x% = \\A\nEND", "Syn13pushkB: Illegal keycode", "\\A", 1},
        Case{"x% = \\\nEND", "Syn13pushkA: Illegal keycode", "\\", 1},
        Case{"x% = ?mousex\nEND", "Syn14pushkB: Illegal input query code", "?mousex", 1},
        Case{"x% = ?\nEND", "Syn14pushqA: Illegal input query code", "?", 1},
        Case{"x% = PROCa\nEND\nDEF PROCa\nENDPROC", "Sub15factorA: \"PROCa\" is a procedure, not a function",
             "PROCa", 1},
        Case{"x% = FORWARD(1)\nEND", "Sub15factorB: \"FORWARD\" is a procedure, not a function", "FORWARD", 1},
        Case{"FNa\nEND\nDEF FNa\n= 1", "Sub16idA: \"FNa\" is a function, not a procedure", "FNa", 1},
        Case{"RANDOM(3)\nEND", "Sub16idB: \"RANDOM\" is a function, not a procedure", "RANDOM", 1},
        Case{"y% = 1\nPROCa = 1\nEND\nDEF PROCa\nENDPROC",
             "synGV1getvarid: A value cannot be assigned to a procedure or function identifier", "PROCa", 2},
        Case{"FORWARD\nEND", "Sub18ckparsA: Call of FORWARD should take form \"FORWARD(distance)\"", "", 1},
        Case{"PENUP(1)\nEND", "Sub17ckpars: Call of PENUP should take form \"PENUP\"", "(", 1},
        Case{"FORWARD()\nEND", "Sub18ckparsB: Call of FORWARD should take form \"FORWARD(distance)\"", ")", 1},
        Case{"PROCa(1, 2)\nEND\nDEF PROCa(x%)\nENDPROC", "Par11ckpars: PROCA takes 1 parameter: x%", ",", 1},
        Case{"PROCa(1)\nEND\nDEF PROCa(x%, y$)\nENDPROC", "Par11ckpars: PROCA takes 2 parameters: x%,y$", ")", 1},
        Case{"FORWARD(1 2)\nEND", "Par12ckpars: Syntax error in parameter(s) to forward", "2", 1},
        Case{"PROCa(1)\nEND\nDEF PROCa(RETURN x%)\nENDPROC",
             "Par17ckpars: Name of Integer variable expected", "1", 1},
        Case{"PROCa(y)\nEND\nDEF PROCa(RETURN x%)\nENDPROC",
             "Par18ckpars: RETURN parameter must be a variable or an array element", "y", 1},
        Case{"PROCa(FNb)\nEND\nDEF PROCa(RETURN x%)\nENDPROC\nDEF FNb\n= 1",
             "Par18ckpars: RETURN parameter must be a variable or an array element", "FNb", 1},
        Case{"s$ = \"\"\nPROCa(s$)\nEND\nDEF PROCa(RETURN x%)\nENDPROC",
             "Par21ckpars: String parameter given when Integer was expected", "s$", 2},
        Case{"y% = 0\nPROCa(y% + 1, 2)\nEND\nDEF PROCa(RETURN x%, z%)\nENDPROC",
             "Par19ckpars: \",\" expected after RETURN parameter", "+", 2},
        Case{"y% = 0\nPROCa(y% + 1)\nEND\nDEF PROCa(RETURN x%)\nENDPROC",
             "Par20ckpars: \")\" expected after RETURN parameter", "+", 2},
        Case{"PROCa(\"x\")\nEND\nDEF PROCa(x%)\nENDPROC", "Syn18exprB: Type error: Integer expected but String found",
             "\"x\"", 1},
        Case{"y% = 1\nx% = 1\ny% = 2 x%\nEND",
             "synGV12ltId: A single statement must be on its own line or separated by a \":\"", "x%", 3},
        Case{"z% = 1\nq% = 0\nq% = 3\nz$ = 1\nEND", "Syn18ctype: Type error: String expected but Integer found", "1", 4},
        Case{"END\nDEF FNa\n= \"a\" + 1", "Syn18ctype: Type error: String expected but Integer found", "1", 3},
        Case{"y% = 1\nx = y%\nEND", "synGV2getvarid: Variable identifier \"x\" must have a single \"%\" or \"$\" at "
                                   "the end",
             "x", 2},
        Case{"y% = \"a\" = 1\nEND", "Syn18ctype: Type error: String expected but Integer found", "1", 1},
        Case{"RESET(1 + 1)\nEND", "Par24: Parameter to CLEAR is not legal", ")", 1}));

// Programs at the edges of the rules that must compile.
class Accepted : public testing::TestWithParam<const char*> {};

// The counterpart of Messages: these snippets lie close to ones that are refused there, so a check
// made too strict fails here.
TEST_P(Accepted, Compiles)
{
    test::Basic b(GetParam());
    // The recorded error is printed on failure, since the test name gives just an index and the
    // error says which rule refused the program.
    EXPECT_TRUE(b.ok) << b.message() << " at \"" << b.errorText() << "\" line " << b.errorLine();
}

// A colon counts as a line end, so "a% = 1: END" has END on its own line, and a colon straight
// after THEN opens a block that needs ENDIF. An inline IF may hold a whole FOR loop as long as
// NEXT comes before the line ends. INC(n%) makes n% known without an assignment, although reading
// an unassigned y% is refused above. A parameter or LOCAL may reuse the name of a global, and two
// procedures may each have a PRIVATE n%. END is also allowed inside a procedure.
INSTANTIATE_TEST_SUITE_P(
    Basic, Accepted,
    testing::Values("a% = 1: END", "a% = 1\nIF a% > 1 THEN b% = 1 ELSE b% = 2 : ENDIF\nEND",
                    "a% = 1\nIF a% THEN : b% = 1\nENDIF\nEND", "a% = 3: b% = 5\nIF a% AND b% THEN a% = 0\nEND",
                    "COLOUR(MIDGRAY): COLOR(MIDGREY): COLOUR(LIGHTGRAY)\nEND", "END\nDEF PROCx\nENDPROC",
                    "END\nDEF PROCa\nEND\nENDPROC", "IF DETECT(\\ESCAPE, 0) THEN WRITELN(\"esc\")\nEND",
                    "g% = 1\nEND\nDEF PROCa(g%)\nLOCAL h%\nENDPROC\nDEF PROCb\nLOCAL g%\nENDPROC",
                    "END\nDEF PROCa\nPRIVATE n%\nENDPROC\nDEF PROCb\nPRIVATE n%\nENDPROC",
                    "END\n\n:\nDEF PROCa\nENDPROC\n\n\n::\n",
                    "x% = NOT 1 = 2\nIF NOT (x% = 0) THEN x% = 1\nEND",
                    "FOR i% = 1 TO 3: IF i% = 2 THEN WRITELN(\"two\")\nNEXT\nEND",
                    "IF 1 THEN FOR i% = 1 TO 3: WRITE(\"x\"): NEXT\nEND",
                    "INC(n%): DEC(n%): WRITELN(STR(n%))\nEND"));

// Checks what each way of declaring a variable leaves in the symbol tables: a plain parameter, a
// RETURN parameter, two names in one LOCAL list, and a PRIVATE.
TEST(BasicMessages, DeclarationsOfASubroutine)
{
    test::Basic b("END\nDEF PROCdraw(size%, RETURN count%)\nLOCAL a%, b$\nPRIVATE n%\nENDPROC\n");
    ASSERT_TRUE(b.ok) << b.message();
    const compiler::SymbolTables& s = b.symbols();
    // Takes the first variable with the given name, whichever subroutine it belongs to, so the
    // names in the snippet have to differ. A name that was never declared gives "none", which
    // fails the comparison with a readable text instead of indexing outside the table.
    auto kindOf = [&](const char* name) {
        // Variables are numbered from 1, like lexemes, so the loop includes variableCount itself;
        // the built-in turtle variables are passed over by name.
        for (int v = 1; v <= s.variableCount; ++v)
            if (s.variable(v).name == name)
                return std::string(compiler::refKindName(s.variable(v).kind)) + " " + compiler::typeName(s.variable(v).type);
        return std::string("none");
    };
    EXPECT_EQ(kindOf("size%"), "value Integer");
    EXPECT_EQ(kindOf("count%"), "reference Integer");
    EXPECT_EQ(kindOf("a%"), "local Integer");
    // The type follows from the last character of the name: b$ is a String although it stands in
    // the same LOCAL list as the Integer a%.
    EXPECT_EQ(kindOf("b$"), "local String");
    EXPECT_EQ(kindOf("n%"), "private Integer");
    EXPECT_EQ(s.subroutine(1).signature, "iI");
}

TEST(BasicMessages, ReportedAsTheWindowShowsThem)
{
    test::Basic b("x% = 1\nIF x% = 1\nENDIF\nEND");
    // Builds the report from the recorded error and the lexemes, the same two things the Messages
    // cases read. The language name passed here becomes the start of the caption.
    const compiler::ErrorReport r =
        compiler::buildErrorReport(b.lexemes(), b.bench.tables.errors, "Skelmar BASIC", compiler::ErrorKind::Syntax);
    // Stops the test if the error was not tied to a place in the source, since the text checked
    // below quotes a line number.
    ASSERT_TRUE(r.located);
    EXPECT_EQ(r.dialog.caption, "Skelmar BASIC Syntax Error (code Syn5if)");
    EXPECT_EQ(r.dialog.errorBox, "ERROR  (code Syn5if) in line 2:  IF expression should be followed immediately by THEN");
    // A long code is still shown as a code.
    test::Basic g("x% = 1 y% = 2\nEND");
    // The second program fails at y%, which starts another statement without a colon. Its code has
    // eleven characters against the six of Syn5if.
    const compiler::ErrorReport rg =
        compiler::buildErrorReport(g.lexemes(), g.bench.tables.errors, "Skelmar BASIC", compiler::ErrorKind::Syntax);
    EXPECT_EQ(rg.dialog.caption, "Skelmar BASIC Syntax Error (code synGV12ltId)");
}

TEST(BasicMessages, TooManySubroutines)
{
    // The main program has to end before the definitions start, as text after END is read as
    // subroutines.
    std::string s = "END\n";
    // Counting from 0 up to and including 250 gives 251 definitions. PROCp0 to PROCp249 fill the
    // 250 places, and PROCp250 is the one refused. If the limit changes, this bound, the number in
    // the message and the name below change together.
    for (int i = 0; i <= 250; ++i)
        s += "DEF PROCp" + std::to_string(i) + "\nENDPROC\n";
    test::Basic b(s);
    EXPECT_EQ(b.message(), "synG1ssProgSub: Too many subroutines - 250 are already defined");
    // The error is recorded at the name of the first subroutine that does not fit, not at its DEF.
    EXPECT_EQ(b.errorText(), "PROCp250");
}

} // namespace
