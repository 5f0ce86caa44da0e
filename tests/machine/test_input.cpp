// Keyboard, mouse, key buffer, waiting instructions, time and the text panes.

#include "colours.h"
#include "keynames.h"
#include "pcode_asm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace skelmar;
using machine::NameCase;

namespace {

// Indexes into the key table. Queries have negative indexes, keys have positive ones, and entry 0
// belongs to the key buffer.
constexpr int Key = machine::query::Key;
constexpr int KeyShift = machine::query::KeyShift;
constexpr int LMouse = machine::query::LeftMouse;
constexpr int RMouse = machine::query::RightMouse;
constexpr int Click = machine::query::Click;

// A machine left in the running state between pieces of PCode, so that window events and
// instructions can be interleaved one step at a time.
struct Session : test::TestMachine {
    // Window events are dropped unless the machine is running, so the session enters that state
    // before any test sends one.
    Session() { m.resetForRun(false); }
    // Runs `source` as a fresh store without leaving the run.
    void exec(const std::string& source)
    {
        // Only the program, the line and the halt flag are renewed. A full run would set the key
        // table back to -1, and a test could not press a key in one step and query it in the next.
        load(source);
        m.line = 0;
        m.halt = false;
        m.execute();
    }
    // Stores the buffer's address in cell 1, where DamagedBufferFaults picks it up again.
    void makeBuffer(int n) { exec("LDIN " + std::to_string(n) + " BUFR LDIN 1 SPTR HFIX"); }
    void type(const std::string& text)
    {
        // The cast keeps characters above 127 from arriving as negative codes where char is
        // signed.
        for (char c : text)
            m.charTyped(static_cast<unsigned char>(c));
    }
    // READ n and return the string it made.
    std::string read(int n)
    {
        // READ takes at most n characters and leaves a string on the stack; popping it keeps the
        // stack level between calls.
        exec("LDIN " + std::to_string(n) + " READ");
        return m.readString(m.pop(), false);
    }
    int32_t entry(int i) { return m.key(i); }
};

// ---- key state table ------------------------------------------------------------------

TEST(KeyTable, CtrlAPressAndRelease)
{
    Session s;
    // A press stores 128 plus 8, 16 and 32 for the three flags in that order, so the last flag
    // alone gives 160. The same value goes into the key's own entry and into KeyShift, while Key
    // takes the code.
    s.m.keyDown(65, false, false, true);
    EXPECT_EQ(s.entry(65), 160);
    EXPECT_EQ(s.entry(Key), 65);
    EXPECT_EQ(s.entry(KeyShift), 160);
    // A release keeps the values and turns them negative, so a program can still see which key was
    // last down and how.
    s.m.keyUp(65);
    EXPECT_EQ(s.entry(65), -160);
    EXPECT_EQ(s.entry(Key), -65);
    EXPECT_EQ(s.entry(KeyShift), -160);
}

TEST(KeyTable, ShiftValueBits)
{
    Session s;
    s.m.keyDown(27, true, true, false);
    EXPECT_EQ(s.entry(27), 128 + 8 + 16);
    // Codes 0 and 256 are refused, which leaves the earlier press in Key. Entry 0 is not a key's:
    // it counts buffered characters.
    s.m.keyDown(0, true, false, false);   // not a key
    s.m.keyDown(256, true, false, false); // outside the table
    EXPECT_EQ(s.entry(Key), 27);
}

// Releasing an earlier key must not leave the last press's shift value positive.
TEST(KeyTable, OverlappingPressesEndWithAllNegative)
{
    Session s;
    s.m.keyDown(65, false, false, false);
    s.m.keyDown(66, true, false, false);
    s.m.keyUp(65);
    // Releasing A already turns Key negative, although it names B, while KeyShift waits for B's
    // own release. The second release must leave Key at -66 and not flip it back to 66.
    EXPECT_EQ(s.entry(KeyShift), 136); // B is still down
    EXPECT_EQ(s.entry(Key), -66);
    s.m.keyUp(66);
    EXPECT_EQ(s.entry(65), -128);
    EXPECT_EQ(s.entry(66), -136);
    EXPECT_EQ(s.entry(Key), -66);
    EXPECT_EQ(s.entry(KeyShift), -136);
}

// Entries start at -1, and a release changes only a positive one. Plain negation would turn -1
// into 1, which reads as a press.
TEST(KeyTable, ReleaseWithoutPressLeavesMinusOne)
{
    Session s;
    s.m.keyUp(70);
    s.m.mouseUp(machine::LeftButton);
    EXPECT_EQ(s.entry(70), -1);
    EXPECT_EQ(s.entry(LMouse), -1);
    EXPECT_EQ(s.entry(Click), -1);
    EXPECT_EQ(s.entry(Key), -1);
}

TEST(KeyTable, EventsIgnoredUnlessRunning)
{
    test::TestMachine t;
    // The program makes a buffer so that the character typed below would have somewhere to go if
    // the state did not stop it.
    t.run("LDIN 32 BUFR LDIN 1 SPTR HFIX");
    ASSERT_EQ(t.m.state, machine::Idle);
    const auto before = t.m.keyTable;
    t.m.keyDown(65, false, false, false);
    t.m.mouseDown(machine::LeftButton, 5, 5, false, false, false, false);
    t.m.mouseMove(10, 10);
    t.m.charTyped('x');
    EXPECT_EQ(t.m.keyTable, before);
    EXPECT_EQ(t.m.bufferCount(), 0);

    // A requested halt already counts as not running, even before the machine is idle.
    t.m.state = machine::HaltRequested;
    t.m.keyDown(65, false, false, false);
    EXPECT_EQ(t.m.keyTable, before);
}

TEST(KeyTable, ResetToMinusOneAtRunStart)
{
    test::TestMachine t;
    // The host calls this hook while the machine waits; a WAIT of 0 is enough to trigger it.
    t.host.onEvents = [&] { t.m.keyDown(65, false, false, false); };
    t.run("LDIN 0 WAIT");
    EXPECT_EQ(t.m.key(65), 128);
    // The hook is removed so that the second run cannot press the key again. The entry outlives
    // the first run and is cleared only when the next one starts.
    t.host.onEvents = nullptr;
    t.run("LDIN 65 INPT");
    EXPECT_EQ(t.stack(), std::vector<int32_t>{-1});
}

TEST(KeyTable, InptAndIclr)
{
    Session s;
    s.m.keyDown(65, false, false, true);
    // Valid indexes are -10 to 255. INPT gives 0 for 300 and -11, which differs from the -1 of an
    // untouched entry.
    s.exec("LDIN 65 INPT LDIN -9 INPT LDIN 300 INPT LDIN -11 INPT");
    EXPECT_EQ(s.stack(), (std::vector<int32_t>{160, 65, 0, 0}));
    // Drops the four results so that the final check can show that ICLR leaves nothing on the
    // stack.
    s.m.evalHeight = 0;

    const auto before = s.m.keyTable;
    s.exec("LDIN 256 ICLR LDIN -11 ICLR");
    EXPECT_EQ(s.m.keyTable, before);
    // ICLR resets just the entry it names: clearing key 65 and KeyShift leaves Key at 65.
    s.exec("LDIN 65 ICLR LDIN -10 ICLR");
    EXPECT_EQ(s.entry(65), -1);
    EXPECT_EQ(s.entry(KeyShift), -1);
    EXPECT_EQ(s.entry(Key), 65);
    EXPECT_EQ(s.m.evalHeight, 0);
}

// ---- mouse ------------------------------------------------------------------------------

TEST(Mouse, ShiftDoubleClickValue)
{
    Session s;
    // The value adds up as 128 for down, 64 for a double click, 8 for shift and 1 for the left
    // button: 201. The right button adds 2 and the middle one 4.
    s.m.mouseDown(machine::LeftButton, 0, 0, true, false, false, true);
    EXPECT_EQ(s.entry(LMouse), 201);
    EXPECT_EQ(s.entry(Click), 201);
    s.m.mouseUp(machine::LeftButton);
    EXPECT_EQ(s.entry(LMouse), -201);
    EXPECT_EQ(s.entry(Click), -201);
}

// Click belongs to the button pressed last. Releasing the left button negates its own entry, but
// Click stays at 162 until the right button comes up.
TEST(Mouse, ReleaseOfOtherButtonKeepsClick)
{
    Session s;
    s.m.mouseDown(machine::LeftButton, 0, 0, false, false, false, false);
    s.m.mouseDown(machine::RightButton, 0, 0, false, false, true, false);
    EXPECT_EQ(s.entry(Click), 128 + 32 + 2);
    s.m.mouseUp(machine::LeftButton);
    EXPECT_EQ(s.entry(LMouse), -129);
    EXPECT_EQ(s.entry(Click), 162);
    s.m.mouseUp(machine::RightButton);
    EXPECT_EQ(s.entry(RMouse), -162);
    EXPECT_EQ(s.entry(Click), -162);
    s.m.mouseDown(7, 0, 0, false, false, false, false); // not a button
    EXPECT_EQ(s.entry(Click), -162);
}

TEST(Mouse, ScreenToVirtualMapping)
{
    Session s;
    // A virtual area of 1000 by 500 with its corner at (-1000, 100) is shown on a 400 by 200
    // image, so one screen pixel covers 2.5 units both ways.
    s.m.canvas.cx = -1000;
    s.m.canvas.cy = 100;
    s.m.canvas.cw = 1000;
    s.m.canvas.ch = 500;
    s.m.canvas.iw = 400;
    s.m.canvas.ih = 200;
    // 1 * 1000 / 400 = 2.5 and 3 * 1000 / 400 = 7.5 round to the even neighbour.
    s.m.mouseMove(1, 3);
    EXPECT_EQ(s.entry(machine::query::MouseX), -998);
    EXPECT_EQ(s.entry(machine::query::MouseY), 100 + 8);
    // The same rounding applies to clicks, here with the axes exchanged: x = 3 gives 7.5, rounded
    // to 8, and y = 1 gives 2.5, rounded to 2.
    s.m.mouseDown(machine::MiddleButton, 3, 1, false, false, false, false);
    EXPECT_EQ(s.entry(machine::query::ClickX), -1000 + 8);
    EXPECT_EQ(s.entry(machine::query::ClickY), 100 + 2);
    EXPECT_EQ(s.entry(machine::query::MiddleMouse), 132);
    EXPECT_EQ(s.entry(machine::query::MouseX), -998); // a click does not move ?mousex

    // Without an on-screen image, positions are bitmap pixels.
    s.m.canvas.iw = s.m.canvas.ih = 0;
    s.m.canvas.rw = 500;
    s.m.canvas.rh = 250;
    // The scale is now 1000 / 500 = 2, so x is -1000 + 500 and y is 100 + 250.
    s.m.mouseMove(250, 125);
    EXPECT_EQ(s.entry(machine::query::MouseX), -500);
    EXPECT_EQ(s.entry(machine::query::MouseY), 350);
}

// ---- key buffer -------------------------------------------------------------------------

TEST(KeyBuffer, FullBufferBeepsOnce)
{
    Session s;
    s.makeBuffer(32);
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456";
    ASSERT_EQ(typed.size(), 33u);
    s.type(typed);
    // The 33rd character finds all 32 places taken: it beeps once and is neither stored nor
    // echoed. Asking for 100 characters afterwards returns just the 32 held.
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_EQ(s.entry(0), 32);
    EXPECT_EQ(s.host.console, typed.substr(0, 32));
    EXPECT_EQ(s.read(100), typed.substr(0, 32));
    EXPECT_EQ(s.entry(0), 0);
}

TEST(KeyBuffer, WrapAround)
{
    Session s;
    s.makeBuffer(32);
    const std::string first = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    s.type(first);
    // Leaves "45" in the buffer, so ten more characters make 12 and have to run past the end of
    // the ring. The read of five then takes the two old ones before the new.
    EXPECT_EQ(s.read(30), first.substr(0, 30));
    EXPECT_EQ(s.entry(0), 2);
    s.type("abcdefghij");
    EXPECT_EQ(s.entry(0), 12);
    EXPECT_EQ(s.m.bufferCount(), 12);
    EXPECT_EQ(s.read(5), "45abc");
    EXPECT_EQ(s.entry(0), 7);
    EXPECT_EQ(s.host.beeps, 0);
}

TEST(KeyBuffer, BackspaceAcrossRingEnd)
{
    Session s;
    s.makeBuffer(2);
    s.type("ab");
    EXPECT_EQ(s.read(1), "a");
    s.type("c"); // the write position wraps to the ring's first cell
    EXPECT_EQ(s.entry(0), 2);
    s.m.charTyped(8); // and back to its last
    EXPECT_EQ(s.entry(0), 1);
    // With "c" taken back there is one free place: "d" fills it and "e" beeps.
    s.type("de");
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_EQ(s.read(5), "bd");
}

TEST(KeyBuffer, BackspaceAndEcho)
{
    Session s;
    s.makeBuffer(8);
    // A backspace with nothing buffered beeps and rubs out nothing.
    s.m.charTyped(8);
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_EQ(s.host.console, "");
    // Text already on the console must survive: the backspace removes the echoed "b" and no more.
    s.host.console = "out:";
    s.type("ab");
    s.m.charTyped(8);
    EXPECT_EQ(s.host.console, "out:a");
    EXPECT_EQ(s.entry(0), 1);
    // With echo off the console is left alone in both directions, but the buffer still changes:
    // "acd" loses its "d".
    s.exec("LDIN 0 KECH");
    s.type("cd");
    s.m.charTyped(8);
    EXPECT_EQ(s.host.console, "out:a");
    EXPECT_EQ(s.read(10), "ac");
}

TEST(KeyBuffer, IclrZeroEmptiesBuffer)
{
    Session s;
    s.makeBuffer(32);
    s.type("hello");
    s.exec("LDIN 0 ICLR");
    // Clearing gives -1, the value entry 0 has with no buffer, whereas reading the last character
    // out gives 0.
    EXPECT_EQ(s.entry(0), -1);
    EXPECT_EQ(s.m.bufferCount(), 0);
    EXPECT_EQ(s.read(10), "");
    EXPECT_EQ(s.entry(0), -1); // taking from an empty buffer changes nothing
    s.type("x");
    EXPECT_EQ(s.entry(0), 1);
}

TEST(KeyBuffer, NoBuffer)
{
    Session s;
    // Without a buffer, characters vanish silently: the beep is kept for one that is full or a
    // backspace on an empty one.
    s.type("abc");
    EXPECT_EQ(s.host.beeps, 0);
    EXPECT_EQ(s.host.console, "");
    EXPECT_EQ(s.entry(0), -1);
    EXPECT_EQ(s.read(3), "");
    s.exec("LDIN 0 ICLR LDIN 0 BUFR LDIN -4 BUFR");
    // Sizes of 0 and below make no buffer, and the number itself is left on the stack.
    EXPECT_EQ(s.stack(), (std::vector<int32_t>{0, -4}));
}

TEST(KeyBuffer, DamagedBufferFaults)
{
    Session s;
    s.makeBuffer(4);
    const int32_t b = s.m.cell(1);
    // The cell two past the buffer's address holds the write position, itself an address within
    // the ring.
    s.m.cell(b + 2) = b + 100; // write position outside the ring
    s.type("a");               // ignored, no crash
    s.exec("LDIN 1 READ");
    ASSERT_EQ(s.host.errors.size(), 1u);
    // Position 3 is READ, since LDIN and its operand take positions 1 and 2.
    EXPECT_EQ(s.host.errors[0].second, "Run8: Run-time error at 1.3");
    // Emptying repairs the positions.
    s.exec("LDIN 0 ICLR");
    s.type("z");
    EXPECT_EQ(s.read(1), "z");
}

// ---- waiting instructions ----------------------------------------------------------------

TEST(Wait, LastsItsTime)
{
    test::TestMachine t;
    t.run("LDIN 50 WAIT");
    // A lower bound only: the wait may run past its time but must not end early.
    EXPECT_GE(t.host.clock, 50);
    EXPECT_EQ(t.m.evalHeight, 0);
}

TEST(Wait, HaltRequestEndsIt)
{
    test::TestMachine t;
    t.host.onEvents = [&] {
        if (t.host.clock >= 3)
            t.m.state = machine::HaltRequested;
    };
    t.run("LDIN 10000 WAIT LDIN 1; LDIN 7");
    // The limit of 10 shows that WAIT notices the request soon after clock 3 and does not sit out
    // its 10000.
    EXPECT_LT(t.host.clock, 10);
    EXPECT_EQ(t.stack(), std::vector<int32_t>{1}); // the rest of the line ran, the next did not
}

TEST(Tdet, KeyBufferEntryWaitsForACharacter)
{
    test::TestMachine t;
    t.host.onEvents = [&] {
        if (t.host.clock == 20)
            t.m.charTyped('q');
    };
    // TDET takes an index and a time limit, and a limit of 0 means none, so it waits until the
    // character arrives at 20. The final INPT gives 1 because TDET detects the character without
    // taking it.
    t.run("LDIN 16 BUFR LDIN 1 SPTR HFIX; LDIN 0 LDIN 0 TDET LDIN 0 INPT");
    EXPECT_EQ(t.stack(), (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(t.host.clock, 20);
}

TEST(Tdet, TimeLimit)
{
    test::TestMachine t;
    t.run("LDIN 65 LDIN 30 TDET");
    // Running out of time gives 0, a detected press -1.
    EXPECT_EQ(t.stack(), std::vector<int32_t>{0});
    EXPECT_GE(t.host.clock, 30);
}

TEST(Tdet, OutOfRangeIndexWatchesEscape)
{
    test::TestMachine t;
    t.host.onEvents = [&] {
        if (t.host.clock == 5)
            t.m.keyDown(27, false, false, false);
    };
    // Index 1000 lies outside the table, so the Escape key, code 27, ends the wait well before the
    // limit of 100.
    t.run("LDIN 1000 LDIN 100 TDET");
    EXPECT_EQ(t.stack(), std::vector<int32_t>{-1});
    EXPECT_EQ(t.host.clock, 5);
}

TEST(Tdet, AlreadyDownReturnsAtOnce)
{
    Session s;
    s.m.mouseDown(machine::LeftButton, 0, 0, false, false, false, false);
    // With no time limit, this returns only because the button's entry is already positive; the
    // clock must not have moved.
    s.exec("LDIN -1 LDIN 0 TDET");
    EXPECT_EQ(s.stack(), std::vector<int32_t>{-1});
    EXPECT_EQ(s.host.clock, 0);
}

TEST(Rdln, TakesALine)
{
    test::TestMachine t;
    bool typed = false;
    t.host.onEvents = [&] {
        if (!typed && t.m.line == 2) {
            typed = true;
            for (char c : std::string("hi\rx"))
                t.m.charTyped(c);
        }
    };
    t.run("LDIN 32 BUFR LDIN 1 SPTR HFIX; RDLN LDIN 0 INPT");
    ASSERT_EQ(t.m.evalHeight, 2);
    // The carriage return ends the line and is not part of the string. Stack values are counted
    // from 1, so eval[1] is the string and eval[2] the count.
    EXPECT_EQ(t.m.readString(t.m.eval[1], false), "hi");
    EXPECT_EQ(t.m.eval[2], 1); // "x" is still in the buffer
}

TEST(Rdln, WithoutBufferWaitsUntilHalt)
{
    test::TestMachine t;
    // No line can arrive without a buffer, so the halt is what ends the wait. An empty string is
    // still pushed, leaving the stack as after a normal read.
    t.host.onEvents = [&] {
        if (t.host.clock >= 50)
            t.m.state = machine::HaltRequested;
    };
    t.run("RDLN");
    ASSERT_EQ(t.m.evalHeight, 1);
    EXPECT_EQ(t.m.readString(t.m.eval[1], false), "");
    EXPECT_GE(t.host.clock, 50);
}

// ---- time -------------------------------------------------------------------------------

TEST(Time, TimeAndTset)
{
    test::TestMachine t;
    // A clock that does not start at 0 shows that TIME counts from the start of the run: 20 and
    // not 5020. TSET then moves the count, and the next 10 units add to 1000.
    t.host.clock = 5000;
    t.run("LDIN 20 WAIT TIME; LDIN 1000 TSET TIME LDIN 10 WAIT TIME");
    EXPECT_EQ(t.stack(), (std::vector<int32_t>{20, 1000, 1010}));
}

// ---- panes ------------------------------------------------------------------------------

struct PaneHost : test::RecordingHost {
    std::vector<uint32_t> outputColours, consoleColours;
    std::vector<std::string> tabs;
    void outputBackground(uint32_t rgb) override { outputColours.push_back(rgb); }
    void consoleBackground(uint32_t rgb) override { consoleColours.push_back(rgb); }
    void showOutputTab(bool front) override { tabs.push_back(front ? "output front" : "output"); }
    void showCanvasTab() override { tabs.push_back("canvas"); }
};

struct PaneSession {
    // Members are built in the order they are declared, so host and settings must stand before m,
    // which is constructed from them.
    PaneHost host;
    machine::Settings settings;
    machine::Machine m{host, settings};
    PaneSession()
    {
        settings.showCanvas = false;
        m.resetForRun(false);
    }
    void exec(const std::string& source)
    {
        test::assemble(m.pcode(), source);
        // Makes tabShown speak for this program alone. The colour lists keep growing, which is why
        // the tests look at their last entry.
        host.tabs.clear();
        m.line = 0;
        m.execute();
    }
    bool tabShown(const char* tab) const { return std::count(host.tabs.begin(), host.tabs.end(), tab) > 0; }
};

TEST(Panes, OutpClearsColoursAndChoosesTab)
{
    PaneSession p;
    p.host.output = "old";
    // OUTP takes a clear flag, a colour and a flag that chooses the output pane or the canvas.
    // 1193046 is 0x123456, an RGB number, and the text stays because the first flag is 0.
    p.exec("LDIN 0 LDIN 1193046 LDIN 0 OUTP");
    EXPECT_EQ(p.host.output, "old");
    EXPECT_EQ(p.host.outputColours.back(), 0x123456u);
    EXPECT_TRUE(p.tabShown("canvas"));
    EXPECT_FALSE(p.tabShown("output front"));

    // Colour 3 is a turtle code here and reaches the host as the table's RGB value.
    p.exec("LDIN 1 LDIN 3 LDIN 1 OUTP");
    EXPECT_EQ(p.host.output, "");
    EXPECT_EQ(p.host.outputColours.back(), static_cast<uint32_t>(machine::colourTable()[3].rgb));
    EXPECT_TRUE(p.tabShown("output front"));
    EXPECT_FALSE(p.tabShown("canvas"));

    // A detached canvas window is not brought forward through the tab area.
    p.settings.integratedCanvas = false;
    // The same flags brought the canvas tab up before; with a separate canvas window no tab call
    // may be made.
    p.exec("LDIN 0 LDIN 0 LDIN 0 OUTP");
    EXPECT_TRUE(p.host.tabs.empty());
    EXPECT_EQ(p.m.evalHeight, 0);
}

TEST(Panes, ConsClearsAndColours)
{
    PaneSession p;
    p.host.console = "a";
    p.exec("LDIN 0 LDIN 16711680 CONS");
    EXPECT_EQ(p.host.console, "a");
    EXPECT_EQ(p.host.consoleColours.back(), 0xFF0000u);
    // Any nonzero flag should clear, so -1 is tried here where the OUTP test used 1.
    p.exec("LDIN -1 LDIN 255 CONS");
    EXPECT_EQ(p.host.console, "");
    EXPECT_EQ(p.host.consoleColours.back(), 0x0000FFu);
    EXPECT_EQ(p.m.evalHeight, 0);
}

// ---- key and query names ----------------------------------------------------------------

struct NameCaseRow {
    const char* text;
    NameCase names;
    int code; // -1000: illegal
};

TEST(KeyNames, Lookup)
{
    // The chosen case applies to the longer names only: letters and function keys stay lower case
    // under Upper, so "f12" is found and "F12" is not. Function keys are 111 + n for 1 to 12,
    // without leading zeros, and "#n" is 96 + n for a single digit.
    const NameCaseRow rows[] = {
        {"keybuffer", NameCase::Lower, 0},
        {"backspace", NameCase::Lower, 8},
        {"escape", NameCase::Lower, 27},
        {"space", NameCase::Lower, 32},
        {"delete", NameCase::Lower, 46},
        {"rwin", NameCase::Lower, 92},
        {"Escape", NameCase::Lower, -1000},
        {"ESCAPE", NameCase::Lower, -1000},
        {"ESCAPE", NameCase::Upper, 27},
        {"escape", NameCase::Upper, -1000},
        {"CAPSLOCK", NameCase::Upper, 20},
        {"a", NameCase::Lower, 65},
        {"z", NameCase::Upper, 90},
        {"A", NameCase::Lower, -1000},
        {"A", NameCase::Upper, -1000},
        {"0", NameCase::Lower, 48},
        {"9", NameCase::Upper, 57},
        {"f", NameCase::Lower, 70},
        {"f1", NameCase::Lower, 112},
        {"f12", NameCase::Upper, 123},
        {"f13", NameCase::Lower, -1000},
        {"f0", NameCase::Lower, -1000},
        {"f01", NameCase::Lower, -1000},
        {"f1x", NameCase::Lower, -1000},
        {"F12", NameCase::Upper, -1000},
        {"#0", NameCase::Lower, 96},
        {"#5", NameCase::Upper, 101},
        {"#9", NameCase::Lower, 105},
        {"#", NameCase::Lower, -1000},
        {"#65", NameCase::Lower, -1000},
        {"#a", NameCase::Lower, -1000},
        {"", NameCase::Lower, -1000},
        {"?", NameCase::Lower, -1000},
        {"escapes", NameCase::Lower, -1000},
    };
    for (const auto& row : rows) {
        // Codes are compared only after a successful lookup; -1000 in a row stands for a word that
        // must be refused.
        int code = -1000;
        const bool found = machine::lookupKeyName(row.text, code, row.names);
        EXPECT_EQ(found, row.code != -1000) << row.text;
        if (found) {
            EXPECT_EQ(code, row.code) << row.text;
        }
    }
}

TEST(KeyNames, EveryTableNameInBothCases)
{
    for (const auto& k : machine::keyNames) {
        // The stored name carries one leading character that is not part of the word, so it is
        // skipped.
        std::string word = k.name + 1;
        int code = -1;
        EXPECT_TRUE(machine::lookupKeyName(word, code)) << word;
        EXPECT_EQ(code, k.code);
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Reset so that the second lookup cannot pass on the result of the first.
        code = -1;
        EXPECT_TRUE(machine::lookupKeyName(word, code, NameCase::Upper)) << word;
        EXPECT_EQ(code, k.code);
    }
}

TEST(KeyNames, Queries)
{
    // Queries give key table indexes from -1 to -10, so -1 is a real answer and a refused word
    // needs the distant -1000. The question mark is required, and the case must match the mode
    // throughout.
    const NameCaseRow rows[] = {
        {"?lmouse", NameCase::Lower, -1},
        {"?rmouse", NameCase::Lower, -2},
        {"?mmouse", NameCase::Lower, -3},
        {"?click", NameCase::Lower, -4},
        {"?clickx", NameCase::Lower, -5},
        {"?clicky", NameCase::Lower, -6},
        {"?mousex", NameCase::Lower, -7},
        {"?mousey", NameCase::Lower, -8},
        {"?key", NameCase::Lower, -9},
        {"?kshift", NameCase::Lower, -10},
        {"?MOUSEX", NameCase::Upper, -7},
        {"?mousex", NameCase::Upper, -1000},
        {"?MouseX", NameCase::Lower, -1000},
        {"mousex", NameCase::Lower, -1000},
        {"?", NameCase::Lower, -1000},
        {"?keys", NameCase::Lower, -1000},
    };
    for (const auto& row : rows) {
        int index = -1000;
        const bool found = machine::lookupQuery(row.text, index, row.names);
        EXPECT_EQ(found, row.code != -1000) << row.text;
        if (found) {
            EXPECT_EQ(index, row.code) << row.text;
        }
    }
}

} // namespace
