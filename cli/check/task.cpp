/*
 * Reads a TOML task file into a Task and checks it strictly, so that a mistake is reported with
 * its line before a program is run. readTask loads the text and parseTask walks the tree, using
 * Reader to check keys, types and ranges and to fill cases, events and constructs. Reader reports
 * trouble by throwing Bad, which parseTask turns into its error text, so Reader's methods must be
 * called inside that try block. Limits for the whole task are read before the cases, which inherit
 * the cycle limit. totalPoints and isConstructName work without the Reader.
 */
#include "task.h"
#include "fileio.h"

#include "NativeTypes.h"
#include "colours.h"
#include "keynames.h"

// Header-only: the program then needs no toml++ library where it is installed.
#define TOML_HEADER_ONLY 1
// Both macros take effect only when they are defined before the include.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

namespace skelmar::check {

// The cast to unsigned char matters: tolower has undefined behaviour for the negative values that
// a plain char can have for bytes above 127.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {

// Constructs the compiler's tables do not name directly, read from the Subroutines table.
const char* const derivedConstructs[] = {"subroutine", "procedure with parameter", "function with parameter",
                                         "subroutine with parameter", "user function", "recursion"};
// Names isConstructName accepts beside the native commands and their groups. They are compared
// with a lowered name, so the entries here must be in lower case.
const char* const structureNames[] = {"if", "else", "for", "repeat", "while", "procedure", "function"};
const char* const extraGroups[] = {"command structures", "subroutine calls"};

// A problem found in the task file, at the line of the node it concerns.
struct Bad {
    int line;
    std::string message;
};

// toml++ counts lines from 1, as editors do.
int lineOf(const toml::node& n)
{
    return static_cast<int>(n.source().begin.line);
}

// Typed access to the nodes of one parsed task. Each getter returns a checked value or throws Bad
// with the node's line, so callers need no error paths. The references and pointers it returns go
// into the parsed tree and are valid only as long as that lives.
class Reader {
public:
    explicit Reader(std::string baseDir) : base(std::move(baseDir)) {}

    // Every key of `t` must be one of `allowed`: a misspelt key would otherwise be a check that
    // silently never happens.
    void onlyKeys(const toml::table& t, std::initializer_list<const char*> allowed, const std::string& where)
    {
        for (const auto& [k, v] : t) {
            const std::string key(k.str());
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
                std::string list;
                for (const char* a : allowed)
                    list += std::string(list.empty() ? "" : ", ") + a;
                throw Bad{lineOf(v), "unknown key \"" + key + "\" in " + where + " (known: " + list + ")"};
            }
        }
    }

    // The key is passed only for the wording of the error.
    std::string string(const toml::node& n, const std::string& key)
    {
        if (auto s = n.as_string())
            return s->get();
        throw Bad{lineOf(n), key + " must be a text in quotes"};
    }
    // Both ends of the range are allowed. The narrowing casts at the callers rely on this check. A
    // float such as 3.0 is refused, as TOML keeps it apart from integers.
    int64_t integer(const toml::node& n, const std::string& key, int64_t low, int64_t high)
    {
        auto i = n.as_integer();
        if (!i)
            throw Bad{lineOf(n), key + " must be a whole number"};
        if (i->get() < low || i->get() > high)
            throw Bad{lineOf(n), key + " must be from " + std::to_string(low) + " to " + std::to_string(high)};
        return i->get();
    }
    bool boolean(const toml::node& n, const std::string& key)
    {
        if (auto b = n.as_boolean())
            return b->get();
        throw Bad{lineOf(n), key + " must be true or false"};
    }
    const toml::table& table(const toml::node& n, const std::string& key)
    {
        if (auto t = n.as_table())
            return *t;
        throw Bad{lineOf(n), key + " must be a table ([" + key + "] or { ... })"};
    }
    // A table or an array of tables ([[key]]).
    std::vector<const toml::table*> tables(const toml::node& n, const std::string& key)
    {
        // One [key] table and several [[key]] tables come out as the same list, so callers need a
        // single loop. An entry of the array that is not a table is refused by table().
        std::vector<const toml::table*> out;
        if (auto t = n.as_table()) {
            out.push_back(t);
        } else if (auto a = n.as_array()) {
            for (const auto& e : *a)
                out.push_back(&table(e, key));
        } else {
            throw Bad{lineOf(n), key + " must be a table or a list of tables ([[" + key + "]])"};
        }
        return out;
    }
    // One point when the key is absent; 0 is allowed for a check that is made but not marked.
    int points(const toml::table& t)
    {
        if (auto p = t.get("points"))
            return static_cast<int>(integer(*p, "points", 0, 1000));
        return 1;
    }
    // A relative name is taken from the task file's folder, not from the current one, so a task
    // works wherever it is started. With the base tasks/loops, "../pics/a.png" becomes
    // tasks/pics/a.png. The cleaning works on the text alone and does not look at the disk.
    std::string path(const toml::node& n, const std::string& key)
    {
        const std::string p = string(n, key);
        if (p.empty())
            throw Bad{lineOf(n), key + " must name a file"};
        const std::filesystem::path fp(p);
        return fp.is_absolute() ? p : (std::filesystem::path(base) / fp).lexically_normal().string();
    }

    // Fills a case from its table. The caller has already set the line and a default name, which
    // stays when the table has none.
    void caseTable(const toml::table& t, Case& c, const Task& task)
    {
        onlyKeys(t,
                 {"name", "input", "typed", "seed", "virtual_time", "max_cycles", "points", "may_stop", "key",
                  "click", "output", "canvas"},
                 "a case");
        if (auto n = t.get("name"))
            c.name = string(*n, "name");
        if (auto n = t.get("input")) {
            auto a = n->as_array();
            if (!a)
                throw Bad{lineOf(*n), "input must be a list of lines, e.g. input = [\"3\", \"4\"]"};
            // Each line ends with the Return key: input = [3, "4"] gives "3\r4\r". Numbers may
            // stand without quotes.
            for (const auto& line : *a) {
                std::string s;
                if (auto i = line.as_integer())
                    s = std::to_string(i->get());
                else
                    s = string(line, "each line of input");
                // A break inside a line would type an extra Return and shift the answers to all
                // later questions.
                if (s.find_first_of("\r\n") != std::string::npos)
                    throw Bad{lineOf(line), "a line of input cannot hold a line break: give each line apart"};
                c.typed += s + '\r';
            }
        }
        if (auto n = t.get("typed")) {
            // Typed as a learner would: every line break is the Return key.
            for (char ch : string(*n, "typed"))
                c.typed += ch == '\n' ? '\r' : ch;
        }
        if (auto n = t.get("seed")) {
            c.seed = static_cast<uint32_t>(integer(*n, "seed", 0, 4294967295LL));
            // Needed beside the value, because 0 is a seed like the others.
            c.haveSeed = true;
        }
        if (auto n = t.get("virtual_time"))
            c.virtualTime = boolean(*n, "virtual_time");
        // The task's limit is the default, so parseTask must read it before the cases.
        c.maxCycles = task.maxCycles;
        if (auto n = t.get("max_cycles"))
            c.maxCycles = static_cast<uint64_t>(integer(*n, "max_cycles", 1, 1'000'000'000'000LL));
        if (auto n = t.get("may_stop"))
            c.mustEndNormally = !boolean(*n, "may_stop");
        c.points = points(t);
        if (auto n = t.get("key"))
            for (const toml::table* k : tables(*n, "key"))
                c.events.push_back(keyEvent(*k));
        if (auto n = t.get("click"))
            for (const toml::table* k : tables(*n, "click"))
                c.events.push_back(clickEvent(*k));
        // Stable, so events at the same time keep their order: keys before clicks, and each kind
        // as written in the file. A click at 50 ms and a key at 50 ms leave the key first.
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](const TimedEvent& a, const TimedEvent& b) { return a.atMs < b.atMs; });
        if (auto n = t.get("output"))
            output(table(*n, "output"), c.output);
        if (auto n = t.get("canvas"))
            canvas(table(*n, "canvas"), c);
    }

    // Reads what keys and clicks share: the time and the hold as well as shift, alt and ctrl.
    // Times run up to 24 hours, and an absent key leaves the event's default.
    void modifiers(const toml::table& t, TimedEvent& e)
    {
        if (auto n = t.get("at_ms"))
            e.atMs = integer(*n, "at_ms", 0, 86'400'000);
        if (auto n = t.get("hold_ms"))
            e.holdMs = integer(*n, "hold_ms", 0, 86'400'000);
        if (auto n = t.get("shift"))
            e.shift = boolean(*n, "shift");
        if (auto n = t.get("alt"))
            e.alt = boolean(*n, "alt");
        if (auto n = t.get("ctrl"))
            e.ctrl = boolean(*n, "ctrl");
    }

    // Takes the key's name without regard to case and with or without a leading backslash, then
    // tries the general lookup first and the table of backslash names second.
    TimedEvent keyEvent(const toml::table& t)
    {
        onlyKeys(t, {"at_ms", "key", "hold_ms", "shift", "alt", "ctrl"}, "a key press");
        TimedEvent e;
        e.kind = TimedEvent::Key;
        modifiers(t, e);
        const toml::node* k = t.get("key");
        if (!k)
            throw Bad{lineOf(t), "a key press needs key = \"NAME\" (a letter, a digit, or left, space, return ...)"};
        // Lowered for the search only; the error below quotes the name as it was written.
        std::string name = lower(string(*k, "key"));
        if (!name.empty() && name[0] == '\\')
            name.erase(0, 1);
        if (!machine::lookupKeyName(name, e.code)) {
            const std::string withSlash = "\\" + name;
            const auto found = std::find_if(machine::keyNames.begin(), machine::keyNames.end(),
                                            [&](const machine::KeyName& n) { return withSlash == n.name; });
            // A table entry with code 0 is treated as not found, since there would be no key to
            // press.
            if (found == machine::keyNames.end() || found->code == 0)
                throw Bad{lineOf(*k), "no key is named \"" + string(*k, "key") + "\""};
            e.code = found->code;
        }
        return e;
    }

    TimedEvent clickEvent(const toml::table& t)
    {
        onlyKeys(t, {"at_ms", "x", "y", "button", "hold_ms", "shift", "alt", "ctrl"}, "a mouse click");
        TimedEvent e;
        e.kind = TimedEvent::Click;
        modifiers(t, e);
        const toml::node* x = t.get("x");
        const toml::node* y = t.get("y");
        if (!x || !y)
            throw Bad{lineOf(t), "a mouse click needs x and y (canvas coordinates)"};
        // Negative coordinates are allowed, as a canvas need not start at 0.
        e.x = static_cast<int>(integer(*x, "x", -1'000'000, 1'000'000));
        e.y = static_cast<int>(integer(*y, "y", -1'000'000, 1'000'000));
        // The button when none is named.
        e.code = machine::LeftButton;
        if (auto b = t.get("button")) {
            const std::string s = lower(string(*b, "button"));
            if (s == "left")
                e.code = machine::LeftButton;
            else if (s == "right")
                e.code = machine::RightButton;
            else if (s == "middle")
                e.code = machine::MiddleButton;
            else
                throw Bad{lineOf(*b), "button must be \"left\", \"right\" or \"middle\""};
        }
        return e;
    }

    // The expected text comes from the task itself or from a file. It is read now, so a missing
    // file is an error of the task and not a failed check for each learner.
    void output(const toml::table& t, OutputCheck& o)
    {
        onlyKeys(t, {"expect", "file", "ignore_trailing_spaces", "ignore_case", "ignore_blank_lines", "points"},
                 "[case.output]");
        o.present = true;
        const toml::node* e = t.get("expect");
        const toml::node* f = t.get("file");
        // Equal when both keys are given or neither is; exactly one must be there.
        if ((e != nullptr) == (f != nullptr))
            throw Bad{lineOf(t), "[case.output] needs either expect = \"...\" or file = \"...\""};
        if (e) {
            o.expected = string(*e, "expect");
        } else {
            const std::string p = path(*f, "file");
            std::string error;
            if (!fileio::readFile(p, o.expected, error))
                throw Bad{lineOf(*f), "the expected output " + p + " cannot be read: " + error};
        }
        if (auto n = t.get("ignore_trailing_spaces"))
            o.ignoreTrailingSpaces = boolean(*n, "ignore_trailing_spaces");
        if (auto n = t.get("ignore_case"))
            o.ignoreCase = boolean(*n, "ignore_case");
        if (auto n = t.get("ignore_blank_lines"))
            o.ignoreBlankLines = boolean(*n, "ignore_blank_lines");
        o.points = points(t);
    }

    // A case may ask for a whole picture, for amounts of single colours, or for both, but an empty
    // canvas table is refused.
    void canvas(const toml::table& t, Case& c)
    {
        onlyKeys(t, {"expect", "tolerance", "points", "colour", "color"}, "[case.canvas]");
        if (auto e = t.get("expect")) {
            c.picture.present = true;
            c.picture.path = path(*e, "expect");
            std::error_code ec;
            // Only its presence is checked here and the path is kept; the picture is not opened at
            // this point.
            if (!std::filesystem::is_regular_file(c.picture.path, ec))
                throw Bad{lineOf(*e), "the expected picture " + c.picture.path + " cannot be read"};
            if (auto n = t.get("tolerance"))
                c.picture.tolerance = integer(*n, "tolerance", 0, 100'000'000);
            c.picture.points = points(t);
        } else if (t.get("tolerance")) {
            // Without a picture the tolerance would have no effect, so it is refused rather than
            // ignored.
            throw Bad{lineOf(*t.get("tolerance")), "tolerance needs an expected picture: expect = \"FILE.png\""};
        }
        // Both spellings are read, and entries of both are kept when a case mixes them.
        for (const char* key : {"colour", "color"})
            if (auto n = t.get(key))
                for (const toml::table* k : tables(*n, key))
                    c.colours.push_back(colour(*k));
        if (!c.picture.present && c.colours.empty())
            throw Bad{lineOf(t), "[case.canvas] needs expect = \"FILE.png\" or [[case.canvas.colour]]"};
    }

    // Accepts a number, "#RRGGBB" or the name of a turtle colour, and reduces each to 24 bits of
    // RGB. 0xFF0000 and "#ff0000" both give 16711680 and the name "#ff0000".
    ColourCheck colour(const toml::table& t)
    {
        onlyKeys(t, {"colour", "color", "at_least", "points"}, "[[case.canvas.colour]]");
        ColourCheck c;
        const toml::node* n = t.get("colour") ? t.get("colour") : t.get("color");
        if (!n)
            throw Bad{lineOf(t), "[[case.canvas.colour]] needs colour = \"red\" (a turtle colour or \"#RRGGBB\")"};
        if (n->as_integer()) {
            c.rgb = static_cast<uint32_t>(integer(*n, "colour", 0, 0xFFFFFF));
            c.name = "#" + hex(c.rgb);
        } else {
            c.name = string(*n, "colour");
            if (!c.name.empty() && c.name[0] == '#') {
                // Seven characters are the # and six digits. After this test stoul can neither
                // throw nor stop early.
                if (c.name.size() != 7 || c.name.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                    throw Bad{lineOf(*n), "a colour as \"#RRGGBB\" takes six hexadecimal digits"};
                c.rgb = static_cast<uint32_t>(std::stoul(c.name.substr(1), nullptr, 16));
            } else {
                const int code = machine::findColour(c.name);
                // Codes below 1 mean not found, and the test also keeps the index into the table
                // from going negative.
                if (code < 1)
                    throw Bad{lineOf(*n), "no turtle colour is named \"" + c.name + "\""};
                // The mask keeps the low 24 bits, the same form as the other two ways of writing a
                // colour.
                c.rgb = static_cast<uint32_t>(machine::colourTable()[static_cast<size_t>(code)].rgb) & 0xFFFFFF;
            }
        }
        if (auto a = t.get("at_least"))
            c.atLeast = integer(*a, "at_least", 1, 100'000'000);
        c.points = points(t);
        return c;
    }

    // Reads the require or the forbid list; both go into task.constructs and differ in the
    // required flag. An entry is a plain name, or a table when it carries its own points.
    void constructs(const toml::node& n, bool required, Task& task)
    {
        const char* key = required ? "require" : "forbid";
        auto a = n.as_array();
        if (!a)
            throw Bad{lineOf(n), std::string(key) + " must be a list, e.g. " + key + " = [\"for\", \"recursion\"]"};
        for (const auto& e : *a) {
            Construct c;
            c.required = required;
            c.line = lineOf(e);
            if (auto t = e.as_table()) {
                onlyKeys(*t, {"construct", "points"}, std::string("an entry of ") + key);
                const toml::node* name = t->get("construct");
                if (!name)
                    throw Bad{c.line, "an entry of " + std::string(key) + " needs construct = \"NAME\""};
                c.name = string(*name, "construct");
                c.points = points(*t);
            } else {
                c.name = string(e, std::string("each entry of ") + key);
            }
            // Checked now because a misspelt name in a forbid list would match nothing and the
            // check would pass for everyone.
            if (!isConstructName(c.name))
                throw Bad{c.line, "no construct is named \"" + c.name + "\" (" + constructNamesHelp() + ")"};
            task.constructs.push_back(c);
        }
    }

    // The mask limits the value to six digits, so they and the closing zero fit in the eight
    // bytes.
    static std::string hex(uint32_t v)
    {
        char b[8];
        std::snprintf(b, sizeof b, "%06x", v & 0xFFFFFF);
        return b;
    }

private:
    std::string base;
};

} // namespace

// Adds the points of each check. A case's own points count only when it checks neither output nor
// canvas: a case with output 2 and two colours of 1 gives 4, one without checks worth 3 gives 3,
// and a construct of 1 brings the total to 8.
int Task::totalPoints() const
{
    int total = 0;
    for (const Case& c : cases) {
        if (c.output.present)
            total += c.output.points;
        if (c.picture.present)
            total += c.picture.points;
        for (const ColourCheck& k : c.colours)
            total += k.points;
        if (!c.output.present && !c.needsCanvas())
            total += c.points;
    }
    for (const Construct& c : constructs)
        total += c.points;
    return total;
}

// True for a name from the lists above, a group of the Usage table or a native command, in upper
// or lower case.
bool isConstructName(const std::string& name)
{
    const std::string n = lower(name);
    if (n.empty())
        return false;
    for (const char* d : derivedConstructs)
        if (n == d)
            return true;
    for (const char* s : structureNames)
        if (n == s)
            return true;
    for (const char* g : extraGroups)
        if (n == g)
            return true;
    // The native groups are numbered from 1 to 11; their names are lowered to match n.
    for (int g = 1; g <= 11; ++g)
        if (n == lower(machine::nativeGroupName(g)))
            return true;
    return machine::findNative(n) >= 0;
}

// Used in the error for an unknown construct. The names are written out by hand, so a change to
// the lists above needs the same change here.
std::string constructNamesHelp()
{
    return "a native command such as forward, a structure (if, else, for, repeat, while, procedure, function), "
           "a group of the Usage table such as \"String operations\", or subroutine, procedure with parameter, "
           "function with parameter, subroutine with parameter, user function, recursion";
}

// On false the task may be partly filled, so callers must look at the result before they use it.
// The path is not opened here: it names the file in errors and gives the folder for relative
// names.
bool parseTask(const std::string& text, const std::string& path, Task& task, std::string& error)
{
    task = Task{};
    task.path = path;
    const std::string base = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder, and its files are then looked for in the current one.
    Reader r(base.empty() ? "." : base);
    try {
        const toml::table root = toml::parse(text, path);
        r.onlyKeys(root, {"title", "max_cycles", "wall_seconds", "memory_mb", "case", "require", "forbid"},
                   "the task");
        const toml::node* title = root.get("title");
        if (!title)
            throw Bad{1, "the task needs a title = \"...\""};
        task.title = r.string(*title, "title");
        if (auto n = root.get("max_cycles"))
            task.maxCycles = static_cast<uint64_t>(r.integer(*n, "max_cycles", 1, 1'000'000'000'000LL));
        if (auto n = root.get("wall_seconds")) {
            // A float allows fractions such as 0.5; a whole number must be at least 1.
            if (auto f = n->as_floating_point())
                task.wallSeconds = f->get();
            else
                task.wallSeconds = static_cast<double>(r.integer(*n, "wall_seconds", 1, 3600));
            // Written as a negated range so that nan, which TOML allows and which fails every
            // comparison, is refused too.
            if (!(task.wallSeconds > 0 && task.wallSeconds <= 3600))
                throw Bad{lineOf(*n), "wall_seconds must be above 0 and at most 3600"};
        }
        if (auto n = root.get("memory_mb"))
            task.memoryMb = r.integer(*n, "memory_mb", 64, 65536);
        const toml::node* cases = root.get("case");
        if (!cases)
            throw Bad{1, "the task needs at least one [[case]]"};
        for (const toml::table* t : r.tables(*cases, "case")) {
            Case c;
            c.line = lineOf(*t);
            // Numbered from 1 in file order, and replaced when the table has a name.
            c.name = "case " + std::to_string(task.cases.size() + 1);
            r.caseTable(*t, c, task);
            task.cases.push_back(std::move(c));
        }
        // Compared after all cases are read, so defaults count as well: a first case named "case
        // 2" clashes with an unnamed second one.
        std::set<std::string> names;
        for (const Case& c : task.cases)
            if (!names.insert(c.name).second)
                throw Bad{c.line, "two cases are named \"" + c.name + "\""};
        if (auto n = root.get("require"))
            r.constructs(*n, true, task);
        if (auto n = root.get("forbid"))
            r.constructs(*n, false, task);
    } catch (const toml::parse_error& e) {
        // Syntax errors and errors of content get the same form, path:line: message, which many
        // editors can jump to.
        error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return false;
    } catch (const Bad& b) {
        error = path + ":" + std::to_string(b.line) + ": " + b.message;
        return false;
    }
    return true;
}

// The regular file test comes first, so a folder or a pipe is refused without an attempt to read
// it.
bool readTask(const std::string& path, Task& task, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a task file that can be read";
        return false;
    }
    std::string text, reason;
    if (!fileio::readFile(path, text, reason)) {
        error = path + ": cannot be read: " + reason;
        return false;
    }
    return parseTask(text, path, task, error);
}

} // namespace skelmar::check
