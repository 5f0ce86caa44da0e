#pragma once
// What the view settings mean, without a widget: the tabs of the right-hand tab set and their
// captions, the Tabs menu groups, the font item captions, the power user switch, and the rules
// that show, hide and enable the menu items. The window applies these; the tests read them.

#include "settings.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skelmar::environment {

// The pages of the tab set, in their order; the Canvas tab is always shown.
enum class AreaTab { Canvas, Output, QuickHelp1, QuickHelp2, Usage, Comments, Syntax, VarsSubs, PCode, Memory };
constexpr int AreaTabCount = 10;

// The setting that shows the tab; nullptr for the Canvas tab.
bool machine::Settings::*tabFlag(AreaTab tab);
// The tab's caption when crowding does not change it ("Output", "Vars/Subs", ...).
const char* tabTitle(AreaTab tab);
// The six tabs that show what a compile produced.
std::span<const AreaTab> analysisTabs();

// Captions that depend on how many tabs are shown. `memoryPos` and `pcodePos` count from 0 among
// the visible tabs, -1 for a hidden tab.
struct CrowdedCaptions {
    std::string help1, help2, canvas;
};
CrowdedCaptions crowdedCaptions(int memoryPos, int pcodePos);

// The Tabs menu's groups: their tabs and the caption of the group item.
struct TabGroup {
    const char* name; // "&QUICK HELP TABS"
    std::span<const AreaTab> tabs;
};
std::span<const TabGroup> tabGroups();
// "HIDE " + name when every tab of the group is shown, else "SHOW " + name.
std::string groupCaption(const TabGroup& group, const machine::Settings& s);
// The group item chosen with this caption: "H..." hides the group's tabs, anything else shows them.
void chooseGroup(const TabGroup& group, std::string_view caption, machine::Settings& s);

// The three fonts and the View menu captions of their items.
enum class FontTarget { Program, Console, Output };
std::string fontCaption(FontTarget target, bool isDefault);
bool machine::Settings::*fontDefaultFlag(FontTarget target);
machine::FontSetting machine::Settings::*fontSetting(FontTarget target);

// The View menu's power item; switching off forces the simple-mode settings, switching on shows
// the six analysis tabs. Does nothing to switch it on while Disable Power is set.
// Returns whether the mode changed.
bool switchPowerMode(machine::Settings& s, bool on);
// "Di&sable Power User Options": set Disable Power and leave power user mode.
void disablePowerMode(machine::Settings& s);

// What the menu rules look at, taken when a menu opens.
struct MenuContext {
    bool power = false;
    bool disablePower = false;
    bool idle = true;
    bool running = false;
    bool homeWritable = false;
    bool defaultFileExists = false;
    bool pascal = true;
    bool outputFocus = false; // the output pane has the keyboard focus
    bool slotCurrent = true;
    bool storedCopy = false; // the current slot has a stored copy
};
struct ItemState {
    bool visible = true;
    bool enabled = true;
};
// The state of the menu item with this object name, or nothing when no rule governs it (the
// window then leaves it alone). Items of other menus use the same names: "printingButtons",
// "printToCSV", "helpFromFiles" and "saveHelpExamples" follow these rules once they exist.
std::optional<ItemState> menuItemState(std::string_view name, const MenuContext& c);
// The object names that menuItemState has a rule for.
std::span<const char* const> ruledMenuItems();

} // namespace skelmar::environment
