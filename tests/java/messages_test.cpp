// The messages of the lexer, the class structure, the statements and the type checks: each
// fixture with the exact message and the line it is reported on (0: unlocated).

#include "java_fixture.h"
#include "message_cases.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

using Case = test::MessageCase;

// A class around a main body.
#define M(body) "class T {\nvoid main() {\n" body "\n}\n}\n"

const Case Cases[] = {
    // lexer
    {M("String s = \"open;"), "Lex1lexan: String cannot extend beyond line end", 3},
    {M("int x = 12ab;"), "Lex3lexan: Decimal number cannot contain \"a\"", 3},
    {M("int x = 0x1G;"), "Lex4lexan: Hexadecimal number cannot contain \"G\"", 3},
    {M("int x = 0x;"), "Lex5lexan: Hexadecimal number expected", 3},
    {M("int x = 2147483648;"), "Lex8lexan: Integer too large for system", 3},
    {M("int x = 0x123456789;"), "Lex8lexan: Integer too large for system", 3},
    {M("char c = 'ab';"), "LexJ1lexan: A char literal holds exactly one character, as in 'a'", 3},
    {M("char c = '';"), "LexJ1lexan: A char literal holds exactly one character, as in 'a'", 3},
    {M("String s = \"a\\qb\";"), "LexJ3lexan: \"\\q\" is not an escape of this dialect - use \\n \\t \\r \\\\ \\' or \\\"", 3},
    {M("int x = 1; /* open"), "LexJ2lexan: Comment \"/*\" is not closed by \"*/\"", 3},
    {M("int x = 1 @ 2;"), "LexJ4lexan: The character \"@\" has no meaning in Java", 3},
    // class structure
    {"", "BlkJ1jclass: A program must start with \"class\" and its name", 0},
    {"void main() {}", "BlkJ1jclass: A program must start with \"class\" and its name", 1},
    {"class { }", "BlkJ2jclass: The name of the class (the program's name) should follow \"class\"", 1},
    {"class T\nvoid main() {}", "SynJ1jclass: \"{\" expected but \"void\" found", 2},
    {"class T {\nvoid go() {}\n}", "BlkJ3jclass: A program needs a method \"void main()\" to start at", 3},
    {"class T {\nint main() { return 1; }\n}",
     "BlkJ4jclass: main must be declared \"void main()\" (or public static void main(String[] args))", 2},
    {"class T {\nvoid main() {}\n", "BlkJ5jclass: The class is not closed - \"}\" expected at the end of the program", 2},
    {"class T {\nvoid main() {}\n}\nint x;", "BlkJ6jclass: Nothing may follow the \"}\" that closes the class", 4},
    {"class T {\nvoid main() {\n", "BlkJ7jmethod: The body of method \"main\" is not closed by \"}\"", 2},
    {"class T {\nlong x;\nvoid main() {}\n}",
     "SynJ2jmember: A field or method must begin with its type (int, boolean, char, String or void) - \"long\" found", 2},
    {"class T {\nint 5;\nvoid main() {}\n}", "SynJ3jmember: A name should follow the type - \"5\" found", 2},
    {"class T {\nvoid x;\nvoid main() {}\n}", "SynJ4jmember: Only a method can be void - a field needs a type", 2},
    {"class T {\nint[] f() { return 0; }\nvoid main() {}\n}",
     "SubJ1jmethod: A method cannot return an array in this dialect", 2},
    {"class T {\nvoid f(x) {}\nvoid main() {}\n}",
     "ParJ1jparams: A parameter must begin with its type (int, boolean, char or String) - \"x\" found", 2},
    {"class T {\nvoid f(int a, int a) {}\nvoid main() {}\n}",
     "Par3addvar: Duplicate parameter name - \"a\" is already defined", 2},
    {"class T {\nvoid f() {}\nvoid f() {}\nvoid main() {}\n}",
     "Sub5addsub: Duplicate subroutine name - \"f\" is already defined", 3},
    {"class T {\nfinal int N;\nvoid main() {}\n}", "VarJ4jfield: A final field needs its value where it is declared", 2},
    {"class T {\nint[] a;\nvoid main() {}\n}",
     "ArrJ5jarray: An array needs its size where it is declared, as in int[] a = new int[10];", 2},
    {"class T {\nint n = 3;\nint[] a = new int[n];\nvoid main() {}\n}",
     "ArrJ2jarray: The size of an array must be a number or a final int constant", 3},
    {"class T {\nint[] a = new int[0];\nvoid main() {}\n}", "ArrJ3jarray: The size of an array must lie between 1 and 20000",
     2},
    {"class T {\nint f() { }\nvoid main() {}\n}",
     "SubJ2jmethod: Method \"f\" must end with a return statement that gives its Integer", 2},
    {"class T {\nint f(int n) { if (n > 0) return 1; }\nvoid main() {}\n}",
     "SubJ2jmethod: Method \"f\" must end with a return statement that gives its Integer", 2},
    {"class T {\nint f(int n) { if (n > 0) return 1; else return 2; }\nvoid main() {}\n}", nullptr, 0},
    {"class T {\nint f() { while (true) { } }\nvoid main() {}\n}", nullptr, 0},
    {"public class T {\npublic static void main(String[] args) { }\n}", nullptr, 0},
    // statements
    {M("int x;\nwriteln(\"\" + x);"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("int x;\nif (true) x = 1;\nwriteln(\"\" + x);"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 5},
    {M("int x;\nif (true) x = 1; else x = 2;\nwriteln(\"\" + x);"), nullptr, 0},
    {M("int x;\nwhile (false) x = 1;\nx++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 5},
    {M("int x;\nx += 1;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    // after a loop or a switch: assigned where it can end normally and at every break, as in Java
    {M("int x; boolean c = true;\nwhile (true) { x = 1; break; } x++;"), nullptr, 0},
    {M("int x; boolean c = true;\nfor (;;) { if (c) { x = 2; break; } } x++;"), nullptr, 0},
    {M("int x; boolean c = true;\nwhile (true) { while (true) { break; } x = 6; break; } x++;"), nullptr, 0},
    {M("int x; boolean c = true;\nwhile (true) { switch (1) { case 1: break; } x = 7; break; } x++;"), nullptr, 0},
    {M("int x; boolean c = true;\ndo { x = 3; if (c) break; } while (false); x++;"), nullptr, 0},
    {M("int x; boolean c = true;\nswitch (1) { case 1: x = 1; break; default: x = 2; } x++;"), nullptr, 0},
    {M("int x; boolean c = true;\nswitch (1) { case 1: x = 1; default: x = 5; } x++;"), nullptr, 0},
    {M("int x; boolean c = true;\nwhile (c) { x = 1; break; } x++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("int x; boolean c = true;\nwhile (true) { if (c) { x = 1; break; } if (c) break; } x++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("int x; boolean c = true;\ndo { if (c) break; x = 1; } while (false); x++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("int x; boolean c = true;\ndo { if (c) continue; x = 1; } while (false); x++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("int x; boolean c = true;\nswitch (1) { case 1: x = 1; break; } x++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("int x; boolean c = true;\nswitch (1) { case 1: x = 1; break; default: } x++;"), "VarJ1jvar: Variable \"x\" is used before a value is assigned to it", 4},
    {M("return;\nwriteln(\"a\");"), "SynJ20jstmt: This statement can never be reached", 4},
    {M("while (true) { }\nwriteln(\"a\");"), "SynJ20jstmt: This statement can never be reached", 4},
    {M("while (true) { break; }\nwriteln(\"a\");"), nullptr, 0},
    {M("for (int i = 0; i < 2; i++) { }\nwriteln(\"\" + i);"),
     "VarJ5jname: \"i\" is not declared - declare it with its type, as in int i = 0;", 4},
    {M("for (int i = 0; i < 2; i++) { }\nfor (int i = 0; i < 2; i++) { }"), nullptr, 0},
    {M("int i = 0;\n{ int i = 1; }"), "Var5addvar: Duplicate variable name - \"i\" is already defined", 4},
    {M("int x = \"a\";"), "SynJ57jtype: Type error: Integer expected but String found", 3},
    {M("char c = 65;"), "SynJ57jtype: Type error: Char expected but Integer found", 3},
    {M("boolean b = 1 < 2 + \"a\";"),
     "SynJ44jexpr: \"<\" compares numbers or chars - Integer and String found", 3},
    {M("if (1) { }"), "SynJ14jcond: A condition must be boolean - Integer found", 3},
    {M("int x = 1\nint y = 2;"), "SynJ12jdecl: \";\" expected but \"int\" found", 4},
    {M("final int k = 1;\nk = 2;"), "VarJ3jassign: \"k\" is final - its value cannot be changed", 4},
    {M("x = 1;"), "VarJ5jname: \"x\" is not declared - declare it with its type, as in int x = 0;", 3},
    {M("foo();"), "SubJ8jcall: There is no method \"foo\" - declare it in the class, as in void foo() { }", 3},
    {M("forward();"), "ParJ5jcall: forward takes 1 parameter: forward(distance)", 3},
    {M("forward(1, 2);"), "ParJ5jcall: forward takes 1 parameter: forward(distance)", 3},
    {M("int x = forward(1);"), "SubJ7jcall: \"forward\" gives no value - it cannot be used in an expression", 3},
    {M("int x = 1;\nx;"),
     "SynJ29jassign: An assignment (=, +=, ...), ++ or -- should follow \"x\" - an expression alone is not a statement", 4},
    {M("break;"), "SynJ24jbreak: \"break\" belongs inside a loop or a switch", 3},
    {M("switch (1) { case 1: continue; }"), "SynJ25jcontinue: \"continue\" belongs inside a loop", 3},
    {M("switch (1) { case 1: case 1: }"), "SynJ23jswitch: Duplicate case label 1", 3},
    {M("switch (\"a\") { }"), "SynJ19jswitch: A switch chooses by an int or a char - String found", 3},
    {M("return 1;"), "SubJ3jreturn: A void method returns no value - \";\" expected after \"return\"", 3},
    {M("int[] a = new int[3];\na = a;"),
     "ArrJ7jarray: An array variable cannot be assigned as a whole - assign its elements, as in a[0] = 1;", 4},
    {M("int[] a = new int[3];\nint x = a;"), "ArrJ9jarray: The array \"a\" needs an index here, as in a[0]", 4},
    {M("int x = 1;\nint y = x++;"), "SynJ46jexpr: ++ and -- make statements of their own here, as in i++;", 4},
    {M("String s = \"a\";\nint n = s.size();"),
     "SynJ52jstring: A String has no method \"size\" here - length, charAt, substring, indexOf, contains, equals, "
     "toUpperCase, toLowerCase, isEmpty",
     4},
    {M("int n = Math.floor(2);"),
     "SynJ56jlib: Math.floor is not part of this dialect - Math.abs/min/max/sqrt/pow/hypot, Integer.parseInt/toString, "
     "String.valueOf are",
     3},
    {M("System.out.printf(\"a\");"), "SynJ32jprint: System.out.println(...) or System.out.print(...) expected", 3},
    {M("else { }"), "SynJ8jstmt: \"else\" without an \"if\" before it", 3},
    {M("int x = 1 +;"), "SynJ50jexpr: A value expected but \";\" found", 3},
    {M("int x = (1 + 2;"), "SynJ49jexpr: \")\" expected but \";\" found", 3},
    {M("reset(5 + 5);"), "ParJ8jcall: reset needs an input query such as ?mousex, or a key code such as \\escape", 3},
    {M("int x = \\nosuchkey;"), "SynJ48jexpr: Illegal keycode \"\\nosuchkey\"", 3},
};

// Binds the tests to Case: TEST_P needs a class derived from TestWithParam, whose GetParam returns
// the row under test. It keeps no state and has no SetUp, because a row carries all that a test
// needs: source, message and line. gtest makes a fresh object for each row, so a field added here
// would not carry over from one row to the next.
class Messages : public testing::TestWithParam<Case> {};

// One body serves the whole table, so a new check is a new row, not a new test. Rows without a
// message matter as much as the others: in f(int n), a lone if (n > 0) return 1; is refused for
// want of a final return, while the row that adds else return 2; expects no message. The pair
// marks both sides of the rule, so making it stricter or looser upsets one of them.
TEST_P(Messages, ExactTextAndLine)
{
    // test::Java as the template argument picks the compiler: its constructor hands a source to
    // compileJava. The prefix before the colon, such as Lex8lexan, is part of the expected text,
    // so a change to it in the compiler needs the rows changed too.
    test::expectMessageAt<test::Java>(GetParam());
}

// Without this line the TEST_P body has no rows to run. ValuesIn takes the element count from the
// array itself, so an added row needs no other edit. Tests are numbered by position from 0: the
// eleven lexer rows are 0 to 10, and the empty source that opens the class structure group is
// Java/Messages.ExactTextAndLine/11. A row put in the middle shifts the numbers after it, which
// matters to a filter that picks a test by number.
INSTANTIATE_TEST_SUITE_P(Java, Messages, testing::ValuesIn(Cases));

// Deep nesting is refused with a message, never by running out of stack.
TEST(JavaMessages, DeepNestingIsRefused)
{
    // The 2000 opening parentheses are matched by 2000 closing ones around a single 1, and the
    // class and main are complete, so depth is the only ground for refusing this source. A parser
    // that recursed for each parenthesis without a limit would need stack in proportion to the
    // nesting, and an overflow would end the whole test process instead of failing one test. The
    // source is built as a std::string because M joins only literals.
    const std::string deep = "class T { void main() { int x = " + std::string(2000, '(') + "1" + std::string(2000, ')') +
                             "; } }";
    // The constructor compiles at once and puts the result of compileJava in ok, so both checks
    // below read a finished compile. settings stays at its null default.
    test::Java p(deep);
    // EXPECT_FALSE does not end the test, so if the source is ever accepted the message is still
    // compared as well.
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.message(), "SynJ40jexpr: Expression too deeply nested");
}

} // namespace
