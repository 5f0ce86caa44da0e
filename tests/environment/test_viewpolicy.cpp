// The widget-free view policy: the power switch and Disable Power, the Tabs menu groups, and the
// rules that show and enable menu items.

#include "optionsfile.h"
#include "viewpolicy.h"

#include <gtest/gtest.h>

using namespace skelmar;
using namespace skelmar::environment;

namespace {

// Turning power on shows every analysis tab, and turning it off hides them and resets the listed
// settings to fixed values. The switch returns whether the mode changed. Each tab's flag is
// reached through a pointer to a member of Settings, so the loops cover whatever analysisTabs()
// lists.
TEST(ViewPolicy, PowerSwitchShowsTheAnalysisTabsAndSimpleModeForcesItsValues)
{
    machine::Settings s;
    ASSERT_TRUE(switchPowerMode(s, true));
    for (AreaTab t : analysisTabs())
        EXPECT_TRUE(s.*tabFlag(t)) << tabTitle(t);
    // Every value set here differs from the one simple mode forces, so a setting the switch forgot
    // would fail below. For example, the stack size must go from 4000 to 800. The tab position is
    // the counterexample and must survive.
    s.stackSize = 4000;
    s.narrowEditor = false;
    s.quickHelp2Tab = false;
    s.autoPCode = true;
    s.directories = 0;
    s.tabsAtTop = true; // not the policy's
    ASSERT_TRUE(switchPowerMode(s, false));
    EXPECT_EQ(s.stackSize, 800);
    EXPECT_TRUE(s.narrowEditor);
    EXPECT_TRUE(s.quickHelp2Tab);
    EXPECT_FALSE(s.autoPCode);
    EXPECT_EQ(s.directories, 2);
    EXPECT_TRUE(s.tabsAtTop);
    for (AreaTab t : analysisTabs())
        EXPECT_FALSE(s.*tabFlag(t)) << tabTitle(t);
    EXPECT_FALSE(switchPowerMode(s, false)) << "no change";

    // Disable Power leaves power mode for good.
    switchPowerMode(s, true);
    disablePowerMode(s);
    EXPECT_TRUE(s.disablePower);
    EXPECT_FALSE(s.powerMenu);
    // False means refused here, whereas above it meant that the mode was already off.
    EXPECT_FALSE(switchPowerMode(s, true));
    EXPECT_FALSE(s.powerMenu);
}

TEST(ViewPolicy, GroupItemsHideOnlyWhenTheirCaptionSaysHide)
{
    machine::Settings s;
    // The group is picked by position, so reordering the groups breaks this test.
    const TabGroup& compiled = tabGroups()[3];
    EXPECT_EQ(groupCaption(compiled, s), "SHOW &COMPILED CODE TABS");
    // The choice acts on the caption passed in and not on the flags. The SHOW caption turns all
    // four tabs on, after which the caption computed from the settings reads HIDE.
    chooseGroup(compiled, groupCaption(compiled, s), s);
    EXPECT_TRUE(s.syntaxTab && s.varsSubsTab && s.pcodeTab && s.memoryTab);
    EXPECT_EQ(groupCaption(compiled, s), "HIDE &COMPILED CODE TABS");
    chooseGroup(compiled, "HIDE &COMPILED CODE TABS", s);
    EXPECT_FALSE(s.syntaxTab || s.varsSubsTab || s.pcodeTab || s.memoryTab);
    chooseGroup(compiled, "", s);
    EXPECT_TRUE(s.memoryTab) << "anything but H shows";
    EXPECT_FALSE(s.usageTab) << "other groups stay as they were";
}

TEST(ViewPolicy, MenuRules)
{
    MenuContext simple;
    MenuContext power;
    power.power = true;
    // The contexts are built by copying, so each base must be complete before it is copied. The
    // writable home, for instance, inherits both power mode and the existing default file.
    MenuContext running = power;
    running.idle = false;
    running.running = true;
    MenuContext disabled;
    disabled.disablePower = true;
    MenuContext basic = power;
    basic.pascal = false;
    MenuContext readOnlyHome = power;
    readOnlyHome.defaultFileExists = true;
    MenuContext writableHome = readOnlyHome;
    writableHome.homeWritable = true;
    MenuContext outputFocus = power;
    outputFocus.outputFocus = true;

    struct Case {
        const char* item;
        // A reference, so the contexts above must outlive the table.
        const MenuContext& context;
        bool visible, enabled;
    };
    // Visible and enabled are separate answers: runOptions is hidden in simple mode but only
    // greyed during a run, and blankCanvas is hidden while still enabled. The deleteDefault item
    // needs both conditions, a default file and a writable home, and with either one missing it is
    // hidden as well as disabled.
    const Case cases[] = {
        {"runOptions", simple, false, false},    {"runOptions", power, true, true},
        {"runOptions", running, true, false},    {"traceOnRun", simple, false, false},
        {"autoRun", simple, false, false},       {"exit", simple, false, false},
        {"exit", power, true, true},             {"printOutput", simple, false, false},
        {"consoleFont", simple, false, false},   {"showCanvas", simple, true, true},
        {"middle", simple, false, false},        {"large", power, true, true},
        {"wide", simple, false, false},          {"wide", power, true, true},
        {"directoriesLinked", simple, false, false},
        {"run", running, true, false},           {"halt", running, true, true},
        {"halt", power, true, false},            {"pause", running, true, true},
        {"compilePCode", simple, true, false},   {"compilePCode", power, true, true},
        {"turtleGlobals", basic, false, false},  {"turtleGlobals", power, true, true},
        {"initializeLocals", basic, false, false},
        {"redo", outputFocus, true, false},      {"undo", outputFocus, true, true},
        {"restore", power, true, false},         {"close", running, true, false},
        {"powerMenu", simple, true, true},       {"powerMenu", disabled, false, false},
        {"disablePower", simple, false, false},  {"disablePower", power, true, true},
        {"deleteDefault", readOnlyHome, false, false},
        {"deleteDefault", writableHome, true, true},
        {"deleteDefault", power, false, false},
        {"helpFromFiles", writableHome, true, true},
        {"blankCanvas", simple, false, true},
    };
    for (const Case& c : cases) {
        const std::optional<ItemState> state = menuItemState(c.item, c.context);
        // Must stop the test on an empty result, since the next lines dereference it.
        ASSERT_TRUE(state) << c.item;
        EXPECT_EQ(state->visible, c.visible) << c.item;
        EXPECT_EQ(state->enabled, c.enabled) << c.item;
    }
    EXPECT_FALSE(menuItemState("save", simple)) << "an item without a rule is left alone";
}

} // namespace
