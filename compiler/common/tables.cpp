/*
 * Keeps named text tables, whose rows are fields separated by "|", and a list counting how often
 * names are used. Rows go to the table that selectTable last made current, so addRow and
 * mergeCells do nothing until one has been selected. The usage list is a fixed block of records of
 * which the first count are live. Its reset lays down headings and known names, and recordUse then
 * counts against these or appends new ones.
 */
#include "tables.h"

#include "NativeTypes.h"

namespace skelmar::compiler {

namespace {

// The bar must follow the key directly, so key "1" does not match the row "12|if|". The size test
// keeps the index inside the row.
bool beginsWithKey(std::string_view row, std::string_view key)
{
    return row.size() > key.size() && row.compare(0, key.size(), key) == 0 && row[key.size()] == '|';
}

// Takes the next field off s: the text up to the next "|" (which is removed too) or all of it.
std::string_view nextField(std::string_view& s)
{
    const size_t bar = s.find('|');
    std::string_view field = s.substr(0, bar);
    s = bar == std::string_view::npos ? std::string_view{} : s.substr(bar + 1);
    return field;
}

void cut(std::string& s)
{
    if (s.size() > static_cast<size_t>(MaxRowText))
        s.resize(MaxRowText);
}

} // namespace

// An unknown name without a header leaves the current table selected. Adding a table can move the
// others in memory, so pointers from find or currentTable must not be kept across this call.
int TableStore::selectTable(std::string_view name, std::optional<std::string_view> header, bool clear)
{
    for (size_t i = 0; i < tables.size(); ++i) {
        Tdisplay& t = tables[i];
        if (t.name != name)
            continue;
        if (clear)
            t.rows.clear();
        if (header)
            t.header = *header;
        current = static_cast<int>(i);
        return current;
    }
    if (!header)
        return -1;
    tables.push_back(Tdisplay{std::string(name), std::string(*header), {}});
    current = static_cast<int>(tables.size()) - 1;
    return current;
}

void TableStore::addRow(std::string_view text)
{
    Tdisplay* t = currentTable();
    if (!t)
        return;
    t->rows.emplace_back(text.substr(0, MaxRowText));
}

void TableStore::merge(std::string& row, std::string_view cells)
{
    merged_.clear();
    std::string_view old = row;
    // Runs until both sides are used up; the shorter one yields empty fields. Row "12|if|" with
    // cells "|x" becomes "12|ifx|", the empty first cell leaving the key intact. The result is
    // built in merged_ because old is a view into row.
    while (!old.empty() || !cells.empty()) {
        merged_ += nextField(old);
        merged_ += nextField(cells);
        merged_ += '|';
    }
    cut(merged_);
    row.assign(merged_);
}

bool TableStore::mergeCells(std::string_view key, std::string_view cells, int hint)
{
    Tdisplay* t = currentTable();
    if (!t)
        return false;
    // A hint that is out of range or names a row with another key falls through to the full scan.
    if (hint >= 0 && hint < static_cast<int>(t->rows.size()) && beginsWithKey(t->rows[static_cast<size_t>(hint)], key)) {
        merge(t->rows[static_cast<size_t>(hint)], cells);
        return true;
    }
    for (std::string& row : t->rows) {
        if (beginsWithKey(row, key)) {
            merge(row, cells);
            return true;
        }
    }
    return false;
}

const Tdisplay* TableStore::find(std::string_view name) const
{
    for (const Tdisplay& t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

UsageTable::UsageTable() : items_(MaxUsage) {}

void UsageTable::add(std::string_view name, int level, uint8_t kind)
{
    if (count >= MaxUsage)
        return;
    // Records are reused after reset, which only sets count back to 0, so every field has to be
    // written here.
    Texpritem& item = items_[static_cast<size_t>(count++)];
    item.name.assign(name.substr(0, 255));
    item.level = level;
    item.count = 0;
    item.lines.clear();
    item.kind = kind;
}

void UsageTable::reset(Language language)
{
    count = 0;
    const auto& table = machine::nativeTable();
    const int natives = machine::nativeCount();
    for (int group = 1; group <= 11; ++group) {
        add(machine::nativeGroupName(group), 0, UsageHeading);
        for (int level = 1; level <= 3; ++level)
            for (int a = 0; a < natives; ++a)
                if (table[static_cast<size_t>(a)].group == group && table[static_cast<size_t>(a)].level == level)
                    add(table[static_cast<size_t>(a)].name, level, UsageItem);
        // Relies on the group having at least one command at levels 1 to 3; otherwise count - 1
        // would be the heading itself.
        items_[static_cast<size_t>(count - 1)].kind = UsageLastItem;
    }
    add("Command structures", 0, UsageHeading);
    static constexpr struct {
        const char* name;
        int level;
    } structures[] = {{"if", 1}, {"else", 1}, {"for", 1}, {"repeat", 2}, {"while", 2}, {"procedure", 2}, {"function", 3}},
      javaStructures[] = {{"if", 1}, {"else", 1}, {"for", 1}, {"while", 2}, {"do", 2}, {"switch", 2}, {"void", 2},
                          {"return", 3}};
    if (language == Language::Java)
        for (const auto& s : javaStructures)
            add(s.name, s.level, UsageItem);
    else
        for (const auto& s : structures)
            add(s.name, s.level, UsageItem);
    items_[static_cast<size_t>(count - 1)].kind = UsageLastItem;
    // Must stay the last entry, so that names appended by recordUse fall under it.
    add("Subroutine calls", 0, UsageHeading);
}

void UsageTable::recordUse(std::string_view rawName, int line)
{
    const std::string_view name = rawName == "color" ? std::string_view("colour") : rawName;
    for (int i = 0; i < count; ++i) {
        Texpritem& item = items_[static_cast<size_t>(i)];
        if (item.name == name) {
            ++item.count;
            item.lines += std::to_string(line);
            item.lines += ' ';
            return;
        }
    }
    // When full, add returns without a new record, and the lines below would overwrite the last
    // existing item.
    if (count >= MaxUsage)
        return;
    add(name, 0, UsageItem);
    Texpritem& item = items_[static_cast<size_t>(count - 1)];
    item.count = 1;
    item.lines = std::to_string(line);
    item.lines += ' ';
}

const Texpritem* UsageTable::find(std::string_view name) const
{
    for (int i = 0; i < count; ++i)
        if (items_[static_cast<size_t>(i)].name == name)
            return &items_[static_cast<size_t>(i)];
    return nullptr;
}

} // namespace skelmar::compiler
