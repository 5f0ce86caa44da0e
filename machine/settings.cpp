/*
 * Maps setting names in text to members of a Settings struct, through one table of rows that hold
 * a key, a form and a pointer to the member concerned. assignSetting finds the row for a key,
 * checks the value by the row's form and writes through the member pointer, while choiceWord goes
 * the other way, from a stored choice to its word. Key and word matching ignores case. The table
 * is the only shared state and is constant once built, so a new setting of an existing form
 * usually needs just one more row.
 */
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace skelmar::machine {

namespace {

// A word's position here is the number kept in the settings, so reordering or inserting words
// changes what existing values mean.
constexpr const char* commentWords[] = {"OriginalComments", "AutoComments", "NoComments", "StripComments"};
constexpr const char* traceWords[] = {"EvStack3", "Height", "Watch"};
// These must stay plain decimal numbers, because assignSetting passes the chosen word to
// std::stoi.
constexpr const char* canvasWords[] = {"500", "1000", "2000"};
constexpr const char* directoryWords[] = {"Independent", "Linked", "Flexible"};

using S = Settings;
using F = SettingForm;

// A row with written set to false is still found by findSetting and can be assigned like the
// others.
SettingInfo flag(const char* key, bool S::*m, bool written = true)
{
    SettingInfo i{key, nullptr, F::Flag};
    i.flag = m;
    i.written = written;
    return i;
}
// Both keys share one bool, which is true when the first word holds and false when the second
// does.
SettingInfo pair(const char* first, const char* second, bool S::*m)
{
    SettingInfo i{first, second, F::Pair};
    i.flag = m;
    return i;
}
SettingInfo number(const char* key, int S::*m)
{
    SettingInfo i{key, nullptr, F::Number};
    i.number = m;
    return i;
}
// The prefix goes into key2 and must not be null, since findSetting reads its first character. An
// empty prefix lets the choice words themselves serve as keys. The row only views the words, so
// they must outlive the table.
SettingInfo choice(const char* key, const char* prefix, int S::*m, std::span<const char* const> words)
{
    SettingInfo i{key, prefix, F::Choice};
    i.number = m;
    i.choices = words;
    return i;
}
SettingInfo font(const char* key, FontSetting S::*m)
{
    SettingInfo i{key, nullptr, F::Font};
    i.font = m;
    return i;
}

const std::vector<SettingInfo>& table()
{
    // Built on the first call and not changed afterwards, so the pointers and spans handed out
    // from it stay valid.
    static const std::vector<SettingInfo> rows = {
        flag("PrintingButtons", &S::printingButtons),
        flag("PrintToCSV", &S::printToCSV),
        choice("CommentMode", "", &S::commentMode, commentWords),
        flag("RetainSpacing", &S::retainSpacing),
        flag("UpperCaseStructure", &S::upperCaseStructure),
        flag("LowerCaseOther", &S::lowerCaseOther),
        flag("WordwrapAutoformat", &S::wordwrapAutoformat),
        number("RightMargin", &S::rightMargin),
        flag("IndentWordwrap", &S::indentWordwrap),
        number("LeftIndent", &S::leftIndent),
        flag("WrapComments", &S::wrapComments),
        pair("IntegratedCanvas", "DetachedCanvas", &S::integratedCanvas),
        pair("NarrowEditor", "WideEditor", &S::narrowEditor),
        flag("DefaultProgramFont", &S::defaultProgramFont),
        font("ProgramFont", &S::programFont),
        flag("DefaultConsoleFont", &S::defaultConsoleFont),
        font("ConsoleFont", &S::consoleFont),
        flag("DefaultOutputFont", &S::defaultOutputFont),
        font("OutputFont", &S::outputFont),
        pair("TabsAtTop", "TabsAtBottom", &S::tabsAtTop),
        pair("PowerMenu", "SimpleMenu", &S::powerMenu),
        flag("LanguageMenu", &S::languageMenu),
        flag("DisablePower", &S::disablePower),
        flag("OutputTab", &S::outputTab),
        flag("QuickHelp1Tab", &S::quickHelp1Tab),
        flag("QuickHelp2Tab", &S::quickHelp2Tab),
        flag("UsageTab", &S::usageTab),
        flag("CommentsTab", &S::commentsTab),
        flag("SyntaxTab", &S::syntaxTab),
        flag("VarsSubsTab", &S::varsSubsTab),
        flag("PCodeTab", &S::pcodeTab),
        flag("MemoryTab", &S::memoryTab),
        flag("OutputWordwrap", &S::outputWordwrap),
        flag("PCodeAssembler", &S::pcodeAssembler),
        flag("PCodeHex", &S::pcodeHex),
        flag("ShowMemStack", &S::showMemStack),
        flag("ShowMemHeap", &S::showMemHeap),
        flag("ShowMemVars", &S::showMemVars),
        flag("DefaultKeyBuffer", &S::defaultKeyBuffer),
        flag("TurtleGlobals", &S::turtleGlobals),
        flag("InitializeLocals", &S::initializeLocals),
        flag("ReferenceParams", &S::referenceParams, false),
        flag("ReturnStack", &S::returnStack, false),
        flag("MemoryControlStack", &S::memoryControlStack, false),
        flag("SubroutineRegister", &S::subroutineRegister, false),
        flag("BlankCanvas", &S::blankCanvas, false),
        flag("ShowCanvas", &S::showCanvas),
        flag("ShowOutput", &S::showOutput),
        flag("TraceOnRun", &S::traceOnRun),
        flag("AutoDelStrings", &S::autoDelStrings),
        flag("PreventCollision", &S::preventCollision),
        flag("CheckArrays", &S::checkArrays),
        number("MaxNoupdate", &S::maxNoupdate),
        choice("TraceDisplay", "TraceDisplay:", &S::traceDisplay, traceWords),
        number("StackSize", &S::stackSize),
        number("TraceMemory", &S::traceMemory),
        choice("StartCanv", "StartCanv:", &S::startCanv, canvasWords),
        flag("AutoCompile", &S::autoCompile),
        flag("AutoRun", &S::autoRun),
        flag("AutoFormat", &S::autoFormat),
        flag("AutoPCode", &S::autoPCode),
        choice("Directories", "Directories:", &S::directories, directoryWords),
        flag("ExamplesLanguageSwitch", &S::examplesLanguageSwitch),
        flag("HelpExamplesFromFiles", &S::helpExamplesFromFiles),
    };
    return rows;
}

std::string upper(std::string s)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// StartCanv stores its number; the other choices store the word's index.
bool storesNumber(const SettingInfo& info) { return info.number == &S::startCanv; }

} // namespace

std::span<const SettingInfo> settingTable() { return table(); }

// Searches the rows in order and returns the first match, or null for an unknown key. The pointer
// refers to the static table, so the caller does not own it.
const SettingInfo* findSetting(const std::string& key)
{
    const std::string k = upper(key);
    for (const SettingInfo& i : table()) {
        if (upper(i.key) == k || (i.form == F::Pair && upper(i.key2) == k))
            return &i;
        // The comment mode is written as its word alone, so each word names the setting too.
        if (i.form == F::Choice && i.key2[0] == 0)
            for (const char* w : i.choices)
                if (upper(w) == k)
                    return &i;
    }
    return nullptr;
}

// The row must have its number member set, as Number and Choice rows do. An index outside the word
// list gives an empty string.
std::string choiceWord(const SettingInfo& info, const Settings& s)
{
    const int v = s.*info.number;
    if (storesNumber(info))
        return std::to_string(v);
    if (v >= 0 && v < static_cast<int>(info.choices.size()))
        return info.choices[v];
    return {};
}

// Accepts only the one normal spelling of an int: "0" and "-5" pass, while "", "-", "-0", "007",
// "+5" and " 5" fail. value is written only on success.
bool isCleanNumber(const std::string& text, int& value)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    // At most ten digits are let through, enough for any int and few enough that the long long sum
    // below cannot overflow.
    if (i >= text.size() || text.size() - i > 10)
        return false;
    if (text[i] == '0' && (text.size() - i > 1 || negative))
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        v = v * 10 + (text[i] - '0');
    }
    if (negative)
        v = -v;
    // Ten digits can still exceed an int: "2147483648" is refused here, but "-2147483648" passes.
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Returns an empty string on success, otherwise a message for the user. Each check comes before
// the write, so a refused value leaves the settings as they were.
std::string assignSetting(Settings& s, const std::string& key, const std::string& value)
{
    const SettingInfo* info = findSetting(key);
    if (!info)
        return "unknown setting \"" + key + "\"";
    // The upper-case copy is for comparing with words; numbers and fonts are read from value
    // itself, so a font name keeps its case.
    const std::string v = upper(value);
    switch (info->form) {
    case F::Flag:
    case F::Pair: {
        bool b;
        if (v == "+" || v == "TRUE")
            b = true;
        else if (v == "-" || v == "FALSE")
            b = false;
        else
            return "setting " + std::string(info->key) + " takes +, -, true or false";
        // Naming a pair by its second word means the opposite of its first.
        if (info->form == F::Pair && upper(key) == upper(info->key2))
            b = !b;
        // For example, DetachedCanvas=+ gives true, is inverted, and stores false in
        // integratedCanvas.
        s.*info->flag = b;
        return {};
    }
    case F::Number: {
        int n;
        // Tested before the number check, which would refuse the word.
        if (info->number == &S::maxNoupdate && v == "UNLIMITED") {
            s.maxNoupdate = UnlimitedNoupdate;
            return {};
        }
        if (!isCleanNumber(value, n))
            return "setting " + std::string(info->key) + " takes a whole number";
        // The limits are inclusive, and are tested before the store so that 79 or 20001 never
        // reaches the settings.
        if (info->number == &S::stackSize && (n < 80 || n > 20000))
            return "setting StackSize takes a number from 80 to 20000";
        if (info->number == &S::traceMemory && (n < 1 || n > MaxTraceMemory))
            return "setting TraceMemory takes a number of megabytes from 1 to 16384";
        static_assert(MaxTraceMemory == 16384, "the message names the largest");
        s.*info->number = n;
        return {};
    }
    case F::Choice:
        for (size_t i = 0; i < info->choices.size(); ++i) {
            // OriginalComments=+ and the like select that word.
            if (upper(info->choices[i]) == upper(key) && (v == "+" || v == "TRUE")) {
                // The key can equal a word only where findSetting accepts words as keys, so the
                // index is the right thing to store: NoComments=+ stores 2.
                s.*info->number = static_cast<int>(i);
                return {};
            }
            if (upper(info->choices[i]) == v) {
                // StartCanv=1000 stores 1000, whereas Directories=Linked stores 1, its place in
                // the list.
                s.*info->number = storesNumber(*info) ? std::stoi(info->choices[i]) : static_cast<int>(i);
                return {};
            }
        }
        {
            std::string words;
            for (const char* w : info->choices)
                words += (words.empty() ? "" : ", ") + std::string(w);
            return "setting " + std::string(info->key) + " takes one of " + words;
        }
    case F::Font: {
        // Only the first comma separates, so "12,Mono, Bold" gives size 12 and the name "Mono,
        // Bold". A size of zero or less is refused.
        const auto comma = value.find(',');
        int size;
        if (comma == std::string::npos || !isCleanNumber(value.substr(0, comma), size) || size <= 0)
            return "setting " + std::string(info->key) + " takes size,name";
        (s.*info->font).size = size;
        (s.*info->font).name = value.substr(comma + 1);
        return {};
    }
    }
    return "unknown setting \"" + key + "\"";
}

} // namespace skelmar::machine
