// The PCode of statements and expressions, line by line.

#include "pascal_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

using Lines = std::vector<std::string>;

// Globals: T = 10 without subroutines, so x is 16, y 17, i 18, a 19, b 20, c 21, s 22.
const std::string Globals = "var x, y, i: integer; a, b: boolean; c: char; s: string;\n";

// Jump targets counted from line `first`.
std::string relative(const std::string& line, int first)
{
    std::istringstream in(line);
    std::string word, out;
    // True while the word being read follows IFNO or JUMP. With first 3, "IFNO 6" becomes "IFNO
    // 3". Other operands, the target of SUBR among them, are left as they are.
    bool target = false;
    while (in >> word) {
        if (target)
            word = std::to_string(std::stoi(word) - first);
        target = word == "IFNO" || word == "JUMP";
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The main body's lines from its first, `count` of them, jump targets counted from there.
Lines body(const std::string& statements, int count, const std::string& decls = Globals)
{
    test::Pascal p("program p;\n" + decls + "begin\n" + statements + "\nend.\n");
    EXPECT_TRUE(p.ok) << p.message();
    // Subroutine 0 is the main program. Starting at its first line leaves out the start-up code,
    // so the expected lists don't change when that code grows.
    const int first = p.symbols().subroutine(0).firstLine;
    Lines l;
    for (int n = first; n < first + count; ++n)
        l.push_back(std::to_string(n - first) + ": " + relative(p.line(n), first));
    return l;
}

TEST(PascalListings, IfElse)
{
    // IFNO jumps when the condition is false, here to the else part on 3. The then part ends with
    // a JUMP on a line of its own, which passes over the else part to 4.
    EXPECT_EQ(body("if a then x := 1 else x := 2; y := 3", 5),
              (Lines{"0: LDVG 19 IFNO 3", "1: LDIN 1 STVG 16", "2: JUMP 4", "3: LDIN 2 STVG 16", "4: LDIN 3 STVG 17"}));
}

// With a true and b false the path is 0, 1, 4, 5 and y becomes 2. With a false it goes from 0
// straight to 5 and y keeps its value.
TEST(PascalListings, DanglingElseBelongsToTheInnerIf)
{
    // The outer IF is left on the line after the whole inner IF/ELSE.
    EXPECT_EQ(body("if a then if b then x := 1 else y := 2; i := 0", 6),
              (Lines{"0: LDVG 19 IFNO 5", "1: LDVG 20 IFNO 4", "2: LDIN 1 STVG 16", "3: JUMP 5", "4: LDIN 2 STVG 17",
                     "5: LDIN 0 STVG 18"}));
}

TEST(PascalListings, ElseIfChain)
{
    // Both JUMPs lead to 7, the line after the whole chain, where i := 0 stands. That line is not
    // among the seven compared.
    EXPECT_EQ(body("if x = 1 then y := 1 else if x = 2 then y := 2 else y := 3; i := 0", 7),
              (Lines{"0: LDVG 16 LDIN 1 EQAL IFNO 3", "1: LDIN 1 STVG 17", "2: JUMP 7", "3: LDVG 16 LDIN 2 EQAL IFNO 6",
                     "4: LDIN 2 STVG 17", "5: JUMP 7", "6: LDIN 3 STVG 17"}));
}

TEST(PascalListings, WhileRepeatFor)
{
    // The JUMP goes back to 0, so the condition is worked out afresh before each pass.
    EXPECT_EQ(body("while i < 10 do i := i + 1; x := 0", 4),
              (Lines{"0: LDVG 18 LDIN 10 LESS IFNO 3", "1: LDVG 18 LDIN 1 PLUS STVG 18", "2: JUMP 0",
                     "3: LDIN 0 STVG 16"}));
    // The test stands after the body, so the body runs at least once, and IFNO goes back while the
    // condition is false.
    EXPECT_EQ(body("repeat i := i + 1 until i = 5", 2),
              (Lines{"0: LDVG 18 LDIN 1 PLUS STVG 18", "1: LDVG 18 LDIN 5 EQAL IFNO 0"}));
    EXPECT_EQ(body("for i := 1 to 3 do x := x + i; y := 0", 6),
              (Lines{"0: LDIN 1", "1: STVG 18 LDIN 3", "2: LDVG 18 MREQ IFNO 5", "3: LDVG 16 LDVG 18 PLUS STVG 16",
                     "4: LDVG 18 INCR JUMP 1", "5: LDIN 0 STVG 17"}));
    // The limit y - 1 is computed again on every pass, since the jump back lands before it. An
    // empty body adds no line.
    EXPECT_EQ(body("for i := x downto y - 1 do begin end", 5),
              (Lines{"0: LDVG 16", "1: STVG 18 LDVG 17 LDIN 1 SUBT", "2: LDVG 18 LSEQ IFNO 4", "3: LDVG 18 DECR JUMP 1",
                     "4: HALT"}));
}

TEST(PascalListings, LoopsNestInBlocks)
{
    EXPECT_EQ(body("while a do begin repeat x := 1 until b; y := 2 end", 5),
              (Lines{"0: LDVG 19 IFNO 5", "1: LDIN 1 STVG 16", "2: LDVG 20 IFNO 1", "3: LDIN 2 STVG 17", "4: JUMP 0"}));
    // An END that meets an open loop ends the loop's body there.
    EXPECT_EQ(body("begin while a do end", 3), (Lines{"0: LDVG 19 IFNO 2", "1: JUMP 0", "2: HALT"}));
}

TEST(PascalListings, ForInAProcedureUsesFrameCells)
{
    test::Pascal p("program p; procedure q(n: integer); var k: integer; begin for k := n downto 1 do write('*') "
                   "end; begin q(3) end.");
    ASSERT_TRUE(p.ok) << p.message();
    const int first = p.symbols().subroutine(1).firstLine;
    EXPECT_EQ(p.lines(first, first + 7),
              (Lines{"PSSR 1", "MEMC 1 2", "STVV 1 1", "LDVV 1 1", "STVV 1 2 LDIN 1", "LDVV 1 2 LSEQ IFNO 12",
                     "LDIN 42 CTOS TEXT", "LDVV 1 2 DECR JUMP 8"}));
}

TEST(PascalListings, Expressions)
{
    // SCAT joins strings, so each character operand is turned into one by CTOS as soon as it is
    // loaded. Every store to a string variable is followed by HFIX.
    EXPECT_EQ(body("s := 'a' + 'b'", 1), (Lines{"0: LDIN 97 CTOS LDIN 98 CTOS SCAT STVG 22 HFIX"}));
    EXPECT_EQ(body("s := c + 'x' + s", 1), (Lines{"0: LDVG 21 CTOS LDIN 120 CTOS SCAT LDVG 22 SCAT STVG 22 HFIX"}));
    EXPECT_EQ(body("s := c", 1), (Lines{"0: LDVG 21 CTOS STVG 22 HFIX"}));
    EXPECT_EQ(body("a := s = c", 1), (Lines{"0: LDVG 22 LDVG 21 CTOS SEQL STVG 19"}));
    EXPECT_EQ(body("x := -x * y", 1), (Lines{"0: LDVG 16 NEG LDVG 17 MULT STVG 16"}));
    // mod and "/" rank equally and group from the left, above the minus signs: (x - y) - ((1 mod
    // 2) / i).
    EXPECT_EQ(body("x := x - y - 1 mod 2 / i", 1),
              (Lines{"0: LDVG 16 LDVG 17 SUBT LDIN 1 LDIN 2 MOD LDVG 18 DIV SUBT STVG 16"}));
    // true is -1, so the bitwise operators also serve as logical ones. "or" and "xor" rank equally
    // and below "and", which gives ((true and false) or (not b)) xor a.
    EXPECT_EQ(body("a := true and false or not b xor a", 1),
              (Lines{"0: LDIN -1 LDIN 0 AND LDVG 20 NOT OR LDVG 19 XOR STVG 19"}));
    EXPECT_EQ(body("x := not 5", 1), (Lines{"0: LDIN 5 NOT STVG 16"}));
    EXPECT_EQ(body("if not (x = 0) then", 1), (Lines{"0: LDVG 16 LDIN 0 EQAL NOT IFNO 1"}));
    EXPECT_EQ(body("x := #FFFFFFFF + #1f", 1), (Lines{"0: LDIN -1 LDIN 31 PLUS STVG 16"}));
    EXPECT_EQ(body("x := red; y := midGray", 2), (Lines{"0: LDIN 16711680 STVG 16", "1: LDIN 8421504 STVG 17"}));
    // \a gives 65, the code of capital A, and \5 gives 53, the code of the digit, whereas \#5 is a
    // different key with code 101.
    EXPECT_EQ(body("x := \\a + \\5 + \\f12 + \\#5 + \\escape + \\keybuffer", 1),
              (Lines{"0: LDIN 65 LDIN 53 PLUS LDIN 123 PLUS LDIN 101 PLUS LDIN 27 PLUS LDIN 0 PLUS STVG 16"}));
    // A query compiles to a negative number passed to INPT, which puts it apart from the key
    // codes, whose numbers are not negative.
    EXPECT_EQ(body("x := ?lmouse + ?kshift", 1), (Lines{"0: LDIN -1 INPT LDIN -10 INPT PLUS STVG 16"}));
}

TEST(PascalListings, StringComparisonsAreRemarked)
{
    test::Pascal p("program p; var s: string; a: boolean; begin a := s < 'xy'; a := s <> s; a := 1 < 2 end.");
    ASSERT_TRUE(p.ok) << p.message();
    const int first = p.symbols().subroutine(0).firstLine;
    EXPECT_EQ(p.lines(first, first + 2),
              (Lines{"LDVG 16 LSTR \"xy\" SLES STVG 17", "LDVG 16 LDVG 16 SNEQ STVG 17", "LDIN 1 LDIN 2 LESS STVG 17"}));
    // The lexer can't tell a string comparison from a number one. The compiler changes the kind
    // once it knows the operand types, and the text shown for the lexeme stays "<".
    EXPECT_EQ(p.lexeme(p.find("<")).kind, pascal::KSLess);
    EXPECT_EQ(p.lexeme(p.find("<>")).kind, pascal::KSNotEqual);
    // The search starts at "<>" to get past the first "<" and reach the one in 1 < 2, which keeps
    // its kind because its operands are integers.
    EXPECT_EQ(p.lexeme(p.find("<", p.find("<>"))).kind, pascal::KLess);
    EXPECT_EQ(p.lexemeCell(p.find("<"), 3), "<");
}

TEST(PascalListings, OperatorKindsAreRemarked)
{
    test::Pascal p("program p; const m = -1; var s: string; x: integer; begin s := s + s; x := x - -x end.");
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.lexeme(p.find("-")).kind, pascal::KNegate);
    EXPECT_EQ(p.lexeme(p.find("+")).kind, pascal::KConcat);
    // The first x is the one in the declaration, so the search starts behind the minus of m = -1
    // and finds the one between the two x. The sign right after it is the unary one.
    const int sub = p.find("-", p.find("x") + 1);
    EXPECT_EQ(p.lexeme(sub).kind, pascal::KSubtract);
    EXPECT_EQ(p.lexeme(sub + 1).kind, pascal::KNegate);
}

TEST(PascalListings, Arrays)
{
    const std::string decls = "var x: integer; v: array[1..3] of integer; m: array[0..1, 2..3] of char; s: string;\n";
    // v at 16 with its block at 17..20; m at 21, its block of (2 + 2) * 2 + 1 = 9 cells at 22..30.
    test::Pascal p("program p;\n" + decls + "begin\nv[x] := v.length; s := m[1, x]\nend.\n");
    ASSERT_TRUE(p.ok) << p.message();
    // x takes cell 16, so the pointer of v is cell 17 and its block begins at 18 with the length
    // 3. The pointer of m is 22; its block at 23 holds the length 2 and the row pointers 24 and
    // 25, which lead to rows at 26 and 29 that start with their own length 2.
    EXPECT_EQ(p.lines(3, 4), (Lines{"LDAG 18 STVG 17 LDIN 3 STVG 18",
                                    "LDAG 23 STVG 22 LDIN 2 STVG 23 LDAG 26 STVG 24 LDIN 2 STVG 26 LDAG 29 STVG 25 LDIN 2 "
                                    "STVG 29"}));
    const int first = p.symbols().subroutine(0).firstLine;
    // An element's address is the block's address plus the index less its lower bound, plus 1 to
    // pass the length. For v[3] that is 18 + 2 + 1 = 21. In m[1, 3] the first step reaches 23 + 1
    // + 1 = 25, which holds 29, and the second 29 + 1 + 1 = 31. A lower bound of 0 needs no
    // subtraction.
    EXPECT_EQ(p.lines(first, first + 1),
              (Lines{"LDVG 17 LDVG 16 LDIN 1 SUBT SWAP TEST PLUS INCR LDVG 17 LPTR SWAP SPTR",
                     "LDVG 22 LDIN 1 SWAP TEST PLUS INCR LPTR LDVG 16 LDIN 2 SUBT SWAP TEST PLUS INCR LPTR CTOS STVG 32 "
                     "HFIX"}));
    EXPECT_EQ(p.line(1).substr(0, 8), "LDIN 10 ");
    // The memory figure is the last cell in use, not a number of cells: s is at 32.
    EXPECT_EQ(p.symbols().subroutine(0).memory, 32);
    // The lexeme after an index locates a range error: its reference is the TEST's position.
    const compiler::Lexeme& bracket = p.lexeme(p.find("]", p.find("begin")));
    EXPECT_EQ(bracket.pcodeLine, first);
    // Offsets count from 1 and include operands: LDVG 17 LDVG 16 LDIN 1 takes six places, SUBT and
    // SWAP two, and TEST is the ninth.
    EXPECT_EQ(bracket.pcodeOffset, 9);
}

TEST(PascalListings, GlobalArrayLayout)
{
    test::Pascal p("program p; var a, b: array[1..3] of integer; c: array[1..2, 0..4] of integer; begin end.");
    ASSERT_TRUE(p.ok) << p.message();
    const auto& sym = p.symbols();
    EXPECT_EQ(sym.variable(6).index, 16);
    EXPECT_EQ(sym.variable(7).index, 21);
    // Each pointer is followed by its block: a has 17..20 and b has 22..25, so c comes at 26.
    EXPECT_EQ(sym.variable(8).index, 26);
    // Two rows of five elements, each row with a length and a pointer to it, plus the outer
    // length: (5 + 2) * 2 + 1 = 15. The block then ends at 41.
    EXPECT_EQ(sym.variable(8).blockSize, 15);
    EXPECT_EQ(sym.subroutine(0).memory, 41);
}

TEST(PascalListings, NativeExpansions)
{
    // The address is duplicated because it is needed twice, once to read the old value and once to
    // store the new one.
    EXPECT_EQ(body("inc(c); dec(x)", 2),
              (Lines{"0: LDAG 21 DUPL LPTR INCR SWAP SPTR", "1: LDAG 16 DUPL LPTR DECR SWAP SPTR"}));
    EXPECT_EQ(body("reset(?key); reset(5); reset(\\keybuffer)", 3),
              (Lines{"0: LDIN -9 ICLR", "1: LDIN 5 ICLR", "2: LDIN 0 ICLR"}));
    // keybuffer puts its result in cell 1 and oldturtle puts 10 in cell 0. Both cells are written
    // through SPTR with a constant address.
    EXPECT_EQ(body("randcol(5); writeln(lowercase(s)); keybuffer(10); oldturtle", 4),
              (Lines{"0: LDIN 5 RAND INCR COLR", "1: LDVG 22 LDIN -1 CASE TEXT NEWL", "2: LDIN 10 BUFR LDIN 1 SPTR HFIX",
                     "3: LDIN 10 LDIN 0 SPTR"}));
    // ord, boolint and chr emit no code, since characters and booleans are already numbers. The
    // CTOS comes from assigning a character to a string.
    EXPECT_EQ(body("x := ord(c) + boolint(a); s := chr(x)", 2),
              (Lines{"0: LDVG 21 LDVG 19 PLUS STVG 16", "1: LDVG 16 CTOS STVG 22 HFIX"}));
    EXPECT_EQ(body("box(10, 20, blue, true); Color(red)", 2),
              (Lines{"0: LDIN 10 LDIN 20 LDIN 255 LDIN -1 BOX", "1: LDIN 16711680 COLR"}));
    EXPECT_EQ(body("a := detect(\\escape, 0); x := keystatus(\\space)", 2),
              (Lines{"0: LDIN 27 LDIN 0 TDET STVG 19", "1: LDIN 32 INPT STVG 16"}));
}

TEST(PascalListings, CallsWithDefaultOptions)
{
    test::Pascal p("program p; var t: integer; procedure q(n: integer); begin t := n end;\n"
                   "function f(s: string; var k: integer): string; begin result := s; k := 1 end;\n"
                   "begin q(2); t := length(f('a', t)) end.");
    ASSERT_TRUE(p.ok) << p.message();
    const auto& sym = p.symbols();
    // T = 10 + 2 + 1: the registers of q and f at 10 and 11, the result register at 12.
    EXPECT_EQ(sym.memoryBase, 13);
    // Execution must pass over the subroutines. q fills the five lines from 4 and f the six from
    // 9, so the main program starts at 15.
    EXPECT_EQ(p.line(3), "JUMP 15");
    const int q = sym.subroutine(1).firstLine;
    EXPECT_EQ(p.lines(q, q + 4), (Lines{"PSSR 1", "MEMC 1 1", "STVV 1 1", "LDVV 1 1 STVG 19", "MEMR 1 PLSR RETN"}));
    const int f = sym.subroutine(2).firstLine;
    // Arguments are popped last first: the address of k goes to offset 3, then s to offset 2.
    // Offset 1 is the result. Before the frame is released, LDMB 2 STMB 3 keeps its base in the
    // result register, and that is how the caller's LDVV 3 1 can still read the string.
    EXPECT_EQ(p.lines(f, f + 5), (Lines{"PSSR 2", "MEMC 2 3", "STAR 2 3 STVV 2 2", "LDVV 2 2 STVV 2 1 HFIX",
                                        "LDIN 1 STVR 2 3", "LDMB 2 STMB 3 MEMR 2 PLSR RETN"}));
    EXPECT_EQ(sym.subroutine(2).signature, "sI");
    const int m = sym.subroutine(0).firstLine;
    // A call ends its PCode line, so the code that uses the result of f stands on the next one.
    // After the procedure call nothing is left to do, and that line stays empty.
    EXPECT_EQ(p.lines(m, m + 3), (Lines{"LDIN 2 SUBR 4", "", "LDIN 97 CTOS LDAG 19 HFIX SUBR 9", "LDVV 3 1 SLEN STVG 19"}));
}

TEST(PascalListings, StartupCodeFollowsTheOptions)
{
    machine::Settings s;
    s.startCanv = 2000;
    s.defaultKeyBuffer = false;
    test::Pascal p("program p; var x: integer; begin end.", &s);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line(1), "LDIN 10 DUPL DUPL LDIN 0 SPTR LDIN 5 SWAP SPTR INCR LDIN 6 ZPTR LDIN 16 STMT");
    // The canvas is centred on the origin, so a size of 2000 starts at -1000 in both directions.
    EXPECT_EQ(p.line(2), "HOME LDIN 2 THIK LDIN -1000 DUPL LDIN 2000 DUPL DUPL DUPL RESO CANV");
    EXPECT_EQ(p.line(3), "HALT");

    // Begin again from the defaults, so that the changes above don't carry over into the second
    // program.
    s = machine::Settings{};
    s.turtleGlobals = false;
    test::Pascal t("program p; begin turtx := turty end.", &s);
    ASSERT_TRUE(t.ok);
    // Without turtle globals a turtle variable is reached through the pointer in cell 0: turty at
    // offset 2 is read, then the address of turtx at offset 1 is built for the store.
    EXPECT_EQ(t.line(3), "LDIN 0 LPTR LDIN 2 PLUS LPTR LDIN 0 LPTR LDIN 1 PLUS SPTR");
}

TEST(PascalListings, ConstantValues)
{
    test::Pascal p("program p; const big = -#10; r = red; nr = -r; g = MidGray; ch = 'x'; q = ''''; t = true; st = 'it''s';"
                   " n = big; var x: integer;\nprocedure z; begin x := n end; begin end.");
    ASSERT_TRUE(p.ok) << p.message() << " at " << p.errorText();
    const auto& sym = p.symbols();
    ASSERT_EQ(sym.constantCount, 9);
    auto value = [&](const char* name) { return sym.constant(sym.findConstant(name)).value; };
    // A constant may use an earlier one, with or without a sign: nr is the negative of r, and n
    // takes over -16 from big.
    EXPECT_EQ(value("big"), -16);
    EXPECT_EQ(value("r"), 0xFF0000);
    EXPECT_EQ(value("nr"), -0xFF0000);
    EXPECT_EQ(value("g"), 0x808080);
    EXPECT_EQ(value("ch"), 'x');
    EXPECT_EQ(value("q"), '\'');
    EXPECT_EQ(value("t"), -1);
    EXPECT_EQ(sym.constant(sym.findConstant("st")).text, "it's");
    EXPECT_EQ(sym.constant(sym.findConstant("st")).type, compiler::String);
    EXPECT_EQ(value("n"), -16);
    // Later uses of a constant's name, even inside procedures, are constants.
    const int use = p.find("n", p.find("procedure"));
    EXPECT_EQ(p.lexeme(use).kind, pascal::KConstant);
    // The value itself is compiled in, with no memory cell for n. x is at 17 rather than 16
    // because the register of z takes one cell ahead of the globals.
    EXPECT_EQ(p.line(p.symbols().subroutine(1).firstLine + 1), "LDIN -16 STVG 17");
}

} // namespace
