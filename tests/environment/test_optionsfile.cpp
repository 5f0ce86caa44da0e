// The options file: the exact text written, the tolerant reader, and the simple menu resets.

#include "optionsfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

using namespace skelmar;
using machine::Settings;
using machine::SettingForm;

namespace {

// Every setting of the table, and the language.
void expectSame(const Settings& got, const Settings& want)
{
    // The settings table drives the comparison, so a setting added there is checked without a
    // change here. EXPECT is used throughout, so one call reports each differing setting by its
    // key instead of stopping at the first.
    for (const machine::SettingInfo& info : machine::settingTable()) {
        // The form tells which member pointer of the entry applies: Flag and Pair use the bool,
        // Choice and Number the integer, Font the structure of size and name. A new form needs a
        // case of its own here, or its settings go uncompared.
        switch (info.form) {
        case SettingForm::Flag:
        case SettingForm::Pair:
            EXPECT_EQ(got.*info.flag, want.*info.flag) << info.key;
            break;
        case SettingForm::Choice:
        case SettingForm::Number:
            EXPECT_EQ(got.*info.number, want.*info.number) << info.key;
            break;
        case SettingForm::Font:
            EXPECT_EQ((got.*info.font).size, (want.*info.font).size) << info.key;
            EXPECT_EQ((got.*info.font).name, (want.*info.font).name) << info.key;
            break;
        }
    }
    // The language has no entry in the table, so it needs its own line.
    EXPECT_EQ(got.language, want.language);
}

// Every setting away from its default, in power user mode so nothing is reset on reading.
Settings everythingChanged()
{
    Settings s;
    for (const machine::SettingInfo& info : machine::settingTable()) {
        // Flipping the flags also turns powerMenu on. Adding 7 keeps the numbers within what the
        // reader accepts: the stack size goes from 800 to 807 and the trace memory from 256 to
        // 263, both inside their limits.
        if (info.form == SettingForm::Flag || info.form == SettingForm::Pair)
            s.*info.flag = !(s.*info.flag);
        else if (info.form == SettingForm::Number)
            s.*info.number += 7;
    }
    // These settings take one of a few fixed values, so they are given another permitted value by
    // hand. An offset of 7 would produce something the file cannot express, such as a StartCanv of
    // 1007.
    s.commentMode = 3;
    s.traceDisplay = 2;
    s.startCanv = 2000;
    s.directories = 0;
    s.programFont = {14, "Lucida Console"};
    s.consoleFont = {9, "Consolas"};
    s.outputFont = {12, "DejaVu Sans Mono"};
    s.language = 4;
    return s;
}

std::string fileText(const std::string& path)
{
    // Binary mode keeps each \r\n as it stands on disk; in text mode some platforms would turn it
    // into \n and hide a wrong line end. A file that cannot be opened gives an empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces only complete \r\n pairs and copies a lone \r or \n as it is. With end "\r", "a\r\nb"
// becomes "a\rb"; the extra ++i steps over the \n so that it is not copied as well.
std::string withLineEnds(std::string text, const std::string& end)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += end;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The layout counts to the byte, including the sections that follow the one before without an
// empty line and the empty line at the end. Flags end in + or -, pairs and comment handling are a
// single word, and numbers and named choices follow a colon. Font lines are absent because all
// three default font flags are on. A new written setting has to be added here at the place where
// the writer puts it.
const char* const defaultText = "Skelmar Pascal settings\r\n"
                                "\r\n"
                                "{FILE MENU SETTINGS}\r\n"
                                "PrintingButtons-\r\n"
                                "PrintToCSV-\r\n"
                                "\r\n"
                                "{EDIT MENU SETTINGS - autoformat options}\r\n"
                                "OriginalComments\r\n"
                                "RetainSpacing-\r\n"
                                "UpperCaseStructure+\r\n"
                                "LowerCaseOther-\r\n"
                                "WordwrapAutoformat+\r\n"
                                "RightMargin:105\r\n"
                                "IndentWordwrap+\r\n"
                                "LeftIndent:5\r\n"
                                "WrapComments+\r\n"
                                "\r\n"
                                "{VIEW MENU SETTINGS}\r\n"
                                "IntegratedCanvas\r\n"
                                "NarrowEditor\r\n"
                                "DefaultProgramFont+\r\n"
                                "DefaultConsoleFont+\r\n"
                                "DefaultOutputFont+\r\n"
                                "TabsAtBottom\r\n"
                                "SimpleMenu\r\n"
                                "LanguageMenu+\r\n"
                                "DisablePower-\r\n"
                                "\r\n"
                                "{TABS MENU SETTINGS}\r\n"
                                "OutputTab+\r\n"
                                "QuickHelp1Tab+\r\n"
                                "QuickHelp2Tab+\r\n"
                                "UsageTab-\r\n"
                                "CommentsTab-\r\n"
                                "SyntaxTab-\r\n"
                                "VarsSubsTab-\r\n"
                                "PCodeTab-\r\n"
                                "MemoryTab-\r\n"
                                "\r\n"
                                "{Tab Checkbox Settings}\r\n"
                                "OutputWordwrap-\r\n"
                                "PCodeAssembler+\r\n"
                                "PCodeHex-\r\n"
                                "ShowMemStack+\r\n"
                                "ShowMemHeap+\r\n"
                                "ShowMemVars+\r\n"
                                "{COMPILE MENU SETTINGS}\r\n"
                                "DefaultKeyBuffer+\r\n"
                                "TurtleGlobals+\r\n"
                                "InitializeLocals-\r\n"
                                "\r\n"
                                "{RUN MENU SETTINGS}\r\n"
                                "ShowCanvas+\r\n"
                                "ShowOutput-\r\n"
                                "TraceOnRun-\r\n"
                                "AutoDelStrings+\r\n"
                                "PreventCollision+\r\n"
                                "CheckArrays+\r\n"
                                "\r\n"
                                "{Run Options}\r\n"
                                "MaxNoupdate:3000000\r\n"
                                "TraceDisplay:EvStack3\r\n"
                                "StackSize:800\r\n"
                                "TraceMemory:256\r\n"
                                "\r\n"
                                "{OPTIONS MENU SETTINGS}\r\n"
                                "StartCanv:1000\r\n"
                                "AutoCompile-\r\n"
                                "AutoRun-\r\n"
                                "AutoFormat-\r\n"
                                "AutoPCode-\r\n"
                                "Directories:Flexible\r\n"
                                "{HELP MENU SETTINGS}\r\n"
                                "ExamplesLanguageSwitch-\r\n"
                                "HelpExamplesFromFiles-\r\n"
                                "\r\n";

} // namespace

// A Settings object created without arguments already holds the defaults, so this also fails when
// a default value changes.
TEST(OptionsWriting, DefaultSettingsGiveTheExactText) { EXPECT_EQ(environment::optionsText(Settings{}), defaultText); }

TEST(OptionsWriting, FormsOfChangedSettings)
{
    Settings s;
    s.language = 3;
    s.integratedCanvas = false;
    s.powerMenu = true;
    s.defaultConsoleFont = false;
    s.consoleFont = {12, "Lucida Console"};
    s.commentMode = 3;
    s.traceDisplay = 1;
    s.startCanv = 500;
    s.directories = 1;
    // A negative margin is written as it is, without being limited to a sensible range, and the
    // reader accepts the same text again.
    s.rightMargin = -3;
    // These two are among the settings that are read but never written; they are assigned so that
    // the search further down has something to catch.
    s.returnStack = false;
    s.blankCanvas = false;
    const std::string text = environment::optionsText(s);
    EXPECT_EQ(text.rfind("Skelmar BASIC settings\r\n", 0), 0u);
    // Each expected text has a line end on both sides, so only a complete line matches:
    // "RightMargin:-3" would not be found in "RightMargin:-30". The last entry is one string made
    // of adjacent literals. It shows that the font line appears directly after its flag, and only
    // for the font whose default flag is off.
    for (const char* line : {"\r\nDetachedCanvas\r\n", "\r\nPowerMenu\r\n", "\r\nStripComments\r\n",
                             "\r\nTraceDisplay:Height\r\n", "\r\nStartCanv:500\r\n", "\r\nDirectories:Linked\r\n",
                             "\r\nRightMargin:-3\r\n",
                             "\r\nDefaultProgramFont+\r\nDefaultConsoleFont-\r\nConsoleFont:12,Lucida Console\r\n"
                             "DefaultOutputFont+\r\nTabsAtBottom\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Read-only settings never appear, whatever their value.
    for (const char* key : {"ReferenceParams", "ReturnStack", "MemoryControlStack", "SubroutineRegister", "BlankCanvas"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;

    // 10000000 is the largest update count written as a number; one more is already written as
    // "unlimited".
    s.maxNoupdate = 10000000;
    EXPECT_NE(environment::optionsText(s).find("\r\nMaxNoupdate:10000000\r\n"), std::string::npos);
    s.maxNoupdate = 10000001;
    EXPECT_NE(environment::optionsText(s).find("\r\nMaxNoupdate:unlimited\r\n"), std::string::npos);
}

TEST(OptionsFile, RoundTripsThroughTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("Default.sko").toStdString();
    std::string error;

    // Default settings come back unchanged.
    ASSERT_TRUE(environment::writeOptionsFile(path, Settings{}, error)) << error;
    EXPECT_EQ(fileText(path), defaultText);
    Settings read;
    ASSERT_TRUE(environment::readOptionsFile(path, read, error)) << error;
    // The defaults select the simple menu, so readOptionsFile also applies its resets here. The
    // comparison therefore shows that the reset values agree with the defaults.
    expectSame(read, Settings{});

    // So does every written setting away from its default; fonts and the read-only settings keep
    // the reader's values.
    const Settings changed = everythingChanged();
    ASSERT_TRUE(environment::writeOptionsFile(path, changed, error)) << error;
    Settings got;
    ASSERT_TRUE(environment::readOptionsFile(path, got, error)) << error;
    Settings want = changed;
    const Settings defaults;
    // The reader ignores both the default font flags and the font lines, so got keeps what a new
    // Settings has, although the file says otherwise.
    want.defaultProgramFont = want.defaultConsoleFont = want.defaultOutputFont = true;
    // One default font serves for all three, so this line would need splitting if the console or
    // output font were given a default of its own.
    want.programFont = want.consoleFont = want.outputFont = defaults.programFont;
    // Only the flag pointer is used, without a look at the form, so this relies on each unwritten
    // setting being a flag. An unwritten number or font would need its own branch here and in the
    // line end test.
    for (const machine::SettingInfo& info : machine::settingTable())
        if (!info.written)
            want.*info.flag = defaults.*info.flag;
    expectSame(got, want);

    // The unlimited update count survives as well.
    Settings unlimited;
    // Without power user mode the reset after reading would put the count back to 3000000, and the
    // test could not tell whether "unlimited" had been understood.
    unlimited.powerMenu = true;
    unlimited.maxNoupdate = machine::UnlimitedNoupdate;
    ASSERT_TRUE(environment::writeOptionsFile(path, unlimited, error)) << error;
    EXPECT_NE(fileText(path).find("\r\nMaxNoupdate:unlimited\r\n"), std::string::npos);
    Settings back;
    ASSERT_TRUE(environment::readOptionsFile(path, back, error)) << error;
    EXPECT_EQ(back.maxNoupdate, machine::UnlimitedNoupdate);
}

TEST(OptionsFile, WritingReplacesTheWholeOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("old.sko").toStdString();
    // The temporary stream is flushed and closed at the end of this statement, before the options
    // are written. The old content is longer than the new text, so a writer that did not truncate
    // would leave a tail of x.
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    std::string error;
    ASSERT_TRUE(environment::writeOptionsFile(path, Settings{}, error)) << error;
    EXPECT_EQ(fileText(path), defaultText);
}

TEST(OptionsFile, FailuresReportTheFileAndChangeNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory "none" is never created, so both writing and reading must fail on this path.
    const std::string missing = dir.filePath("none/Default.sko").toStdString();
    std::string error;

    EXPECT_FALSE(environment::writeOptionsFile(missing, Settings{}, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    // The message must be longer than the path and a two-character separator, which means that it
    // also gives a reason.
    EXPECT_GT(error.size(), missing.size() + 2) << error;

    error.clear();
    Settings s = everythingChanged();
    // With power user mode off, a reader that ran its resets after failing to open the file would
    // be noticed, because the stack size would change from 807 to 800.
    s.powerMenu = false; // reading would reset it
    EXPECT_FALSE(environment::readOptionsFile(missing, s, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_GT(error.size(), missing.size() + 2) << error;
    Settings want = everythingChanged();
    want.powerMenu = false;
    expectSame(s, want);
}

// Case and blanks do not matter. After a flag's name there must be exactly one character: - clears
// the flag and others, even ?, set it, while none or two leave it alone. A line whose first
// visible character is { is skipped. ReturnStack can be read although it is never written.
TEST(OptionsReading, EffectOfSingleLines)
{
    struct Case {
        const char* text;
        // Applies the expected change to a set of defaults; an empty body means that the line must
        // be ignored. The lambdas capture nothing, which lets them convert to a plain function
        // pointer.
        void (*expect)(Settings&);
    };
    // A number must be in plain decimal form: 080, +80, -0 and a value too large for an int are
    // ignored and leave the default. The limits include their end points for the stack size, so 80
    // is taken and 79 is not, nor is 20001. A key counts only at the start of the line, which
    // rules out "X:RightMargin:80". A value such as Watch means nothing without its key, and
    // StartCanv:5000 still selects 500.
    const Case cases[] = {
        {"AutoRun+", [](Settings& s) { s.autoRun = true; }},
        {"AUTORUN +", [](Settings& s) { s.autoRun = true; }},
        {"  \tautorun+ \t", [](Settings& s) { s.autoRun = true; }},
        {"AutoRun", [](Settings&) {}},
        {"AutoRun+-", [](Settings&) {}},
        {"AutoRun?", [](Settings& s) { s.autoRun = true; }},
        {"CheckArrays-", [](Settings& s) { s.checkArrays = false; }},
        {"ReturnStack-", [](Settings& s) { s.returnStack = false; }},
        {"{AutoRun+}", [](Settings&) {}},
        {"   {AutoRun+", [](Settings&) {}},
        {"RightMargin:080", [](Settings&) {}},
        {"RightMargin:+80", [](Settings&) {}},
        {"RightMargin:80", [](Settings& s) { s.rightMargin = 80; }},
        {"rightmargin : 8 0", [](Settings& s) { s.rightMargin = 80; }},
        {"RightMargin:20", [](Settings& s) { s.rightMargin = 20; }},
        {"RightMargin:-3", [](Settings& s) { s.rightMargin = -3; }},
        {"RightMargin:", [](Settings&) {}},
        {"RightMargin:99999999999", [](Settings&) {}},
        {"X:RightMargin:80", [](Settings&) {}},
        {"LeftIndent:0", [](Settings& s) { s.leftIndent = 0; }},
        {"LeftIndent:-0", [](Settings&) {}},
        {"MaxNoupdate:unlimited", [](Settings& s) { s.maxNoupdate = machine::UnlimitedNoupdate; }},
        {"MaxNoupdate:1000000", [](Settings& s) { s.maxNoupdate = 1000000; }},
        {"StackSize:12345", [](Settings& s) { s.stackSize = 12345; }},
        {"StackSize:80", [](Settings& s) { s.stackSize = 80; }},
        {"StackSize:79", [](Settings&) {}},
        {"StackSize:20001", [](Settings&) {}},
        {"StackSize:-800", [](Settings&) {}},
        {"TraceMemory:64", [](Settings& s) { s.traceMemory = 64; }},
        {"TraceMemory:0", [](Settings&) {}},
        {"TraceMemory:16385", [](Settings&) {}},
        {"Skelmar BASIC settings", [](Settings& s) { s.language = 3; }},
        {"Skelmar Java settings", [](Settings& s) { s.language = 2; }},
        {"skelmar python", [](Settings& s) { s.language = 4; }},
        {"AutoComments", [](Settings& s) { s.commentMode = 1; }},
        {"StripComments NoComments", [](Settings& s) { s.commentMode = 3; }},
        {"TraceDisplay:Watch", [](Settings& s) { s.traceDisplay = 2; }},
        {"Watch", [](Settings&) {}},
        {"StartCanv:2000", [](Settings& s) { s.startCanv = 2000; }},
        {"StartCanv:5000", [](Settings& s) { s.startCanv = 500; }},
        {"directories:independent", [](Settings& s) { s.directories = 0; }},
        {"DetachedCanvas", [](Settings& s) { s.integratedCanvas = false; }},
        {"DetachedCanvas IntegratedCanvas", [](Settings&) {}},
        {"WideEditor", [](Settings& s) { s.narrowEditor = false; }},
        {"TabsAtTop PowerMenu", [](Settings& s) { s.tabsAtTop = s.powerMenu = true; }},
        {"DefaultProgramFont-", [](Settings&) {}},
        {"ProgramFont:12,Arial", [](Settings&) {}},
    };
    // Both objects start from the defaults, so a line that changes a second setting by accident
    // fails as well. readOptionsText applies no simple menu resets; otherwise "CheckArrays-" would
    // be undone, as the defaults use the simple menu.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings got;
        environment::readOptionsText(c.text, got);
        Settings want;
        c.expect(want);
        expectSame(got, want);
    }

    // Lowering a setting needs a start where it is raised.
    Settings s;
    s.language = 3;
    s.tabsAtTop = true;
    s.powerMenu = true;
    // These values are the defaults, so with a new Settings an obeyed line would look the same as
    // an ignored one, and the table above cannot cover them.
    environment::readOptionsText("Skelmar Pascal settings\nTabsAtBottom\nSimpleMenu", s);
    EXPECT_EQ(s.language, 1);
    EXPECT_FALSE(s.tabsAtTop);
    EXPECT_FALSE(s.powerMenu);
}

TEST(OptionsReading, AnyLineEnd)
{
    const Settings changed = everythingChanged();
    const std::string text = environment::optionsText(changed);
    // The expected result is the one from the file round trip: fonts, their flags and the
    // unwritten settings stay at the defaults, and the rest comes back as changed.
    Settings want = changed;
    want.defaultProgramFont = want.defaultConsoleFont = want.defaultOutputFont = true;
    want.programFont = want.consoleFont = want.outputFont = Settings{}.programFont;
    for (const machine::SettingInfo& info : machine::settingTable())
        if (!info.written)
            want.*info.flag = Settings{}.*info.flag;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        // PrintToString shows the line end in escaped form, so a failure message names it visibly
        // instead of breaking the line.
        Settings got;
        environment::readOptionsText(withLineEnds(text, end), got);
        expectSame(got, want);
    }

    Settings mixed;
    // The kinds of line end are mixed within one text, the empty lines in the middle have no
    // effect, and the last line counts although nothing ends it.
    environment::readOptionsText("AutoRun+\rStackSize:1600\nTabsAtTop\r\n\r\rCheckArrays-", mixed);
    EXPECT_TRUE(mixed.autoRun);
    EXPECT_EQ(mixed.stackSize, 1600);
    EXPECT_TRUE(mixed.tabsAtTop);
    EXPECT_FALSE(mixed.checkArrays);
}

TEST(OptionsFile, SimpleMenuResetsThePowerSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("simple.sko").toStdString();
    // The power user settings here differ from the values the simple menu forces, for example a
    // stack size of 4000 against 800, so a missed reset shows. DetachedCanvas, TabsAtTop,
    // ShowOutput, RightMargin, StartCanv and HelpExamplesFromFiles are included to show that they
    // are not reset.
    const std::string body = "Skelmar Python settings\r\n"
                             "PrintingButtons+\r\nPrintToCSV+\r\nWideEditor\r\nDetachedCanvas\r\nTabsAtTop\r\n"
                             "OutputTab-\r\nQuickHelp1Tab-\r\nQuickHelp2Tab-\r\nUsageTab+\r\nCommentsTab+\r\n"
                             "SyntaxTab+\r\nVarsSubsTab+\r\nPCodeTab+\r\nMemoryTab+\r\nPCodeHex+\r\n"
                             "DefaultKeyBuffer-\r\nTurtleGlobals-\r\nInitializeLocals+\r\nReferenceParams+\r\n"
                             "ReturnStack-\r\nMemoryControlStack-\r\nSubroutineRegister-\r\nShowOutput+\r\n"
                             "TraceOnRun+\r\nAutoDelStrings-\r\nPreventCollision-\r\nCheckArrays-\r\n"
                             "MaxNoupdate:unlimited\r\nTraceDisplay:Watch\r\nStackSize:4000\r\nRightMargin:60\r\n"
                             "StartCanv:2000\r\nAutoCompile+\r\nAutoRun+\r\nAutoFormat+\r\nAutoPCode+\r\n"
                             "Directories:Linked\r\nHelpExamplesFromFiles+\r\n";
    std::string error;

    // In power user mode the file is taken as written.
    std::ofstream(path, std::ios::binary) << body << "PowerMenu\r\n";
    Settings power;
    ASSERT_TRUE(environment::readOptionsFile(path, power, error)) << error;
    Settings asRead;
    // readOptionsText gives the values without any reset, so it serves as the reference for what
    // the file says, both here and as the starting point for the simple menu case.
    environment::readOptionsText(body + "PowerMenu\r\n", asRead);
    expectSame(power, asRead);
    EXPECT_EQ(power.stackSize, 4000);

    // In the simple menu mode the power user settings take fixed values; the rest stays as read.
    std::ofstream(path, std::ios::binary) << body << "SimpleMenu\r\n";
    Settings simple;
    // Starting in power user mode shows that the file's own SimpleMenu line decides. That line
    // comes last, after the settings it affects, so the resets have to follow the reading of the
    // whole text.
    simple.powerMenu = true;
    ASSERT_TRUE(environment::readOptionsFile(path, simple, error)) << error;
    // Begins with the values as read and overwrites only what the simple menu fixes, so a reset
    // that reaches too far fails the comparison too. A setting added to the resets belongs in this
    // list and, with another value, in body.
    Settings want = asRead;
    want.powerMenu = false;
    want.printingButtons = want.printToCSV = false;
    want.narrowEditor = true;
    want.outputTab = want.quickHelp1Tab = want.quickHelp2Tab = true;
    want.usageTab = want.commentsTab = want.syntaxTab = want.varsSubsTab = want.pcodeTab = want.memoryTab = false;
    want.defaultKeyBuffer = want.turtleGlobals = true;
    want.initializeLocals = want.referenceParams = false;
    want.returnStack = want.memoryControlStack = want.subroutineRegister = true;
    want.traceOnRun = false;
    want.autoDelStrings = want.preventCollision = want.checkArrays = true;
    want.maxNoupdate = 3000000;
    want.traceDisplay = 0;
    want.stackSize = 800;
    want.autoCompile = want.autoRun = want.autoFormat = want.autoPCode = false;
    // 2 is the default, Flexible; the file asked for Linked, which is 1.
    want.directories = 2;
    expectSame(simple, want);
    EXPECT_FALSE(simple.integratedCanvas); // not a power user setting
    EXPECT_EQ(simple.rightMargin, 60);
}

TEST(OptionsFile, LanguageLineAloneChangesOnlyTheLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("basic.sko").toStdString();
    std::ofstream(path, std::ios::binary) << "Skelmar BASIC settings\r\n";
    std::string error;

    Settings power = everythingChanged(); // power user mode: nothing is reset
    ASSERT_TRUE(environment::readOptionsFile(path, power, error)) << error;
    Settings want = everythingChanged();
    want.language = 3;
    expectSame(power, want);

    // The file has no menu line, so the mode comes from the object passed in, here the default
    // simple menu. The reset still runs and takes the stack size from 4000 to 800, while tabsAtTop
    // is not a power user setting and stays.
    Settings simple;
    simple.stackSize = 4000;
    simple.tabsAtTop = true;
    ASSERT_TRUE(environment::readOptionsFile(path, simple, error)) << error;
    EXPECT_EQ(simple.language, 3);
    EXPECT_EQ(simple.stackSize, 800);
    EXPECT_TRUE(simple.tabsAtTop);
}

TEST(OptionsReading, ArbitraryBytesKeepSettingsSound)
{
    std::mt19937 random(12345);
    // Bytes drawn at random would hardly ever spell a key. Mixing in keys, digits, signs and line
    // ends produces lines that reach the number and choice parsing, such as "StackSize:" followed
    // by several nines.
    const std::string pieces[] = {"StackSize:", "MaxNoupdate:", "AutoRun", "StartCanv:", "Skelmar", "{", ":", "-", "+",
                                  " ", "\r", "\n", "0", "9", "unlimited", "Comments"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Zero parts are possible, so the empty text is tried as well.
        const int parts = static_cast<int>(random() % 40);
        for (int i = 0; i < parts; ++i) {
            if (random() % 2)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % std::size(pieces)];
        }
        Settings s;
        environment::readOptionsText(text, s);
        // Whatever the text, a rejected value must leave the default in place, so the language
        // stays within 1 to 4 and the stack size within 80 to 20000, end points included. The
        // first failure stops the test and prints the text in escaped form.
        ASSERT_GE(s.language, 1) << testing::PrintToString(text);
        ASSERT_LE(s.language, 4) << testing::PrintToString(text);
        ASSERT_GE(s.stackSize, 80) << testing::PrintToString(text);
        ASSERT_LE(s.stackSize, 20000) << testing::PrintToString(text);
    }
}
