/*
 * Turns a Settings object into the text of an options file and back. Both directions walk
 * machine::settingTable(), so a row's form decides how its line is written and how it is matched
 * again. Reading packs each line into capitals without spaces, tries it for a language, then
 * offers it to every Matcher, which writes straight into the caller's Settings. readOptionsFile
 * applies the power policy last, so that it overrides what the text set. Fonts go one way only:
 * they are written, but reading them changes nothing.
 */
#include "optionsfile.h"

#include "files.h"
#include "languages.h"


#include <cstring>
#include <vector>

namespace skelmar::environment {

using machine::SettingForm;
using machine::SettingInfo;
using machine::Settings;

namespace {

// The headings that group the file by menu, each written just before the setting it names.
struct Heading {
    // Must be the key of a row that is written: optionsText passes over the others before it looks
    // for a heading, so a heading tied to one of them would not appear.
    const char* before;
    const char* text;
    bool blankLine; // an empty line separates it from the group above
};
constexpr Heading headings[] = {
    {"PrintingButtons", "{FILE MENU SETTINGS}", true},
    {"CommentMode", "{EDIT MENU SETTINGS - autoformat options}", true},
    {"IntegratedCanvas", "{VIEW MENU SETTINGS}", true},
    {"OutputTab", "{TABS MENU SETTINGS}", true},
    {"OutputWordwrap", "{Tab Checkbox Settings}", true},
    {"DefaultKeyBuffer", "{COMPILE MENU SETTINGS}", false},
    {"ShowCanvas", "{RUN MENU SETTINGS}", true},
    {"MaxNoupdate", "{Run Options}", true},
    {"StartCanv", "{OPTIONS MENU SETTINGS}", true},
    {"ExamplesLanguageSwitch", "{HELP MENU SETTINGS}", false},
};

// Anything above this is written as "unlimited".
constexpr int largestWrittenNoupdate = 10000000;

const Heading* headingBefore(const char* key)
{
    for (const Heading& h : headings)
        if (std::strcmp(h.before, key) == 0)
            return &h;
    return nullptr;
}

// Each font is governed by the flag named "Default" + its key ("DefaultProgramFont").
const SettingInfo* defaultFlagOf(const SettingInfo& font)
{
    return machine::findSetting(std::string("Default") + font.key);
}

// The prefix alone does not settle it, since DefaultKeyBuffer has it too; what follows must be the
// key of a row of font form, as ProgramFont is for DefaultProgramFont.
bool isFontDefaultFlag(const SettingInfo& info)
{
    constexpr std::string_view prefix = "Default";
    const std::string_view key = info.key;
    if (key.substr(0, prefix.size()) != prefix)
        return false;
    const SettingInfo* font = machine::findSetting(std::string(key.substr(prefix.size())));
    return font && font->form == SettingForm::Font;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool contains(const std::string& line, const std::string& word) { return line.find(word) != std::string::npos; }

// A line as the tests see it: trimmed, without spaces, in capitals; empty when it is to be ignored.
std::string normalised(std::string_view line)
{
    size_t first = 0, last = line.size();
    while (first < last && isBlank(line[first]))
        ++first;
    while (last > first && isBlank(line[last - 1]))
        --last;
    line = line.substr(first, last - first);
    if (line.empty() || line.front() == '{')
        return {};
    std::string packed;
    // Only spaces are taken out: " Show Canvas + " becomes SHOWCANVAS+, while a tab inside the
    // line stays and keeps a key split by it from matching.
    for (char c : line)
        if (c != ' ')
            packed += c;
    return upper(packed);
}

// Works on the packed line, where "Skelmar Pascal settings" has become SKELMARPASCALSETTINGS. A
// line that names none of the four leaves the language alone.
void readLanguage(const std::string& line, Settings& s)
{
    if (contains(line, "SKELMARPASCAL"))
        s.language = Pascal;
    else if (contains(line, "SKELMARJAVA"))
        s.language = Java;
    else if (contains(line, "SKELMARBASIC"))
        s.language = Basic;
    else if (contains(line, "SKELMARPYTHON"))
        s.language = Python;
}

// A table row in the form the reader compares with: keys and choice words in capitals.
struct Matcher {
    const SettingInfo* info;
    std::string key;                // a number's key with its colon
    std::string key2;               // second word of a pair
    std::vector<std::string> words; // a choice's words with their prefix
    bool ignored;                   // fonts and their Default... flags are never restored
};

const std::vector<Matcher>& matchers()
{
    static const std::vector<Matcher> rows = [] {
        std::vector<Matcher> out;
        for (const SettingInfo& info : machine::settingTable()) {
            Matcher m{&info, upper(info.key), {}, {}, false};
            if (info.form == SettingForm::Number)
                m.key += ':';
            if (info.form == SettingForm::Pair)
                m.key2 = upper(info.key2);
            // For a choice, key2 is the prefix that optionsText puts before the word, so both
            // sides must join them the same way.
            for (const char* word : info.choices)
                m.words.push_back(upper(std::string(info.key2) + word));
            m.ignored = info.form == SettingForm::Font || (info.form == SettingForm::Flag && isFontDefaultFlag(info));
            out.push_back(std::move(m));
        }
        return out;
    }();
    return rows;
}

void readSetting(const std::string& line, const Matcher& m, Settings& s)
{
    if (m.ignored)
        return;
    const SettingInfo& info = *m.info;
    switch (info.form) {
    case SettingForm::Flag:
        // The line must be exactly one character longer than the key, which keeps a key from
        // matching inside a longer line: SHOWCANVAS+ has 11 characters against 10. A final minus
        // clears the flag and any other ending sets it.
        if (line.size() == m.key.size() + 1 && contains(line, m.key))
            s.*info.flag = line.back() != '-';
        return;
    case SettingForm::Pair:
        if (contains(line, m.key))
            s.*info.flag = true;
        else if (contains(line, m.key2))
            s.*info.flag = false;
        return;
    case SettingForm::Choice:
        // There is no break, so when several words occur in the line, the last one in table order
        // stands.
        for (size_t i = 0; i < m.words.size(); ++i)
            if (contains(line, m.words[i]))
                machine::assignSetting(s, info.key, info.choices[i]);
        return;
    case SettingForm::Number: {
        if (contains(line, m.key)) {
            // From MAXNOUPDATE:3000000 this takes 3000000. The number in n serves only the check;
            // assignSetting is given the text.
            const std::string value = line.substr(line.find(':') + 1);
            int n;
            // assignSetting keeps the range every source of settings shares (the memory stack size).
            if (machine::isCleanNumber(value, n))
                machine::assignSetting(s, info.key, value);
        }
        // The word is no number, so the branch above leaves it and it is turned into
        // UnlimitedNoupdate here.
        if (info.number == &Settings::maxNoupdate && contains(line, "MAXNOUPDATE:UNLIMITED"))
            s.maxNoupdate = machine::UnlimitedNoupdate;
        return;
    }
    case SettingForm::Font:
        return;
    }
}

} // namespace

std::string optionsText(const Settings& s)
{
    std::string text;
    auto line = [&text](const std::string& l) { text += l + "\r\n"; };

    line(std::string(languageRow(s.language).dialect) + " settings");
    for (const SettingInfo& info : machine::settingTable()) {
        if (!info.written)
            continue;
        if (const Heading* h = headingBefore(info.key)) {
            if (h->blankLine)
                line("");
            line(h->text);
        }
        const std::string key = info.key;
        switch (info.form) {
        case SettingForm::Flag:
            line(key + (s.*info.flag ? "+" : "-"));
            break;
        case SettingForm::Pair:
            line(s.*info.flag ? key : std::string(info.key2));
            break;
        case SettingForm::Choice:
            line(std::string(info.key2) + machine::choiceWord(info, s));
            break;
        case SettingForm::Number: {
            const int n = s.*info.number;
            // 10000000 is still written in digits; 10000001 becomes the word, and reading that
            // gives UnlimitedNoupdate, not the number it came from.
            if (info.number == &Settings::maxNoupdate && n > largestWrittenNoupdate)
                line(key + ":unlimited");
            else
                line(key + ":" + std::to_string(n));
            break;
        }
        case SettingForm::Font: {
            const SettingInfo* flag = defaultFlagOf(info);
            // A font's line appears only while its Default flag is off; with no such flag in the
            // table nothing is written.
            if (flag && !(s.*flag->flag)) {
                const machine::FontSetting& f = s.*info.font;
                line(key + ":" + std::to_string(f.size) + "," + f.name);
            }
            break;
        }
        }
    }
    line("");
    return text;
}

int readOptionsText(std::string_view text, Settings& s)
{
    int recognised = 0;
    for (const std::string& raw : splitLines(text)) {
        const std::string line = normalised(raw);
        if (line.empty())
            continue;
        readLanguage(line, s);
        bool known = contains(line, "SKELMAR");
        for (const Matcher& m : matchers()) {
            readSetting(line, m, s);
            // Counts by key alone, so a font line or a number that was refused still counts. A
            // line adds at most one, however many rows match it.
            known = known || contains(line, m.key) || (!m.key2.empty() && contains(line, m.key2));
        }
        recognised += known ? 1 : 0;
    }
    return recognised;
}

// Relies on powerMenu already holding its final value, so it has to run after the text is applied.
// Fields not listed, such as language, keep what they have.
void applyPowerPolicy(Settings& s)
{
    if (s.powerMenu)
        return;
    s.printingButtons = false;
    s.printToCSV = false;
    s.narrowEditor = true;
    s.outputTab = true;
    s.quickHelp1Tab = true;
    s.quickHelp2Tab = true;
    s.usageTab = false;
    s.commentsTab = false;
    s.syntaxTab = false;
    s.varsSubsTab = false;
    s.pcodeTab = false;
    s.memoryTab = false;
    s.defaultKeyBuffer = true;
    s.turtleGlobals = true;
    s.initializeLocals = false;
    s.referenceParams = false;
    s.returnStack = true;
    s.memoryControlStack = true;
    s.subroutineRegister = true;
    s.traceOnRun = false;
    s.autoDelStrings = true;
    s.preventCollision = true;
    s.checkArrays = true;
    s.maxNoupdate = 3000000;
    s.traceDisplay = 0; // EvStack3
    s.stackSize = 800;
    s.autoCompile = false;
    s.autoRun = false;
    s.autoFormat = false;
    s.autoPCode = false;
    s.directories = static_cast<int>(machine::DirectoryMode::Flexible);
}

bool readOptionsFile(const std::string& path, Settings& s, std::string& error, int* recognised)
{
    // A hand-written options file is a few kilobytes; a megabyte is no options file.
    std::string bytes;
    // The limit is 1048576 bytes. Returning here, before any parsing, is what leaves s untouched
    // on failure.
    if (!readFileBytes(path, bytes, error, 1u << 20))
        return false;
    // A text with no recognised line is no error here: the count is 0, the policy is still applied
    // and the result is true, so a caller that cares must look at recognised.
    const int found = readOptionsText(bytes, s);
    if (recognised)
        *recognised = found;
    applyPowerPolicy(s);
    return true;
}

bool writeOptionsFile(const std::string& path, const Settings& s, std::string& error)
{
    return writeFileBytes(path, optionsText(s), error);
}

} // namespace skelmar::environment
