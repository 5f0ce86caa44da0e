#pragma once
// The native command table: the built-in procedures and functions every language offers.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace skelmar::machine {

constexpr int MaxNative = 94;
constexpr int NativeGroupCount = 11;

struct TNative {
    uint8_t resultType;     // 2 Boolean, 3 Char, 5 Integer, 6 Procedure, 8 String
    const char* name;       // lower case
    int pcode;              // instruction emitted after the arguments; 0 none; 202..207, 4, 5, 185, 186 stand for sequences
    const char* letters;    // i integer, b boolean, c char, s string, A integer array, I integer/char variable
    const char* paramNames; // comma-separated
    const char* description;
    int group;              // 1..11
    int level;              // 1 Simple, 2 Intermediate, 3 Advanced
};

// Built once, in table order; start-up stops with "MAXNATIVE needs to be increased" on overflow.
const std::array<TNative, MaxNative>& nativeTable();
int nativeCount();
const char* nativeGroupName(int group); // 1..11; "" outside

// Index into nativeTable() of the command with this name, or -1. The name is compared in lower
// case, and "color" names `colour`.
int findNative(const std::string& name);

// Appends entry to a table holding count entries; a full table stops the program with
// "MAXNATIVE needs to be increased".
void addNative(std::array<TNative, MaxNative>& table, int& count, const TNative& entry);

// Mnemonic of a command's code as the command list shows it ("NULL" for 0).
const char* nativeMnemonic(const TNative& n);

// ---- The command list of the Quick Help tab ------------------------------------------------

constexpr std::array<const char*, 5> NativeListColumns = {"Identifier", "Type", "Parameters", "Effect",
                                                          "PCode"};

constexpr std::array<const char*, 3> NativeLevelCaptions = {"Simple", "Intermediate", "Advanced"};
constexpr const char* NativeAllLevelsCaption = "Include all levels";

// The group check boxes, in their order, each covering one or two groups (second 0 when one).
struct NativeGroupBox {
    const char* caption;
    int first;
    int second;
};
constexpr std::array<NativeGroupBox, 8> NativeGroupBoxes = {{
    {"Turtle moving/drawing instructions", 1, 2},
    {"Shape drawing commands", 3, 0},
    {"Other Turtle and Canvas commands", 4, 5},
    {"General arithmetic functions", 6, 0},
    {"Trigonometric / exponential functions", 7, 0},
    {"String and type conversion operations", 8, 9},
    {"Input and timing operations", 10, 0},
    {"Skelmar Machine monitoring / debugging", 11, 0},
}};
constexpr const char* NativeAllGroupsCaption = "Include all groups";
constexpr const char* NativeByGroupCaption = "Order commands by function group";

// Background of a group heading row (RGB); its text is bold italic.
constexpr int32_t NativeHeadingRowColour = 0xFFFFC0;

// The state of the list's check boxes.
struct NativeListSelection {
    std::array<bool, 3> levels{};       // Simple, Intermediate, Advanced
    bool allLevels = true;
    std::array<bool, 8> groupBoxes{};   // in NativeGroupBoxes order
    bool allGroups = true;
    bool byGroup = false;
};

struct NativeListRow {
    bool heading = false; // a group heading: only `effect` (the group name) is filled
    int group = 0;
    int native = -1;      // index into nativeTable(); -1 for a heading
    std::string identifier, type, parameters, effect, pcode;
};

// Texts of a command's "Type" and "Parameters" cells.
std::string nativeTypeText(const TNative& n);
std::string nativeParameterText(const TNative& n);

bool nativeListed(const TNative& n, const NativeListSelection& selection);
std::vector<NativeListRow> nativeCommandList(const NativeListSelection& selection);

} // namespace skelmar::machine
