/*
 * Turns the results of a compilation into rows of text, cells joined by "|", for a table store. A
 * writer selects a table and then adds rows, which go to whatever table was selected last, so
 * selection and rows must stay together. The lexeme table is filled in two passes: the basic cells
 * first, then indent and PCode cells merged into the same rows once parsing has set them. PCode
 * lines pass through a small decoder that tells opcodes, operands and string characters apart, run
 * once for each of the four listing styles.
 */
#include "analysis.h"
#include "words.h"

#include "PCodeTypes.h"

#include <cstdio>

namespace skelmar::compiler {

namespace {

std::string hexNumber(int32_t v)
{
    char buffer[16];
    // The cast to unsigned shows a negative value as its 32-bit pattern, so -1 gives FFFFFFFF;
    // small values are padded to two digits, so 5 gives 05.
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<uint32_t>(v));
    return buffer;
}

std::string number(int32_t v, bool hex)
{
    return hex ? hexNumber(v) : std::to_string(v);
}

// A bound of 0 or less counts as unknown: 0 and 12 give "? to 12".
std::string scope(int from, int to)
{
    return numberOrQuery(from) + " to " + numberOrQuery(to);
}

void mergeColumn(TableStore& display, int lexeme, int column, std::string_view text)
{
    // One "|" for each column to skip puts the text in the zero-based column asked for: column 6
    // with "X" gives "||||||X", six empty cells and then the text.
    std::string cells(static_cast<size_t>(column), '|');
    cells += text;
    // Rows were written in lexeme order from 1, so lexeme n stands at zero-based position n - 1.
    display.mergeCells(std::to_string(lexeme), cells, lexeme - 1);
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words)
        if (text == w)
            return true;
    return false;
}

// A lexeme's or comment's text in a row that the grids split at "|": a "|" in it is shown as the
// broken bar, as the trace and the listings show it, so that later columns stay in place.
void appendShownText(std::string& row, const std::string& text)
{
    for (const char c : text)
        row += machine::shownTextCharacter(static_cast<unsigned char>(c));
}

} // namespace

std::string numberOrQuery(int n)
{
    return n <= 0 ? std::string("?") : std::to_string(n);
}

void writeCommentsTable(TableStore& display, const CommentTable& comments)
{
    display.selectTable("Comments", CommentsHeader, true);
    std::string row;
    for (int i = 1; i <= comments.count; ++i) {
        const Tcomment& c = comments[i];
        row = std::to_string(c.line);
        row += '|';
        row += std::to_string(c.lexemeCount);
        row += '|';
        row += std::to_string(c.newlines);
        row += '|';
        row += std::to_string(c.spaces);
        row += '|';
        appendShownText(row, c.text);
        display.addRow(row);
    }
}

void writeLexemesTable(TableStore& display, const LexemeStore& lexemes, const LanguageInfo& info)
{
    display.selectTable("Lexemes", std::string_view(info.lexemesHeader), false);
    std::string row;
    for (int n = 1; n <= lexemes.count; ++n) {
        const Lexeme& l = lexemes[n];
        row = std::to_string(n);
        row += '|';
        row += std::to_string(l.line);
        row += '|';
        appendShownText(row, l.text);
        row += '|';
        // A kind number without a name leaves the cell empty instead of reading past the end of
        // the names.
        if (l.kind < info.kindNames.size())
            row += info.kindNames[l.kind];
        display.addRow(row);
    }
}

void dropRedundantSemicolonMarks(LexemeStore& lexemes)
{
    for (int n = 1; n <= lexemes.count; ++n) {
        Lexeme& l = lexemes.edit(n);
        // On a semicolon a non-zero indent is the mark itself, not a depth; writeLexemeColumns
        // shows it as "X".
        if (l.text != ";" || l.indent == 0)
            continue;
        // After one of these words the semicolon ends an empty statement, so its mark stays
        // whatever follows.
        if (isOneOf(lowerCase(lexemes[n - 1].text), {"begin", "do", "repeat", "then", ";", "."}))
            continue;
        if (n + 1 > lexemes.count || isOneOf(lowerCase(lexemes[n + 1].text), {"else", "end", "until", ";"}))
            continue;
        // Reached by a semicolon between two ordinary statements: in "a; b" the mark goes, while
        // in "a; end" the test above keeps it.
        l.indent = 0;
    }
}

void writeLexemeColumns(TableStore& display, const LexemeStore& lexemes)
{
    // A negative result means there is no table to merge into, so the cells are skipped.
    if (display.selectTable("Lexemes", std::nullopt, false) < 0)
        return;
    for (int n = 1; n <= lexemes.count; ++n) {
        const Lexeme& l = lexemes[n];
        if (l.indent != 0)
            mergeColumn(display, n, 6, l.text == ";" ? std::string("X") : std::to_string(l.indent));
        if (l.pcodeLine > 0)
            mergeColumn(display, n, 8, std::to_string(l.pcodeLine) + "." + std::to_string(l.pcodeOffset));
    }
}

void writeVariablesTable(TableStore& display, const SymbolTables& symbols, const LexemeStore& lexemes)
{
    display.selectTable("Variables", VariablesHeader, true);
    std::string row;
    for (int n = 1; n <= symbols.variableCount; ++n) {
        const Variable& v = symbols.variable(n);
        // Context 0 is the main program, so this also yields a valid entry for globals, whose
        // PCode scope is then that of the whole program.
        const Tsubr& s = symbols.subroutine(v.context);
        row = v.name;
        row += '|';
        row += v.context != 0 ? "(" + std::to_string(v.context) + ") " + s.name : std::string("(0) PROGRAM");
        row += '|';
        row += std::to_string(v.index);
        row += '|';
        row += v.array ? "Array" : "-";
        row += '|';
        row += typeName(v.type);
        row += '|';
        row += refKindName(v.kind);
        row += '|';
        // The variable's scope is stored as lexeme numbers and has to be turned into source lines,
        // whereas the subroutine's firstLine and exitLine are PCode lines already.
        row += scope(lexemes.lineOf(v.scopeFirst), lexemes.lineOf(v.scopeLast));
        row += '|';
        row += scope(s.firstLine, s.exitLine);
        display.addRow(row);
    }
}

void writeSubroutinesTable(TableStore& display, const SymbolTables& symbols, const LexemeStore& lexemes,
                           const ErrorRecorder& errors)
{
    display.selectTable("Subroutines", SubroutinesHeader, true);
    std::string row;
    // Starts at 0 because entry 0 stands for the program itself; its name comes from the error
    // recorder, not from the entry.
    for (int n = 0; n <= symbols.subroutineCount; ++n) {
        const Tsubr& s = symbols.subroutine(n);
        row = std::to_string(n);
        row += '|';
        if (n == 0) {
            row += "PROGRAM|";
            row += errors.programName;
        } else {
            row += typeName(s.type);
            row += '|';
            row += s.name;
        }
        row += '|';
        row += std::to_string(s.parameterCount);
        row += ':';
        // Spaces out the signature after the count: two parameters with the signature "ab" give
        // "2: a b".
        for (char letter : s.signature) {
            row += ' ';
            row += letter;
        }
        row += '|';
        row += std::to_string(s.memory);
        row += '|';
        row += scope(lexemes.lineOf(s.firstLexeme), lexemes.lineOf(s.lastLexeme));
        row += '|';
        row += scope(s.firstLine, s.exitLine);
        row += '|';
        row += numberOrQuery(s.entryLine);
        row += '|';
        row += numberOrQuery(s.exitLine);
        display.addRow(row);
    }
}

// Reads the values from left to right as a small state machine: a value is a string character
// while inString holds, an operand while expected is above 0, and otherwise an opcode. Rows are
// appended, so the caller clears the vector between lines.
void pcodeListingRows(const machine::PCodeLine& line, int lineNumber, bool mnemonics, bool hex,
                      std::vector<std::string>& rows)
{
    std::string row = number(lineNumber, hex);
    int inRow = 0;
    bool first = true;
    int expected = 0;
    bool inString = false;
    const int n = std::min<int>(line.count, machine::MaxLineValues);
    for (int i = 1; i <= n; ++i) {
        const int32_t v = line.values[static_cast<size_t>(i)];
        std::string cell;
        if (inString) {
            // The closing zero still gets a cell of its own, "#0" in the decimal mnemonic listing
            // and "#00" in the hexadecimal one.
            if (v == 0)
                inString = false;
            if (mnemonics && v >= 32 && v <= 126)
                cell = std::string(1, machine::shownTextCharacter(v));
            else if (mnemonics)
                cell = "#" + number(v, hex);
            else
                cell = number(v, hex);
        } else if (expected > 0) {
            // Operands are taken before the range test below, so an operand such as 300 or -1 is
            // not mistaken for a bad opcode.
            --expected;
            cell = number(v, hex);
        } else if (v < 0 || v > 255) {
            cell = "?? " + number(v, hex);
        } else {
            const machine::Tpc& pc = machine::pcodes[static_cast<size_t>(v)];
            if (pc.operands == -2) {
                cell = "? " + number(v, hex);
            } else {
                cell = mnemonics ? std::string(pc.mnemonic) : number(v, hex);
                // An operand count of -1 stands for a string that runs up to a zero value.
                if (pc.operands == -1)
                    inString = true;
                else
                    expected = pc.operands;
            }
        }
        row += '|';
        row += cell;
        // Ten cells fill the ten value columns of PCodeHeader. A line of 25 values gives rows of
        // 10, 10 and 5, the later two starting with "...".
        if (++inRow == 10) {
            rows.push_back(row);
            row = "...";
            inRow = 0;
            first = false;
        }
    }
    // An empty line still gets a row with its number, while a line of exactly 10 or 20 values gets
    // no bare "..." row at the end.
    if (first || inRow > 0)
        rows.push_back(row);
    // The line ended inside an instruction: operands were still due, or a string had no closing
    // zero.
    if (expected > 0 || inString)
        rows.emplace_back(MissingArguments);
}

void writePCodeListings(TableStore& display, const machine::PCodeStore& store)
{
    static constexpr struct {
        const char* name;
        bool mnemonics;
        bool hex;
    } listings[] = {{"PCodeAD", true, false}, {"PCodeAH", true, true}, {"PCodeND", false, false}, {"PCodeNH", false, true}};
    std::vector<std::string> rows;
    for (const auto& listing : listings) {
        display.selectTable(listing.name, PCodeHeader, true);
        for (int l = 1; l <= store.last && l <= machine::MaxPCodeLines; ++l) {
            rows.clear();
            pcodeListingRows(store.lines[static_cast<size_t>(l)], l, listing.mnemonics, listing.hex, rows);
            for (const std::string& r : rows)
                display.addRow(r);
        }
    }
}

void writeUsageTable(TableStore& display, UsageTable& usage)
{
    display.selectTable("Usage", UsageHeader, true);
    // A total is written at an item marked as last, so the final item has to be marked before the
    // loop for the last category to get one.
    if (usage.count > 0 && usage[usage.count - 1].kind == UsageItem)
        usage.markLast();
    std::string pending;
    bool hasPending = false;
    long long total = 0;
    std::string row;
    for (int i = 0; i < usage.count; ++i) {
        const Texpritem& item = usage[i];
        if (item.kind == UsageHeading) {
            pending = item.name;
            hasPending = true;
            total = 0;
            continue;
        }
        if (item.count > 0) {
            // The heading waits for the first item with uses, so a category without uses leaves no
            // rows. Four empty cells put its name in the Category column.
            if (hasPending) {
                display.addRow("||||" + pending);
                hasPending = false;
            }
            row = item.name;
            row += '|';
            row += std::to_string(item.level);
            row += '|';
            row += std::to_string(item.count);
            row += '|';
            row += item.lines;
            display.addRow(row);
            total += item.count;
        }
        // Tested even when this item's own count is 0, since earlier items may have uses: counts
        // 3, 2 and 0 give "|TOTAL:|5".
        if (item.kind == UsageLastItem && total > 0)
            display.addRow("|TOTAL:|" + std::to_string(total));
    }
}

void writeEmptyTables(TableStore& display)
{
    display.selectTable("Variables", VariablesHeader, true);
    display.selectTable("Subroutines", SubroutinesHeader, true);
    // These names must match the ones in writePCodeListings, or a table from an earlier
    // compilation could stay in place.
    for (const char* name : {"PCodeAD", "PCodeAH", "PCodeND", "PCodeNH"})
        display.selectTable(name, PCodeHeader, true);
    display.selectTable("Usage", UsageHeader, true);
}

} // namespace skelmar::compiler
