/*
 * Answers what the tabs, fonts and menus should show by looking things up in constant tables, so a
 * new tab, font or menu item is mostly a new table row. The tab and font tables are indexed
 * directly by enum value, while menu rules are searched by name. Settings are reached through
 * member pointers, which lets one loop read or write the flags of a whole group. Changes go into
 * the Settings object passed in, and nothing is remembered between calls. Menu answers depend only
 * on the MenuContext given, so a caller needs a fresh one whenever the state may have changed.
 */
#include "viewpolicy.h"

#include "optionsfile.h"

#include <cstring>

namespace skelmar::environment {

using machine::FontSetting;
using machine::Settings;

namespace {

struct TabRow {
    AreaTab tab;
    bool Settings::*flag;
    const char* title;
};
// The row position is the AreaTab value, because tabFlag and tabTitle index with it and never look
// at the tab field. A row out of order would give one tab the flag and title of another.
constexpr TabRow tabRows[AreaTabCount] = {
    {AreaTab::Canvas, nullptr, "Canvas && Console"},
    {AreaTab::Output, &Settings::outputTab, "Output"},
    {AreaTab::QuickHelp1, &Settings::quickHelp1Tab, "QuickHelp 1"},
    {AreaTab::QuickHelp2, &Settings::quickHelp2Tab, "QuickHelp 2"},
    {AreaTab::Usage, &Settings::usageTab, "Usage"},
    {AreaTab::Comments, &Settings::commentsTab, "Comments"},
    {AreaTab::Syntax, &Settings::syntaxTab, "Syntax"},
    {AreaTab::VarsSubs, &Settings::varsSubsTab, "Vars/Subs"},
    {AreaTab::PCode, &Settings::pcodeTab, "PCode"},
    {AreaTab::Memory, &Settings::memoryTab, "Memory"},
};

constexpr AreaTab analysis[] = {AreaTab::Usage,    AreaTab::Comments, AreaTab::Syntax,
                                AreaTab::VarsSubs, AreaTab::PCode,    AreaTab::Memory};
constexpr AreaTab outputGroup[] = {AreaTab::Output};
constexpr AreaTab helpGroup[] = {AreaTab::QuickHelp1, AreaTab::QuickHelp2};
constexpr AreaTab sourceGroup[] = {AreaTab::Usage, AreaTab::Comments};
constexpr AreaTab compiledGroup[] = {AreaTab::Syntax, AreaTab::VarsSubs, AreaTab::PCode, AreaTab::Memory};
// Group tabs are dereferenced through tabFlag without a null test, so Canvas, whose flag is
// nullptr, must stay out of these lists.
constexpr TabGroup groups[] = {
    {"TEXT &OUTPUT TAB", outputGroup},
    {"&QUICK HELP TABS", helpGroup},
    {"&SOURCE CODE TABS", sourceGroup},
    {"&COMPILED CODE TABS", compiledGroup},
};

struct FontRow {
    const char* select;
    const char* restore;
    bool Settings::*isDefault;
    FontSetting Settings::*font;
};
// Rows follow the order of FontTarget: Program, Console, Output. fontRow uses the enum value as
// the index.
constexpr FontRow fontRows[] = {
    {"Select &font for program", "Restore default &font for program", &Settings::defaultProgramFont,
     &Settings::programFont},
    {"Select font for &console", "Restore default font for &console", &Settings::defaultConsoleFont,
     &Settings::consoleFont},
    {"Select &font for text &output", "Restore default font for text &output", &Settings::defaultOutputFont,
     &Settings::outputFont},
};

const FontRow& fontRow(FontTarget t) { return fontRows[static_cast<int>(t)]; }

// How a rule decides an item: who may see it and when it may be chosen.
enum class Shown { Always, Power, PowerHome, Pascal, Never, PowerItem, DisableItem };
// These conditions are tested after visibility: menuItemState disables an item that is not
// visible, whatever stands here, unless its Shown value is Never.
enum class Enabled { Always, Idle, IdleAndSlot, Running, Power, PowerIdle, PowerHome, Redo, Restore, DefaultFile };

struct Rule {
    const char* name;
    Shown shown;
    Enabled enabled;
};

// One row per menu item, grouped by menu.
constexpr Rule rules[] = {
    // File
    {"new", Shown::Always, Enabled::Idle},
    {"skeleton", Shown::Always, Enabled::Idle},
    {"open", Shown::Always, Enabled::Idle},
    {"close", Shown::Always, Enabled::IdleAndSlot},
    {"printingButtons", Shown::Power, Enabled::Power},
    {"printToCSV", Shown::Power, Enabled::Power},
    {"printConsole", Shown::Power, Enabled::Power},
    {"printOutput", Shown::Power, Enabled::Power},
    {"exit", Shown::Power, Enabled::Power},
    // Edit
    {"undo", Shown::Always, Enabled::Idle},
    {"redo", Shown::Always, Enabled::Redo},
    {"cut", Shown::Always, Enabled::Idle},
    {"copy", Shown::Always, Enabled::Idle},
    {"paste", Shown::Always, Enabled::Idle},
    {"selectAll", Shown::Always, Enabled::Idle},
    {"autoFormatProgram", Shown::Always, Enabled::Idle},
    {"store", Shown::Always, Enabled::Idle},
    {"restore", Shown::Always, Enabled::Restore},
    // Compile
    {"compilePCode", Shown::Always, Enabled::PowerIdle},
    {"savePCode", Shown::Always, Enabled::PowerIdle},
    {"defaultKeyBuffer", Shown::Always, Enabled::PowerIdle},
    {"returnStack", Shown::Never, Enabled::PowerIdle},
    {"memoryControlStack", Shown::Never, Enabled::PowerIdle},
    {"subroutineRegister", Shown::Never, Enabled::PowerIdle},
    {"turtleGlobals", Shown::Pascal, Enabled::PowerIdle},
    {"initializeLocals", Shown::Pascal, Enabled::PowerIdle},
    // Run
    {"run", Shown::Always, Enabled::Idle},
    {"showCanvas", Shown::Always, Enabled::Idle},
    {"blankCanvas", Shown::Never, Enabled::Idle},
    {"halt", Shown::Always, Enabled::Running},
    {"pause", Shown::Always, Enabled::Running},
    {"runOptions", Shown::Power, Enabled::PowerIdle},
    {"traceOnRun", Shown::Power, Enabled::PowerIdle},
    {"autoDelStrings", Shown::Power, Enabled::PowerIdle},
    {"preventCollision", Shown::Power, Enabled::PowerIdle},
    {"checkArrays", Shown::Power, Enabled::PowerIdle},
    // View
    {"middle", Shown::Power, Enabled::Always},
    {"large", Shown::Power, Enabled::Always},
    // Simple mode always puts the tabs back beside the editor; offering the item would let a
    // learner tick what the next options file silently unticks.
    {"wide", Shown::Power, Enabled::Always},
    {"consoleFont", Shown::Power, Enabled::Power},
    {"outputFont", Shown::Power, Enabled::Power},
    {"displayLanguageMenu", Shown::Power, Enabled::Power},
    {"powerMenu", Shown::PowerItem, Enabled::Always},
    {"disablePower", Shown::DisableItem, Enabled::Power},
    // Options
    {"autoCompile", Shown::Power, Enabled::PowerIdle},
    {"autoRun", Shown::Power, Enabled::PowerIdle},
    {"autoFormat", Shown::Power, Enabled::PowerIdle},
    {"autoPCode", Shown::Power, Enabled::PowerIdle},
    // Simple mode keeps the Flexible directories, so the choice is the power user's (as above).
    {"directoriesIndependent", Shown::Power, Enabled::Always},
    {"directoriesLinked", Shown::Power, Enabled::Always},
    {"directoriesFlexible", Shown::Power, Enabled::Always},
    {"deleteDefault", Shown::PowerHome, Enabled::DefaultFile},
    // Help
    {"helpFromFiles", Shown::PowerHome, Enabled::PowerHome},
    {"saveHelpExamples", Shown::PowerHome, Enabled::PowerHome},
};

// Built from rules at compile time, so the list of names cannot drift from the table. It has
// static storage, which keeps the span from ruledMenuItems valid for the whole program.
constexpr auto ruleNames = [] {
    std::array<const char*, std::size(rules)> names{};
    for (size_t i = 0; i < std::size(rules); ++i)
        names[i] = rules[i].name;
    return names;
}();

// The power item and the disable item both go away once disablePower is set. With it clear, the
// power item shows in either mode, but the disable item shows only while power is on.
bool shown(Shown s, const MenuContext& c)
{
    switch (s) {
    case Shown::Always: return true;
    case Shown::Power: return c.power;
    case Shown::PowerHome: return c.power && c.homeWritable;
    case Shown::Pascal: return c.pascal;
    case Shown::Never: return false;
    case Shown::PowerItem: return !c.disablePower;
    case Shown::DisableItem: return !c.disablePower && c.power;
    }
    return true;
}

bool enabled(Enabled e, const MenuContext& c)
{
    switch (e) {
    case Enabled::Always: return true;
    case Enabled::Idle: return c.idle;
    case Enabled::IdleAndSlot: return c.idle && c.slotCurrent;
    case Enabled::Running: return c.running;
    case Enabled::Power: return c.power;
    case Enabled::PowerIdle: return c.power && c.idle;
    case Enabled::PowerHome: return c.power && c.homeWritable;
    // Redo does not apply while the output pane has the focus, though undo stays enabled there
    // because its rule asks only for idle.
    case Enabled::Redo: return c.idle && !c.outputFocus;
    case Enabled::Restore: return c.idle && c.slotCurrent && c.storedCopy;
    case Enabled::DefaultFile: return c.power && c.homeWritable && c.defaultFileExists;
    }
    return true;
}

} // namespace

bool Settings::*tabFlag(AreaTab tab) { return tabRows[static_cast<int>(tab)].flag; }
const char* tabTitle(AreaTab tab) { return tabRows[static_cast<int>(tab)].title; }
std::span<const AreaTab> analysisTabs() { return analysis; }

// Position thresholds stand in for the number of visible tabs. With all ten shown, PCode is at 8
// and Memory at 9, giving Help1, Help2 and Canvas. With two earlier tabs hidden they are at 6 and
// 7: the help captions are long again but the canvas one stays short. With three hidden, at 5 and
// 6, all captions are long. A hidden tab's -1 never counts as crowding.
CrowdedCaptions crowdedCaptions(int memoryPos, int pcodePos)
{
    CrowdedCaptions c;
    const bool crowded = memoryPos > 7 || pcodePos > 6;
    c.help1 = crowded ? "Help1" : "QuickHelp 1";
    c.help2 = crowded ? "Help2" : "QuickHelp 2";
    c.canvas = memoryPos <= 6 && pcodePos <= 5 ? "Canvas && Console" : "Canvas";
    return c;
}

std::span<const TabGroup> tabGroups() { return groups; }

// A partly shown group gets SHOW, so choosing the item first completes the group, and only the
// next choice hides it.
std::string groupCaption(const TabGroup& group, const Settings& s)
{
    bool all = true;
    for (AreaTab t : group.tabs)
        all = all && s.*tabFlag(t);
    return std::string(all ? "HIDE " : "SHOW ") + group.name;
}

void chooseGroup(const TabGroup& group, std::string_view caption, Settings& s)
{
    // Only the first letter decides, which ties this to the HIDE and SHOW words of groupCaption.
    // The empty test must come first because front() on an empty view is undefined.
    const bool show = caption.empty() || caption.front() != 'H';
    for (AreaTab t : group.tabs)
        s.*tabFlag(t) = show;
}

// The caption names the action on offer, not the present state: a font still at its default offers
// Select, a changed one offers Restore.
std::string fontCaption(FontTarget target, bool isDefault)
{
    return isDefault ? fontRow(target).select : fontRow(target).restore;
}

bool Settings::*fontDefaultFlag(FontTarget target) { return fontRow(target).isDefault; }
FontSetting Settings::*fontSetting(FontTarget target) { return fontRow(target).font; }

bool switchPowerMode(Settings& s, bool on)
{
    // disablePower blocks only switching on. Switching off must still pass, since disablePowerMode
    // sets that flag before it calls here.
    if (on == s.powerMenu || (on && s.disablePower))
        return false;
    // Set before the branches, so applyPowerPolicy already sees power mode off. Switching on
    // touches only the six analysis flags and leaves the output and quick help tabs as they were.
    s.powerMenu = on;
    if (on)
        for (AreaTab t : analysis)
            s.*tabFlag(t) = true;
    else
        applyPowerPolicy(s);
    return true;
}

// If power mode is already off, the switch returns early and only disablePower changes.
void disablePowerMode(Settings& s)
{
    s.disablePower = true;
    switchPowerMode(s, false);
}

std::optional<ItemState> menuItemState(std::string_view name, const MenuContext& c)
{
    for (const Rule& r : rules)
        if (name == r.name) {
            // A hidden item keeps its enabling (its setting still acts); a shown one is usable
            // only where it may be seen.
            const bool visible = shown(r.shown, c);
            // With power off, "middle" is hidden and therefore disabled, although its own rule
            // says Always. "returnStack" is never visible, yet it is enabled when power is on and
            // the program is idle.
            return ItemState{visible, (visible || r.shown == Shown::Never) && enabled(r.enabled, c)};
        }
    return std::nullopt;
}

std::span<const char* const> ruledMenuItems() { return ruleNames; }

} // namespace skelmar::environment
