#pragma once
// The table store that holds the named analysis tables, and the usage table that counts how
// often each native command, control structure and subroutine is used.
//
// How a front end uses it: through Compilation it records a use with recordUse(name, line) at
// each `if`, `else`, `for`, `repeat`, `while` and each call, and merges its parse trace and
// structure states into the "Lexemes" table (Compilation::mergeLexemeCell, parseTrace,
// parseNote). The driver resets the usage table and writes every table (analysis.h).

#include "language.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::compiler {

constexpr int MaxRowText = 200;
constexpr int MaxUsage = 1000;

struct Tdisplay {
    std::string name;
    std::string header; // column names separated by "|"
    std::vector<std::string> rows;
};

class TableStore {
public:
    std::vector<Tdisplay> tables;
    int current = -1;

    // Finds a table by name and makes it current (clearing its rows, replacing its header when one
    // is given); an unknown name with a header makes a new table; without one it returns -1.
    int selectTable(std::string_view name, std::optional<std::string_view> header, bool clear);
    void addRow(std::string_view text);
    // Appends each field of cells to the field at the same position of the first row that begins
    // with key + "|". `hint` names the row expected to match (the caller guarantees that no
    // earlier row can begin with the key); it is only a shortcut.
    bool mergeCells(std::string_view key, std::string_view cells, int hint = -1);

    const Tdisplay* find(std::string_view name) const;
    Tdisplay* currentTable() { return current >= 0 ? &tables[static_cast<size_t>(current)] : nullptr; }

private:
    std::string merged_; // reused by mergeCells
    void merge(std::string& row, std::string_view cells);
};

enum UsageKind : uint8_t { UsageHeading = 0, UsageItem = 1, UsageLastItem = 2 };

struct Texpritem {
    std::string name;
    int32_t level = 0;
    int32_t count = 0;
    std::string lines; // each line number followed by a space
    uint8_t kind = UsageItem;
};

class UsageTable {
public:
    UsageTable();
    int count = 0;
    const Texpritem& operator[](int i) const { return items_[static_cast<size_t>(i)]; } // 0-based

    // The headings and items of the native groups, the command structures and the heading of the
    // subroutine calls, all counts 0. Java names its command structures its own way.
    void reset(Language language = Language::Pascal);
    // Counts a use ("color" counts as "colour"); an unknown name is a new item, a user subroutine.
    void recordUse(std::string_view name, int line);
    // Closes the last category (the subroutine calls) before the table is written.
    void markLast()
    {
        if (count > 0)
            items_[static_cast<size_t>(count - 1)].kind = UsageLastItem;
    }
    // The record of a name, or nullptr.
    const Texpritem* find(std::string_view name) const;

private:
    std::vector<Texpritem> items_; // MaxUsage
    void add(std::string_view name, int level, uint8_t kind);
};

} // namespace skelmar::compiler
