#pragma once
// The content of the Memory tab, widget-free: the Memory Stack grid ("MStack") and the Memory
// Heap grid ("MHeap"), each a list of blocks of four rows (separator, labels, values,
// characters) over ten consecutive cells whose first address is a multiple of 10. Labels come
// from the reserved cells, the subroutine registers, the turtle block, the variable table and
// the freed cells; a labelled cell is tinted with the light colour of its owner.
//
// The window copies the grids into its widgets; `skelmarc run --memory FILE` writes them with
// memoryGridsText().

#include "symbols.h"

#include "machine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace skelmar::compiler {

constexpr int MemoryGridColumns = 11;

struct MemoryCell {
    std::string text;
    bool tinted = false;
    int32_t tint = 0; // RGB 0xRRGGBB when tinted
};

enum class MemoryRowKind { Separator, Label, Value, Character };

struct MemoryRow {
    MemoryRowKind kind = MemoryRowKind::Separator;
    std::array<MemoryCell, MemoryGridColumns> cells{};
};

struct MemoryGrid {
    std::array<std::string, MemoryGridColumns> headers{}; // "MStack" or "MHeap", then "0".."9"
    std::vector<MemoryRow> rows;
    int first = 0; // displayed addresses first..last (last < first: none)
    int last = -1;
};

// Fills both grids from the machine and the variable table. The stack grid starts at -100 when
// hiddenMemory is set, else at 0, and runs to the memory high-water; the heap grid runs from the
// heap base to the heap high-water.
void refreshMemoryDisplay(const machine::Machine& m, const SymbolTables& symbols, bool hiddenMemory,
                          MemoryGrid& stack, MemoryGrid& heap);

// Both grids as plain text: a heading line, then per block an empty line and the label, value
// and character rows, cells separated by "|".
std::string memoryGridsText(const MemoryGrid& stack, const MemoryGrid& heap);

} // namespace skelmar::compiler
