#pragma once
// Every user setting, with its built-in default, known by its options-file key. One table
// (settingTable) describes keys, forms and defaults; the options file, `skelmarc --set` and the
// menus all go through it.

#include <span>
#include <string>

namespace skelmar::machine {

enum class CommentMode { Original = 0, Auto = 1, None = 2, Strip = 3 };
enum class DirectoryMode { Independent = 0, Linked = 1, Flexible = 2 };

constexpr int UnlimitedNoupdate = 1073741823;

struct FontSetting {
    int size = 10;
    std::string name = "Courier New";
    bool operator==(const FontSetting&) const = default;
};

struct Settings {
    bool printingButtons = false;
    bool printToCSV = false;
    int commentMode = 0; // CommentMode
    bool retainSpacing = false;
    bool upperCaseStructure = true;
    bool lowerCaseOther = false;
    bool wordwrapAutoformat = true;
    int rightMargin = 105;
    bool indentWordwrap = true;
    int leftIndent = 5;
    bool wrapComments = true;
    bool integratedCanvas = true;
    bool narrowEditor = true;
    bool defaultProgramFont = true;
    FontSetting programFont;
    bool defaultConsoleFont = true;
    FontSetting consoleFont;
    bool defaultOutputFont = true;
    FontSetting outputFont;
    bool tabsAtTop = false;
    bool powerMenu = false;
    bool languageMenu = true;
    bool disablePower = false;
    bool outputTab = true;
    bool quickHelp1Tab = true;
    bool quickHelp2Tab = true;
    bool usageTab = false;
    bool commentsTab = false;
    bool syntaxTab = false;
    bool varsSubsTab = false;
    bool pcodeTab = false;
    bool memoryTab = false;
    bool outputWordwrap = false;
    bool pcodeAssembler = true;
    bool pcodeHex = false;
    bool showMemStack = true;
    bool showMemHeap = true;
    bool showMemVars = true;
    bool defaultKeyBuffer = true;
    bool turtleGlobals = true;
    bool initializeLocals = false;
    bool referenceParams = false;
    bool returnStack = true;
    bool memoryControlStack = true;
    bool subroutineRegister = true;
    bool blankCanvas = true;
    bool showCanvas = true;
    bool showOutput = false;
    bool traceOnRun = false;
    bool autoDelStrings = true;
    bool preventCollision = true;
    bool checkArrays = true;
    int maxNoupdate = 3000000;
    int traceDisplay = 0; // 0 EvStack3, 1 Height, 2 Watch
    int stackSize = 800;
    // Megabytes the stored trace of a run may take (the window's trace table, skelmarc's stored
    // trace); past it the first and the latest lines are kept (Machine::traceMemoryLimit).
    int traceMemory = 256;
    int startCanv = 1000; // 500, 1000 or 2000
    bool autoCompile = false;
    bool autoRun = false;
    bool autoFormat = false;
    bool autoPCode = false;
    int directories = 2; // DirectoryMode
    bool examplesLanguageSwitch = false;
    bool helpExamplesFromFiles = false;
    // Not a setting of its own but recorded in the options file: 1 Pascal, 2 Java, 3 BASIC, 4 Python.
    int language = 1;

    bool operator==(const Settings&) const = default;
};

enum class SettingForm {
    Flag,   // Key+ / Key-
    Pair,   // one of two words: key (true) or key2 (false)
    Choice, // one word of `choices`; the value is the word's index, or its number for StartCanv
    Number, // Key:123
    Font,   // Key:size,name (written only when its Default... flag is false)
};

// The largest TraceMemory, in megabytes.
constexpr int MaxTraceMemory = 16384;

struct SettingInfo {
    const char* key;
    const char* key2; // second word of a pair; prefix ("TraceDisplay:") of a keyed choice
    SettingForm form;
    bool Settings::*flag = nullptr;
    int Settings::*number = nullptr;
    FontSetting Settings::*font = nullptr;
    std::span<const char* const> choices{};
    bool written = true; // false for the read-only settings the options file never writes
};

// All settings, in the order in which the options file lists them.
std::span<const SettingInfo> settingTable();
const SettingInfo* findSetting(const std::string& key); // case-insensitive

// The word a choice setting shows for its value ("Height", "1000", "Flexible", ...).
std::string choiceWord(const SettingInfo& info, const Settings& s);

// Sets one setting from a key and a value as `skelmarc --set` takes them: a flag or pair takes
// +/-/true/false, a number its digits (MaxNoupdate also "unlimited"), a choice its word.
// Returns an empty string or the reason the assignment was refused.
std::string assignSetting(Settings& s, const std::string& key, const std::string& value);

// Whether text is a whole number written exactly as the system writes one: no leading zeros,
// no plus sign, an optional leading minus.
bool isCleanNumber(const std::string& text, int& value);

} // namespace skelmar::machine
