#pragma once
// A task a teacher writes by hand (a TOML file): the cases each submission is run against, what
// each case must print and draw, the constructs the program must or must not use, and the points
// every check is worth.

#include <cstdint>
#include <string>
#include <vector>

namespace skelmar::check {

// A key pressed, or a mouse button clicked, at a time of the run (virtual milliseconds with a
// virtual clock).
struct TimedEvent {
    enum Kind { Key, Click };
    Kind kind = Key;
    int64_t atMs = 0;
    int64_t holdMs = 50; // released this long after the press
    int code = 0;        // virtual-key code, or the mouse button bit
    int x = 0, y = 0;    // canvas coordinates of a click
    bool shift = false, alt = false, ctrl = false;
};

struct OutputCheck {
    bool present = false;
    std::string expected;
    bool ignoreTrailingSpaces = false;
    bool ignoreCase = false;
    bool ignoreBlankLines = false; // how many blank lines stand between lines, and at the ends
    int points = 1;
};

struct PictureCheck {
    bool present = false;
    std::string path; // the expected picture, .png or .bmp (absolute)
    int64_t tolerance = 0; // pixels that may differ
    int points = 1;
};

// "draws at least N pixels of colour C".
struct ColourCheck {
    std::string name; // as the teacher wrote it
    uint32_t rgb = 0; // 0xRRGGBB
    int64_t atLeast = 1;
    int points = 1;
};

struct Case {
    std::string name;
    int line = 0;
    std::string typed; // characters typed into the key buffer, Return as "\r"
    std::vector<TimedEvent> events;
    bool haveSeed = false;
    uint32_t seed = 0;
    bool virtualTime = true;
    uint64_t maxCycles = 0;
    OutputCheck output;
    PictureCheck picture;
    std::vector<ColourCheck> colours;
    // A case without checks of its own is worth its points when the run ends normally.
    bool mustEndNormally = true;
    int points = 0; // for ending normally when the case checks nothing else
    bool needsCanvas() const { return picture.present || !colours.empty(); }
};

struct Construct {
    std::string name;   // as the teacher wrote it
    bool required = true;
    int points = 1;
    int line = 0;
};

struct Task {
    std::string path;
    std::string title;
    std::vector<Case> cases;
    std::vector<Construct> constructs;
    // Limits of every run.
    uint64_t maxCycles = 10'000'000;
    double wallSeconds = 10;
    int64_t memoryMb = 1024;
    int totalPoints() const;
};

// The task file at `path`, or false and a message naming the file and its line.
bool readTask(const std::string& path, Task& task, std::string& error);
// The same from text; `path` names the file in messages and anchors relative picture paths.
bool parseTask(const std::string& text, const std::string& path, Task& task, std::string& error);

// Whether `name` is a construct a task can require or forbid; `known` lists them for a message.
bool isConstructName(const std::string& name);
std::string constructNamesHelp();

// ASCII lower case: keys, buttons, construct and group names and file endings compare without it.
std::string lower(std::string s);

} // namespace skelmar::check
