/*
 * Checks how refreshMemoryDisplay turns a machine's cells and the compiler's symbol tables into a
 * stack grid and a heap grid. A test starts a compilation, pokes cell values, sets the stack marks
 * through frame or the heap marks directly, then refreshes and reads the grids. Variables and
 * subroutines have to be declared before the refresh, since the labels are drawn from them. A
 * block covers ten addresses in four rows, with column 0 kept for the block's address, so column n
 * of block b stands for address first + 10b + n - 1.
 */
#include "memorydisplay.h"

#include "colours.h"
#include "compiler_fixture.h"

#include <gtest/gtest.h>

namespace skelmar::compiler::test {
namespace {

struct QuietHost : machine::Host {
    int64_t nowMs() override { return 0; }
};

struct MemoryDisplayTest : ::testing::Test {
    QuietHost host;
    machine::Settings settings;
    // Built from host and settings, so it has to stay declared after them: member initialisers run
    // in declaration order.
    std::unique_ptr<machine::Machine> m = std::make_unique<machine::Machine>(host, settings);
    Fixture f;
    MemoryGrid stack, heap;

    void SetUp() override
    {
        m->heapBase = 800;
        // An empty heap has its marks one below the base, which is why the first test expects no
        // heap rows.
        m->heapTop = m->heapFix = m->heapHigh = 799;
    }
    void setCell(int a, int32_t v) { m->cell(a) = v; }
    // With the height at 0, entry 0 of memoryControl supplies the top. Cells from top + 1 to high
    // count as freed, and those above high show blank.
    void frame(int top, int high)
    {
        m->memoryControl[0] = top;
        m->memoryControlHeight = 0;
        m->memoryHigh = high;
    }
    // Row r of block b (0-based) of a grid.
    static const MemoryRow& row(const MemoryGrid& g, int block, MemoryRowKind kind)
    {
        // The kind's numeric value is the row's offset within its block, so the enumerators must
        // keep the order in which the rows are stored.
        return g.rows[static_cast<size_t>(block * 4 + static_cast<int>(kind))];
    }
    static std::string cell(const MemoryGrid& g, int block, MemoryRowKind kind, int column)
    {
        return row(g, block, kind).cells[static_cast<size_t>(column)].text;
    }
};

TEST_F(MemoryDisplayTest, ProgramWithoutSubroutines)
{
    Compilation& c = f.start();
    c.addVariable(f.lexeme("g"), Global);
    c.setVariableType(Integer);
    setCell(0, 10);
    setCell(10, 5);
    setCell(15, 200);
    // Address 16 is g's cell, at block 1, column 7. Its 65 is shown as A, while the 200 in cell 15
    // leaves the character row empty.
    setCell(16, 65);
    frame(16, 16);
    refreshMemoryDisplay(*m, f.symbols(), false, stack, heap);

    EXPECT_EQ(stack.headers[0], "MStack");
    EXPECT_EQ(stack.headers[10], "9");
    ASSERT_EQ(stack.rows.size(), 8u);
    EXPECT_EQ(row(stack, 0, MemoryRowKind::Separator).kind, MemoryRowKind::Separator);
    const MemoryRow& labels0 = row(stack, 0, MemoryRowKind::Label);
    EXPECT_EQ(labels0.cells[0].text, "00");
    EXPECT_EQ(labels0.cells[1].text, "^turtle");
    EXPECT_EQ(labels0.cells[2].text, "^keybuf");
    EXPECT_EQ(labels0.cells[3].text, "^file 1");
    EXPECT_EQ(labels0.cells[10].text, "^file 8");
    EXPECT_EQ(cell(stack, 0, MemoryRowKind::Value, 1), "10");
    EXPECT_EQ(cell(stack, 0, MemoryRowKind::Character, 1), "");

    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Label, 0), "10");
    const char* names[] = {"TURTLE", "turtx", "turty", "turtd", "turtt", "turtc", "g"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cell(stack, 1, MemoryRowKind::Label, i + 1), names[i]);
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Value, 7), "65");
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Character, 7), "A");
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Character, 6), "");
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Value, 8), ""); // above the high-water
    // Column 2 is address 11, a global cell, so it takes colour 0. Column 8 is address 17, past
    // the high mark, and stays untinted.
    const MemoryCell& tinted = row(stack, 1, MemoryRowKind::Value).cells[2];
    EXPECT_TRUE(tinted.tinted);
    EXPECT_EQ(tinted.tint, machine::lightColour(0));
    EXPECT_FALSE(row(stack, 1, MemoryRowKind::Value).cells[8].tinted);
    EXPECT_TRUE(heap.rows.empty());
}

TEST_F(MemoryDisplayTest, HiddenMemoryStartsAtMinusOneHundred)
{
    f.start();
    setCell(-100, 72);
    frame(15, 15);
    refreshMemoryDisplay(*m, f.symbols(), true, stack, heap);
    EXPECT_EQ(stack.first, -100);
    // Addresses -100 to 15 need twelve blocks. Address 0 opens block 10, and the last block runs
    // on to 19.
    ASSERT_EQ(stack.rows.size(), 12u * 4);
    EXPECT_EQ(cell(stack, 0, MemoryRowKind::Label, 0), "-100");
    EXPECT_EQ(cell(stack, 0, MemoryRowKind::Value, 1), "72");
    EXPECT_EQ(cell(stack, 0, MemoryRowKind::Character, 1), "H");
    EXPECT_EQ(cell(stack, 9, MemoryRowKind::Label, 0), "-10");
    EXPECT_EQ(cell(stack, 10, MemoryRowKind::Label, 1), "^turtle");
}

TEST_F(MemoryDisplayTest, ActiveFramesFreedCellsAndAMovedTurtle)
{
    Compilation& c = f.start({}, 2, true); // T = 13
    f.lexeme("procedure");
    c.addSubroutine(f.lexeme("p"), Procedure);
    c.addVariable(f.lexeme("v"), Local);
    c.setVariableType(Integer);
    c.leaveSubroutine();
    f.lexeme("function");
    c.addSubroutine(f.lexeme("f"), Function);
    c.leaveSubroutine();
    setCell(0, 30);  // another turtle block
    setCell(10, 40); // p's frame base
    setCell(11, 0);  // f is not active
    frame(42, 45);
    refreshMemoryDisplay(*m, f.symbols(), false, stack, heap);

    // Block 1 starts with the frame pointers at 10 and 11, then the function register at 12 and
    // the default turtle block at 13.
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Label, 1), "^subr 1");
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Character, 1), "p");
    EXPECT_EQ(row(stack, 1, MemoryRowKind::Label).cells[1].tint, machine::lightColour(1));
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Label, 2), "^subr 2");
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Character, 2), "f");
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Label, 3), "^fnbase");
    // Cell 0 points at 30 instead of 13, so this cell is labelled DefTurt where the first test saw
    // TURTLE.
    EXPECT_EQ(cell(stack, 1, MemoryRowKind::Label, 4), "DefTurt");
    // v has offset 1 in a frame based at 40, giving address 41: block 4, column 2.
    EXPECT_EQ(cell(stack, 4, MemoryRowKind::Label, 2), "v");
    EXPECT_EQ(row(stack, 4, MemoryRowKind::Value).cells[2].tint, machine::lightColour(1));
    // These columns are addresses 43 to 45, above the top of 42 but not above the high mark of 45.
    for (int col = 4; col <= 6; ++col) {
        EXPECT_EQ(cell(stack, 4, MemoryRowKind::Label, col), "?");
        EXPECT_EQ(row(stack, 4, MemoryRowKind::Label).cells[static_cast<size_t>(col)].tint, machine::lightColour(3));
    }
    EXPECT_EQ(cell(stack, 4, MemoryRowKind::Label, 7), "");
}

TEST_F(MemoryDisplayTest, TemporaryHeapStringsAreMarked)
{
    f.start();
    frame(15, 15);
    // Six elements with the closing zero, so cells 800 to 805 hold two zero-terminated strings.
    const char text[] = "Hi\0Yo";
    for (int i = 0; i < 6; ++i)
        setCell(800 + i, text[i]);
    // Cells up to 802 hold the kept string "Hi"; 803 to 805, in columns 4 to 6, are temporary and
    // get a question mark.
    m->heapFix = 802;
    m->heapHigh = 805;
    refreshMemoryDisplay(*m, f.symbols(), false, stack, heap);
    EXPECT_EQ(heap.headers[0], "MHeap");
    ASSERT_EQ(heap.rows.size(), 4u);
    EXPECT_EQ(cell(heap, 0, MemoryRowKind::Label, 0), "800");
    EXPECT_EQ(cell(heap, 0, MemoryRowKind::Character, 1), "H");
    EXPECT_EQ(cell(heap, 0, MemoryRowKind::Label, 3), "");
    EXPECT_EQ(cell(heap, 0, MemoryRowKind::Label, 4), "?");
    EXPECT_EQ(cell(heap, 0, MemoryRowKind::Label, 6), "?");
    EXPECT_EQ(cell(heap, 0, MemoryRowKind::Value, 7), "");

    const std::string text2 = memoryGridsText(stack, heap);
    // Cells are joined by bars, one line to a row, and the separator row becomes the empty line.
    // The 39 characters are 26 of header, two line ends and 11 of the first label row.
    EXPECT_EQ(text2.substr(0, 39), "MStack|0|1|2|3|4|5|6|7|8|9\n\n00|^turtle|");
    EXPECT_NE(text2.find("MHeap|0|1|2|3|4|5|6|7|8|9\n\n800||||?|?|?||||\n|72|105|0|89|111|0||||\n|H|i||Y|o|||||\n"),
              std::string::npos);
}

} // namespace
} // namespace skelmar::compiler::test
