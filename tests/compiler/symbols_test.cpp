/*
 * Tests the symbol tables: numbering and addresses of variables, frame layouts, name lookup,
 * limits and clashes, and the built-in commands. Declarations go through the compilation in source
 * order. addVariable creates a record, setVariableType then types the group still waiting, and
 * addSubroutine makes the new subroutine current until leaveSubroutine. Lookup and clash checks
 * depend on that current subroutine, so the order of calls in a test is part of what it checks.
 * User subroutines have positive numbers, built-in ones negative numbers, and 0 means the main
 * program or not found.
 */
#include "compiler_fixture.h"

#include "NativeTypes.h"

#include <functional>
#include <gtest/gtest.h>

namespace skelmar::compiler::test {
namespace {

struct SymbolsTest : ::testing::Test {
    Fixture f;
    // Tests that start again assign the result here, because var and sub declare through this
    // pointer.
    Compilation* c = nullptr;
    void SetUp() override { c = &f.start(); }

    bool var(const std::string& name, RefKind kind = Global) { return c->addVariable(f.lexeme(name), kind); }
    // Adds the keyword lexeme before the name, as in real source, because adding a subroutine also
    // counts the use of its keyword. The new subroutine stays current, so the next call to var
    // declares inside it.
    bool sub(const std::string& name, TypeCode type = Procedure)
    {
        f.lexeme(type == Function ? "function" : "procedure");
        return c->addSubroutine(f.lexeme(name), type);
    }
    // Turns inclusive bounds into lengths and lower bounds: {0, 4} gives length 5 and lower bound
    // 0. The dimension count serves as the index for both arrays, so it is raised last.
    static ArrayShape shape(std::initializer_list<std::pair<int, int>> bounds)
    {
        ArrayShape s;
        for (auto [lo, hi] : bounds) {
            s.lengths[static_cast<size_t>(s.dimensions)] = hi - lo + 1;
            s.lowerBounds[static_cast<size_t>(s.dimensions)] = lo;
            ++s.dimensions;
        }
        return s;
    }
    const Variable& v(int n) { return f.symbols().variable(n); }
};

TEST_F(SymbolsTest, MemoryBaseAndTurtleBlockFollowTheSubroutineCount)
{
    // With no subroutines the turtle block sits at 10 and its five variables at 11 to 15. They
    // take variable numbers 1 to 5, so the first one a program declares is number 6.
    EXPECT_EQ(f.symbols().memoryBase, 10);
    EXPECT_EQ(v(1).name, "turtx");
    EXPECT_EQ(v(1).index, 11);
    EXPECT_EQ(v(5).name, "turtc");
    EXPECT_EQ(f.symbols().subroutine(0).memory, 15);

    c = &f.start({}, 4, true); // three procedures and one function
    // The base is 10 plus four frame pointers plus one function register, which makes 15. Pointers
    // start at address 10, so register 5 is address 14.
    EXPECT_EQ(f.symbols().memoryBase, 15);
    EXPECT_EQ(f.symbols().functionRegister(), 5); // address 14
    EXPECT_EQ(v(1).index, 16);

    c = &f.start({}, 0, false, Language::Basic);
    EXPECT_EQ(v(1).name, "TURTX%");
}

TEST_F(SymbolsTest, GlobalArraysFollowTheirVariableCells)
{
    ASSERT_TRUE(var("a"));
    ASSERT_TRUE(var("b"));
    // One call types both a and b, since both were still waiting for a type.
    c->setVariableType(Integer, true, shape({{1, 3}}));
    EXPECT_EQ(v(6).index, 16);
    // A block is a length header and three elements, 4 cells. With the cell for a at 16, its block
    // fills 17 to 20 and b starts at 21.
    EXPECT_EQ(v(6).blockSize, 4);
    EXPECT_EQ(v(7).index, 21);
    EXPECT_EQ(f.symbols().subroutine(0).memory, 25);
    // Each array's cell points at its header; the header holds the length.
    EXPECT_EQ(f.lines(1, 2), (std::vector<std::string>{"LDAG 17 STVG 16 LDIN 3 STVG 17", "LDAG 22 STVG 21 LDIN 3 STVG 22"}));

    ASSERT_TRUE(var("m"));
    c->setVariableType(Integer, true, shape({{1, 2}, {0, 4}}));
    // The outer block has a header and two pointers, 3 cells, and each of the two inner blocks has
    // a header and five elements, 6 cells: 3 + 2 * 6 = 15.
    EXPECT_EQ(v(8).blockSize, 15);
    EXPECT_EQ(v(8).index, 26);
    // Header at 27 with two element cells, sub-blocks at 30 and 36.
    EXPECT_EQ(f.line(3), "LDAG 27 STVG 26 LDIN 2 STVG 27 LDAG 30 STVG 28 LDIN 5 STVG 30 LDAG 36 STVG 29 LDIN 5 STVG 36");
}

TEST_F(SymbolsTest, FrameLayoutOfProceduresAndFunctions)
{
    ASSERT_TRUE(var("g"));
    c->setVariableType(Integer);
    ASSERT_TRUE(sub("p"));
    ASSERT_TRUE(var("x", Value));
    ASSERT_TRUE(var("y", Reference));
    c->setVariableType(Integer);
    ASSERT_TRUE(var("l", Local));
    c->setVariableType(String);
    const Tsubr& p = f.symbols().subroutine(1);
    EXPECT_EQ(p.parameterCount, 2);
    // x, y and l take one cell each at offsets 1 to 3. The local count includes the parameters.
    EXPECT_EQ(p.memory, 3);
    EXPECT_EQ(p.localCount, 3);
    EXPECT_EQ(v(f.symbols().parameter(1, 1)).name, "x");
    // parameter turns a subroutine number and a position counted from 1 into a variable number,
    // which v then looks up.
    EXPECT_EQ(v(f.symbols().parameter(1, 2)).index, 2);
    EXPECT_EQ(v(f.symbols().parameter(1, 2)).context, 1);
    c->leaveSubroutine();

    // The result comes first; an array parameter's group never takes the result with it.
    ASSERT_TRUE(sub("f", Function));
    ASSERT_TRUE(var("w", Value));
    c->setVariableType(Integer, true, shape({{1, 3}}));
    // Sets the type on the subroutine and on its result variable together; both are checked below.
    f.symbols().setFunctionType(2, Integer);
    const Tsubr& fn = f.symbols().subroutine(2);
    const Variable& result = v(fn.variableBase + 1);
    EXPECT_EQ(result.name, "result");
    EXPECT_EQ(result.index, 1);
    EXPECT_EQ(result.array, 0);
    EXPECT_EQ(result.type, Integer);
    EXPECT_EQ(result.assigned, 0);
    // The result is not counted as a parameter, so position 1 is w although w has offset 2.
    const Variable& w = v(f.symbols().parameter(2, 1));
    EXPECT_EQ(w.index, 2);
    // An array passed by value becomes a CopyArray, with room for its block in the frame. The
    // frame is then result 1, w's cell 1 and a block of 4, 6 cells in all.
    EXPECT_EQ(w.kind, CopyArray);
    EXPECT_EQ(fn.memory, 6);
    EXPECT_EQ(fn.type, Integer);
    f.symbols().buildSignature(2);
    EXPECT_EQ(fn.signature, "a");
}

TEST_F(SymbolsTest, PythonFunctionsAlwaysHaveTheFunctionLayout)
{
    c = &f.start({}, 1, true, Language::Python);
    ASSERT_TRUE(sub("draw", Procedure));
    ASSERT_TRUE(var("n", Value));
    // Even a subroutine added as a Procedure gets a result at offset 1, which moves its first
    // parameter to offset 2.
    EXPECT_EQ(v(6).name, "result%");
    EXPECT_EQ(v(7).index, 2);
    EXPECT_EQ(f.symbols().subroutine(1).resultSlots, 1);
}

TEST_F(SymbolsTest, LookupFollowsTheSubroutinePath)
{
    ASSERT_TRUE(var("x"));
    c->setVariableType(Integer);
    ASSERT_TRUE(sub("p"));
    ASSERT_TRUE(var("a", Value));
    c->setVariableType(Integer);
    ASSERT_TRUE(var("x", Local));
    c->setVariableType(Char);
    // Inside p the local x hides the global one; context 1 shows which record was found. The
    // turtle variables remain visible from there.
    EXPECT_EQ(v(f.symbols().findVariable("x")).context, 1);
    EXPECT_EQ(f.symbols().findVariable("turtd"), 3);
    c->leaveSubroutine();
    // Once p is left, x is the global again, number 6, and p's parameter can no longer be found.
    EXPECT_EQ(f.symbols().findVariable("x"), 6);
    EXPECT_EQ(f.symbols().findVariable("a"), 0);
    // A sibling may reuse parameter names.
    ASSERT_TRUE(sub("q"));
    EXPECT_TRUE(var("a", Value));
    EXPECT_EQ(f.symbols().findSubroutine("p"), 1);
    c->leaveSubroutine();
    EXPECT_EQ(f.symbols().findSubroutine("nothing"), 0);
}

TEST_F(SymbolsTest, InitializeLocalsDecidesWhetherLocalsStartAssigned)
{
    ASSERT_TRUE(var("g"));
    ASSERT_TRUE(sub("p"));
    ASSERT_TRUE(var("l", Local));
    // Globals start out assigned even without the option, while a local does not.
    EXPECT_EQ(v(6).assigned, 1);
    EXPECT_EQ(v(7).assigned, 0);

    CompileOptions o;
    o.initializeLocals = true;
    c = &f.start(o);
    ASSERT_TRUE(sub("p"));
    ASSERT_TRUE(var("l", Local));
    // The restart cleared the earlier variables, so number 6 is now the local.
    EXPECT_EQ(v(6).assigned, 1);
}

// One case for the table below. name becomes the test's suffix, so it must be unique and hold only
// letters, digits or underscores. steps runs against a fresh fixture and has to cause the expected
// error first, because later errors do not replace the first message.
struct MessageCase {
    const char* name;
    std::function<void(SymbolsTest&)> steps;
    const char* message;
};

class SymbolMessages : public SymbolsTest, public ::testing::WithParamInterface<MessageCase> {};

// A failed ASSERT in the steps leaves only the lambda, so the message is still compared
// afterwards. Refused additions are checked within the steps, since many cases add valid records
// first; here the count must merely not shrink.
TEST_P(SymbolMessages, RecordTheExactMessageAndRefuseTheRecord)
{
    const int variablesBefore = f.symbols().variableCount;
    GetParam().steps(*this);
    EXPECT_EQ(f.message(), GetParam().message);
    EXPECT_GE(f.symbols().variableCount, variablesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    All, SymbolMessages,
    ::testing::Values(
        MessageCase{"TooManyVariables",
                    [](SymbolsTest& t) {
                        // Starts at 6 because the turtle variables already hold 1 to 5, so 995
                        // additions reach the limit of 1000.
                        for (int i = 6; i <= MaxVariables; ++i)
                            ASSERT_TRUE(t.var("v" + std::to_string(i)));
                        EXPECT_FALSE(t.var("extra"));
                        EXPECT_EQ(t.f.symbols().variableCount, MaxVariables);
                    },
                    "Var1addvar: Too many variables - 1000 are already defined"},
        MessageCase{"ResultOfAFunctionPastTheLimit",
                    [](SymbolsTest& t) {
                        for (int i = 6; i <= MaxVariables; ++i)
                            ASSERT_TRUE(t.var("v" + std::to_string(i)));
                        // A function needs a variable record for its result, so a full variable
                        // table stops it and the message comes from addvar.
                        EXPECT_FALSE(t.sub("f", Function));
                        EXPECT_EQ(t.f.symbols().variableCount, MaxVariables);
                    },
                    "Var1addvar: Too many variables - 1000 are already defined"},
        MessageCase{"TooManySubroutines",
                    [](SymbolsTest& t) {
                        for (int i = 1; i <= MaxSubroutines; ++i) {
                            ASSERT_TRUE(t.sub("s" + std::to_string(i)));
                            // Without leaving, each subroutine would be nested in the one before;
                            // here they are all siblings.
                            t.c->leaveSubroutine();
                        }
                        EXPECT_FALSE(t.sub("extra"));
                        EXPECT_EQ(t.f.symbols().subroutineCount, MaxSubroutines);
                    },
                    "Sub1addsub: Too many subroutines - 250 are already defined"},
        MessageCase{"DuplicateVariable",
                    [](SymbolsTest& t) {
                        t.var("x");
                        EXPECT_FALSE(t.var("x"));
                    },
                    "Var5addvar: Duplicate variable name - \"x\" is already defined"},
        MessageCase{"DuplicateParameter",
                    [](SymbolsTest& t) {
                        t.sub("p");
                        t.var("a", Value);
                        // The clash depends on the name alone: a value and a reference parameter
                        // still collide.
                        EXPECT_FALSE(t.var("a", Reference));
                    },
                    "Par3addvar: Duplicate parameter name - \"a\" is already defined"},
        MessageCase{"VariableNamedAsTheProgram",
                    [](SymbolsTest& t) {
                        t.f.tables->errors.setProgramName("Demo");
                        // The program name is compared without regard to case, and the message
                        // shows the lower-case form.
                        EXPECT_FALSE(t.var("DEMO"));
                    },
                    "Var2addvar: Variable name \"demo\" is already the name of the program"},
        MessageCase{"ParameterNamedAsTheProgram",
                    [](SymbolsTest& t) {
                        t.f.tables->errors.setProgramName("demo");
                        t.sub("p");
                        EXPECT_FALSE(t.var("demo", Value));
                    },
                    "Par1addvar: Parameter name \"demo\" is already the name of the program"},
        MessageCase{"VariableNamedAsASubroutine",
                    [](SymbolsTest& t) {
                        t.sub("p");
                        // Still inside p, so even a local may not take the name of the subroutine
                        // that encloses it.
                        EXPECT_FALSE(t.var("p", Local));
                    },
                    "Var4addvar: Variable name \"p\" is already the name of a subroutine"},
        MessageCase{"SubroutineNamedAsTheProgram",
                    [](SymbolsTest& t) {
                        t.f.tables->errors.setProgramName("demo");
                        EXPECT_FALSE(t.sub("demo"));
                    },
                    "Sub2addsub: Subroutine name \"demo\" is already the name of the program"},
        MessageCase{"NestedSubroutineNamedAsItsParent",
                    [](SymbolsTest& t) {
                        t.sub("p");
                        EXPECT_FALSE(t.sub("p"));
                    },
                    "Sub5addsub: Duplicate subroutine name - \"p\" is already defined"},
        MessageCase{"SiblingSubroutinesOfTheSameName",
                    [](SymbolsTest& t) {
                        t.sub("p");
                        t.c->leaveSubroutine();
                        // Leaving p does not free its name, and asking for a function instead of a
                        // procedure makes no difference.
                        EXPECT_FALSE(t.sub("p", Function));
                    },
                    "Sub5addsub: Duplicate subroutine name - \"p\" is already defined"},
        MessageCase{"SubroutineNamedAsAVariable",
                    [](SymbolsTest& t) {
                        t.var("x");
                        EXPECT_FALSE(t.sub("x"));
                    },
                    "Sub4addsub: Subroutine name \"x\" is already the name of a variable"},
        MessageCase{"MultiDimensionalValueArray",
                    [](SymbolsTest& t) {
                        t.sub("p");
                        t.var("a", Value);
                        // The parameter itself is accepted; the error can only come here, when its
                        // number of dimensions becomes known.
                        t.c->setVariableType(Integer, true, SymbolsTest::shape({{1, 2}, {1, 2}}), 9);
                    },
                    "Arr20addvt: Multi-dimensional array cannot be passed as a value parameter - use VAR "
                    "before array name for reference parameter"},
        MessageCase{"TooManyConstants",
                    [](SymbolsTest& t) {
                        for (int i = 1; i <= MaxConstants; ++i)
                            ASSERT_TRUE(t.f.symbols().addConstant("c" + std::to_string(i), Integer, i, "", 1));
                        EXPECT_FALSE(t.f.symbols().addConstant("extra", Integer, 0, "", 1));
                    },
                    "Con1addcon: Too many constants - 250 are already defined"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST_F(SymbolsTest, AddingASubroutineCountsItsKeyword)
{
    // Clears the counts so that the single use found below comes from this test alone.
    f.tables->usage.reset();
    f.lexeme("PROCEDURE", 4);
    c->addSubroutine(f.lexeme("p", 4), Procedure);
    // The keyword is counted under its lower-case spelling, and the line list puts a space after
    // each number.
    const Texpritem* use = f.tables->usage.find("procedure");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->count, 1);
    EXPECT_EQ(use->lines, "4 ");
}

TEST_F(SymbolsTest, SignatureLettersByKindAndType)
{
    ASSERT_TRUE(sub("p"));
    var("b", Value);
    c->setVariableType(Boolean);
    var("s", Reference);
    c->setVariableType(String);
    var("a", Reference);
    c->setVariableType(Integer, true, ArrayShape{});
    var("c", Value);
    c->setVariableType(Char);
    f.symbols().buildSignature(1);
    // The letter gives the type and its case the passing: lower case by value, upper case by
    // reference. An array gives a or A whatever its elements, so the integer array passed by
    // reference is A.
    EXPECT_EQ(f.symbols().subroutine(1).signature, "bSAc");
    EXPECT_EQ(f.symbols().subroutine(1).parameterNames, "b,s,a,c");
    EXPECT_TRUE(f.symbols().hasStringParameter(1));
}

TEST_F(SymbolsTest, NativeCommandsAreSubroutinesBelowZero)
{
    SymbolTables& s = f.symbols();
    EXPECT_EQ(s.nativeSubroutines, machine::nativeCount());
    const int colour = s.findNative("colour");
    ASSERT_LT(colour, 0);
    // Both spellings lead to the same command rather than to two entries.
    EXPECT_EQ(s.findNative("color"), colour);
    EXPECT_EQ(s.subroutine(colour).type, Procedure);
    EXPECT_EQ(s.subroutine(colour).nativeCode, machine::op::COLR);

    // Parameters are found the same way as those of user subroutines.
    const int box = s.findNative("box");
    ASSERT_EQ(s.subroutine(box).parameterCount, 4);
    EXPECT_EQ(s.variable(s.parameter(box, 1)).name, "x");
    EXPECT_EQ(s.variable(s.parameter(box, 4)).name, "border");
    EXPECT_EQ(s.variable(s.parameter(box, 4)).type, Boolean);
    EXPECT_EQ(s.variable(s.parameter(box, 4)).context, box);
    const int inc = s.findNative("inc");
    EXPECT_EQ(s.variable(s.parameter(inc, 1)).kind, Reference);
    const int newturtle = s.findNative("newturtle");
    const Variable& array = s.variable(s.parameter(newturtle, 1));
    // Arrays passed by reference become RefArray. The block size of 6 is a header and five
    // elements, numbered from 1.
    EXPECT_EQ(array.kind, RefArray);
    EXPECT_EQ(array.blockSize, 6);
    EXPECT_EQ(array.lowerBounds[0], 1);
    // No two commands share a parameter record.
    for (int a = 1; a < s.nativeSubroutines; ++a) {
        const Tsubr& r = s.subroutine(-a);
        const Tsubr& next = s.subroutine(-a - 1);
        if (r.parameterCount > 0 && next.parameterCount > 0) {
            EXPECT_LE(next.variableBase + next.parameterCount, r.variableBase + 1) << r.name;
        }
    }
    EXPECT_EQ(s.subroutine(s.findNative("detect")).type, Boolean);
}

TEST_F(SymbolsTest, BasicNativesUseIntegerTruthAndCapitals)
{
    c = &f.start({}, 0, false, Language::Basic);
    SymbolTables& s = f.symbols();
    // Names are matched by case in Basic: the lower-case form gives 0, and only capitals find the
    // command.
    EXPECT_EQ(s.findNative("forward"), 0);
    const int colour = s.findNative("COLOR");
    ASSERT_LT(colour, 0);
    // The record is shared by both spellings and keeps the lower-case name even when Basic
    // capitals find it.
    EXPECT_EQ(s.subroutine(colour).name, "colour");
    const int detect = s.findNative("DETECT");
    // Results and parameters that are Boolean in Pascal become Integer in Basic, here detect's
    // result and box's last parameter.
    EXPECT_EQ(s.subroutine(detect).type, Integer);
    EXPECT_EQ(s.variable(s.parameter(s.findNative("BOX"), 4)).type, Integer);
    EXPECT_EQ(s.findColour("GRAY"), s.findColour("GREY"));
    EXPECT_GT(s.findColour("DARKGRAY"), 0);
    EXPECT_EQ(s.findColour("red"), 0);

    // Going back to Pascal must undo the Basic setup. s is still used after the restart, so start
    // refills the same tables.
    c = &f.start();
    EXPECT_EQ(s.subroutine(s.findNative("detect")).type, Boolean);
    EXPECT_EQ(s.findColour("red"), 2);
    // Colours are numbered from 1, with 0 for an unknown name; number 2 is pure red with the red
    // byte highest.
    EXPECT_EQ(s.colourValue(2), 0xFF0000);
    EXPECT_EQ(s.findColour("lightgray"), s.findColour("lightgrey"));
    EXPECT_EQ(s.findColour("rouge"), 0);
}

TEST_F(SymbolsTest, BasicPrivateVariablesAreVisibleOnlyInTheirSubroutine)
{
    c = &f.start({}, 2, false, Language::Basic);
    ASSERT_TRUE(var("x%"));
    ASSERT_TRUE(sub("PROCa"));
    ASSERT_TRUE(var("p%", Private));
    EXPECT_TRUE(var("x%", Local)); // a LOCAL may share a global's name
    // A Private variable has the main program's context, 0, and its owner field records the
    // subroutine that may see it.
    EXPECT_EQ(v(7).context, 0);
    EXPECT_EQ(v(7).owner, 1);
    EXPECT_EQ(f.symbols().findVariable("p%"), 7);
    c->leaveSubroutine();
    // The record still exists, but lookup hides it because the current subroutine is no longer its
    // owner.
    EXPECT_EQ(f.symbols().findVariable("p%"), 0);
    ASSERT_TRUE(sub("PROCb"));
    // PROCb may have a p% of its own, since the other belongs to PROCa. A second one under the
    // same owner is a duplicate.
    EXPECT_TRUE(var("p%", Private));
    EXPECT_FALSE(var("p%", Private));
    EXPECT_EQ(f.message(), "Var5addvar: Duplicate variable name - \"p%\" is already defined");
}

} // namespace
} // namespace skelmar::compiler::test
