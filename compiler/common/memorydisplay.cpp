/*
 * Builds the stack and heap grids from the machine's memory and the symbol tables, and writes them
 * as text. For each grid the range of addresses is settled first, then labels are put on cells in
 * that range, and last the rows are filled from both the labels and the cells' values. Labels are
 * put in a deliberate order, since a later one replaces an earlier one on the same cell. The
 * machine and symbols are only read; the grids are the caller's and are refilled on each refresh.
 */
#include "memorydisplay.h"

#include "colours.h"

#include <algorithm>

namespace skelmar::compiler {

namespace {

struct CellLabel {
    bool set = false;
    std::string text;
    int owner = 0;
    bool replacesCharacter = false; // the character row shows `character` instead
    std::string character;
};

class Labels {
public:
    Labels(int first, int last) : first_(first), last_(last)
    {
        // Entry i belongs to address first_ + i; an empty range has no entries, and the bounds
        // tests then turn every address away.
        labels_.assign(static_cast<size_t>(last >= first ? last - first + 1 : 0), CellLabel{});
    }
    // A later label on the same cell replaces an earlier one; cells outside the range are dropped.
    void put(int address, std::string text, int owner, bool replacesCharacter = false, std::string character = {})
    {
        if (address < first_ || address > last_)
            return;
        CellLabel& l = labels_[static_cast<size_t>(address - first_)];
        l.set = true;
        l.text = std::move(text);
        l.owner = owner;
        l.replacesCharacter = replacesCharacter;
        l.character = std::move(character);
    }
    const CellLabel* at(int address) const
    {
        if (address < first_ || address > last_)
            return nullptr;
        const CellLabel& l = labels_[static_cast<size_t>(address - first_)];
        return l.set ? &l : nullptr;
    }

private:
    int first_, last_;
    std::vector<CellLabel> labels_;
};

int blockStart(int address)
{
    // Rounds down to a multiple of 10 below zero too, where plain division would round towards
    // zero: 57 gives 50, -95 gives -100 and -1 gives -10.
    return address >= 0 ? address - address % 10 : -((-address + 9) / 10) * 10;
}

std::string character(int32_t v)
{
    return v >= 32 && v <= 126 ? std::string(1, static_cast<char>(v)) : std::string();
}

void fillGrid(MemoryGrid& grid, const char* heading, const machine::Machine& m, const Labels& labels)
{
    grid.headers[0] = heading;
    for (int c = 1; c < MemoryGridColumns; ++c)
        grid.headers[static_cast<size_t>(c)] = std::to_string(c - 1);
    // The headers are set before the early return, so an empty range still shows its heading but
    // keeps no rows from an earlier refresh.
    grid.rows.clear();
    if (grid.last < grid.first)
        return;
    for (int b = blockStart(grid.first); b <= grid.last; b += 10) {
        MemoryRow separator, label, value, chars;
        separator.kind = MemoryRowKind::Separator;
        label.kind = MemoryRowKind::Label;
        value.kind = MemoryRowKind::Value;
        chars.kind = MemoryRowKind::Character;
        // The block's address, with the last digit written separately so that block 0 reads "00";
        // 120 reads "120".
        label.cells[0].text = std::to_string(b / 10) + "0";
        for (int i = 0; i < 10; ++i) {
            const int a = b + i;
            // The first and last blocks may reach beyond the range; those cells stay empty and
            // untinted, and are not read from the machine.
            if (a < grid.first || a > grid.last)
                continue;
            const size_t col = static_cast<size_t>(i + 1);
            const int32_t v = m.peek(a);
            value.cells[col].text = std::to_string(v);
            chars.cells[col].text = character(v);
            if (const CellLabel* l = labels.at(a)) {
                label.cells[col].text = l->text;
                if (l->replacesCharacter)
                    chars.cells[col].text = l->character;
                // Colours repeat every 50 owners, so owners 1 and 51 look the same.
                const int32_t tint = machine::lightColour(l->owner % 50);
                for (MemoryRow* r : {&label, &value, &chars}) {
                    r->cells[col].tinted = true;
                    r->cells[col].tint = tint;
                }
            }
        }
        grid.rows.push_back(std::move(separator));
        grid.rows.push_back(std::move(label));
        grid.rows.push_back(std::move(value));
        grid.rows.push_back(std::move(chars));
    }
}

} // namespace

void refreshMemoryDisplay(const machine::Machine& m, const SymbolTables& symbols, bool hiddenMemory,
                          MemoryGrid& stack, MemoryGrid& heap)
{
    const int n = symbols.headerCount;
    // One past the last subroutine, so freed cells share an owner number with neither the globals
    // (0) nor a subroutine.
    const int freeOwner = n + 1;

    // Every bound a program can move (a memory top from MEMC's operand, say) is kept inside the
    // machine's memory, so the grids never hold more cells than the memory has.
    auto inside = [](int64_t a) { return static_cast<int>(std::clamp<int64_t>(a, machine::MemoryLow - 1, machine::MemoryHigh)); };
    // The lower limit is one below the memory, so that a high-water mark under it gives last <
    // first, an empty grid, rather than one cell.
    heap.first = inside(m.heapBase);
    heap.last = inside(m.heapHigh);
    Labels heapLabels(heap.first, heap.last);
    // The sum is made in 64 bits so that adding 1 can't overflow before the clamp.
    for (int a = std::max(inside(int64_t(m.heapFix) + 1), heap.first); a <= heap.last; ++a)
        heapLabels.put(a, "?", freeOwner);
    fillGrid(heap, "MHeap", m, heapLabels);

    stack.first = hiddenMemory ? machine::MemoryLow : 0;
    stack.last = inside(m.memoryHigh);
    Labels labels(stack.first, stack.last);
    // With no character given, the character row is left blank for these cells even when their
    // value is a printable code.
    labels.put(0, "^turtle", 0, true);
    labels.put(1, "^keybuf", 0, true);
    for (int f = 1; f <= 8; ++f)
        labels.put(1 + f, "^file " + std::to_string(f), 0, true);
    // Subroutine s has its register at 9 + s, with its name in the character row. With three
    // subroutines these are cells 10 to 12, and "^fnbase" goes to 13.
    for (int s = 1; s <= n; ++s)
        labels.put(9 + s, "^subr " + std::to_string(s), s, true, symbols.subroutine(s).name);
    if (symbols.hasFunction)
        labels.put(10 + n, "^fnbase", 0, true);
    const int t = symbols.memoryBase;
    labels.put(t, m.peek(0) == t ? "TURTLE" : "DefTurt", 0, true);
    for (int v = 1; v <= symbols.variableCount; ++v) {
        const Variable& var = symbols.variable(v);
        if (var.context == 0) {
            labels.put(var.index, var.name, 0);
        } else if (var.context > 0) {
            // The variable's address is relative to the base held in its subroutine's register:
            // context 2, a 500 in cell 11 and index 3 give cell 503. A base of zero or less gets
            // no labels.
            const int32_t base = m.peek(9 + var.context);
            const int64_t a = int64_t(base) + var.index;
            if (base > 0 && machine::Machine::inMemory(a))
                labels.put(static_cast<int>(a), var.name, var.context);
        }
    }
    // Must come after the variables, so that "?" replaces any label left above the current memory
    // top.
    for (int a = std::max(inside(int64_t(m.memoryTop()) + 1), stack.first); a <= stack.last; ++a)
        labels.put(a, "?", freeOwner);
    fillGrid(stack, "MStack", m, labels);
}

std::string memoryGridsText(const MemoryGrid& stack, const MemoryGrid& heap)
{
    std::string out;
    for (const MemoryGrid* g : {&stack, &heap}) {
        for (int c = 0; c < MemoryGridColumns; ++c) {
            if (c > 0)
                out += '|';
            out += g->headers[static_cast<size_t>(c)];
        }
        out += '\n';
        for (const MemoryRow& r : g->rows) {
            if (r.kind == MemoryRowKind::Separator) {
                out += '\n';
                continue;
            }
            // Empty cells still get their "|", so each row has the same number of columns as the
            // heading.
            for (int c = 0; c < MemoryGridColumns; ++c) {
                if (c > 0)
                    out += '|';
                out += r.cells[static_cast<size_t>(c)].text;
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

} // namespace skelmar::compiler
