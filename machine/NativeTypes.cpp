/*
 * Serves the table of built-in commands: looks a command up by name, gives its display texts and
 * builds the filtered rows of the command list. The source array is copied into a fixed-size store
 * on first use, together with an index array sorted by name, and the code here only reads the
 * store after that, so a table index stays usable as a command's identity. Lookup searches the
 * sorted indices, while the list walks the table in source order, asks the selection test about
 * each entry and turns those that pass into rows.
 */
#include "NativeTypes.h"

#include "PCodeTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skelmar::machine {

namespace {

// {result type, name, code, letters, parameter names, description, group, level}
const TNative nativeSource[] = {
    {5, "abs", 17, "i", "number", "Absolute value, e.g. abs(-5)=5", 6, 1}, // ABS
    {5, "antilog", 38, "iii", "a,b,c", "Antilog(a/b)*c, base 10, rounded", 7, 3}, // ALOG
    {6, "angles", 212, "i", "numincircle", "Set size of \"degrees\" (default 360)", 5, 2}, // ANGL
    {5, "arccos", 45, "iii", "a,b,c", "Arccos(a/b)*c, angle units, rounded", 7, 3}, // ACOS
    {5, "arcsin", 44, "iii", "a,b,c", "Arcsin(a/b)*c, angle units, rounded", 7, 3}, // ASIN
    {5, "arctan", 46, "iii", "a,b,c", "Arctan(a/b)*c, angle units, rounded", 7, 3}, // ATAN
    {6, "back", 228, "i", "distance", "Move turtle backwards", 1, 1}, // BACK
    {6, "blank", 248, "i", "colcode", "Blank screen to current colour", 5, 1}, // BLNK
    {6, "blot", 243, "i", "radius", "Draw blot (filled circle)", 3, 1}, // BLOT
    {5, "boolint", 0, "b", "boolean", "Convert boolean to integer (-1 or 0)", 9, 3}, // NULL
    {6, "box", 246, "iiib", "x,y,colour,border", "Draw box with turtle at top-left corner", 3, 2}, // BOX
    {6, "canvas", 208, "iiii", "left,top,width,ht", "Set virtual canvas dimensions", 5, 2}, // CANV
    {3, "chr", 0, "i", "charcode", "Convert ascii code to character", 9, 3}, // NULL
    {6, "circle", 242, "i", "radius", "Draw circle (as line in current col)", 3, 1}, // CIRC
    {6, "colour", 221, "i", "colcode", "Set current colour", 4, 1}, // COLR
    {6, "console", 167, "bi", "clear,colcode", "Clear / colour Console", 4, 2}, // CONS
    {8, "copy", 57, "sii", "string,start,length", "Make new copy of substring", 8, 3}, // COPY
    {5, "cos", 42, "iii", "a,b,c", "Cos(a/b)*c, angle units, rounded", 7, 2}, // COS
    {6, "cursor", 213, "i", "cursorcode", "Set cursor style (0-16)", 10, 2}, // CURS
    {6, "dec", 5, "I", "variable", "Decrement variable (i.e. subtract 1)", 6, 1}, // DECR
    {8, "delete", 58, "sii", "string,start,length", "Delete section from string", 8, 3}, // DELS
    {2, "detect", 179, "ii", "keycode,millisecs", "Detect input during specified time", 10, 2}, // TDET
    {6, "direction", 219, "i", "direction", "Set turtle direction", 2, 1}, // SETD
    {5, "divmult", 32, "iii", "a,b,c", "Calculate (a/b)*c, rounded", 6, 3}, // DIVM
    {6, "drawxy", 226, "ii", "moveX,moveY", "Move turtle, drawing line", 1, 2}, // DRXY
    {6, "dump", 170, "", "", "Dump memory to \"Memory\" window", 11, 3}, // DUMP
    {6, "ellblot", 245, "ii", "Xradius,Yradius", "Draw filled ellipse", 3, 1}, // EBLT
    {6, "ellipse", 244, "ii", "Xradius,Yradius", "Draw ellipse (line in current colour)", 3, 1}, // ELPS
    {5, "exp", 40, "iii", "a,b,c", "Exp(a/b)*c, rounded", 7, 2}, // EXP
    {6, "fill", 253, "iiii", "X,Y,fillcol,edgecol", "Fill with specified colour to edgecol", 5, 3}, // FILL
    {6, "forget", 237, "i", "points", "\"Forget\" visited positions", 3, 2}, // FRGT
    {6, "forward", 227, "i", "distance", "Move turtle forwards", 1, 1}, // FWRD
    {8, "hexstr", 50, "ii", "integer,mindigits", "Convert to hex string (of min length)", 9, 3}, // HEXS
    {6, "home", 216, "", "", "Turtle to home position & direction", 2, 1}, // HOME
    {5, "hypot", 34, "iii", "a,b,c", "Sqrt(a*a+b*b)*c, rounded", 6, 2}, // HYP
    {6, "inc", 4, "I", "variable", "Increment variable (i.e. add 1)", 6, 1}, // INCR
    {8, "insert", 59, "ssi", "sub,string,index", "Insert substring into string", 8, 3}, // INSS
    {6, "keybuffer", 186, "i", "size", "Create keyboard buffer of given size", 10, 3}, // BUFR
    {6, "keyecho", 164, "b", "true/false", "Turn keyboard echo to console on/off", 10, 2}, // KECH
    {5, "keystatus", 184, "i", "keycode", ">0 if key down, records shift status", 10, 3}, // INPT
    {6, "left", 229, "i", "angle", "Turn turtle left (in degrees)", 1, 1}, // LEFT
    {5, "length", 55, "s", "string", "Give length of specified string", 8, 2}, // SLEN
    {5, "ln", 39, "iii", "a,b,c", "Ln(a/b)*c, base e, rounded", 7, 2}, // LN
    {5, "log10", 37, "iii", "a,b,c", "Log(a/b)*c, base 10, rounded", 7, 3}, // LOG
    {8, "lowercase", 207, "s", "string", "Convert string to lower case", 8, 2}, // LOWC
    {5, "maxint", 255, "", "", "Maximum integer = 2^31 - 1", 6, 3}, // MXIN
    {6, "movexy", 225, "ii", "moveX,moveY", "Move turtle without drawing", 1, 2}, // MVXY
    {6, "newturtle", 202, "A", "newTurtleArray", "Set integer array as new Turtle", 4, 3}, // NEWT
    {6, "noupdate", 163, "", "", "Turn off screen updating", 5, 1}, // NDAT
    {6, "oldturtle", 203, "", "", "Revert to default turtle", 4, 3}, // OLDT
    {5, "ord", 0, "c", "character", "Convert character to ascii code", 9, 3}, // NULL
    {6, "output", 166, "bib", "clear,col,tofront", "Clear / colour / bring-to-front Output Tab", 4, 2}, // OUTP
    {6, "pause", 178, "i", "milliseconds", "Pause program for specified time", 10, 1}, // WAIT
    {6, "pendown", 161, "", "", "Turn the turtle's \"pen\" on", 4, 1}, // PNDN
    {6, "penup", 160, "", "", "Turn the turtle's \"pen\" off", 4, 1}, // PNUP
    {5, "pi", 47, "i", "a", "Pi*a, rounded", 7, 2}, // PI
    {5, "pixcol", 210, "ii", "pixelX,pixelY", "Return pixel colour", 5, 3}, // PIXC
    {6, "pixset", 211, "iii", "pixelX,pixelY,col", "Set pixel colour", 5, 3}, // PIXS
    {5, "pos", 60, "ss", "sub,string", "Find substring position within string", 8, 3}, // POSS
    {6, "polygon", 241, "i", "sides", "Fill polygon of last n visited points", 3, 2}, // PFIL
    {6, "polyline", 240, "i", "n", "Line through last n visited points", 3, 2}, // POLY
    {5, "power", 36, "iiii", "a,b,c,d", "Calculate ((a/b)^c)*d, rounded", 6, 3}, // POWR
    {6, "print", 61, "sii", "string,font,size", "Print text to canvas (font 0-255)", 8, 1}, // PRNT
    {8, "qstr", 52, "iii", "a,b,decplaces", "Convert fraction a/b to string", 9, 2}, // QTOS
    {5, "qval", 53, "sii", "string,n,default", "Evaluate decimal string*n, rounded", 9, 2}, // QVAL
    {6, "randcol", 204, "i", "numcols", "Set TURTC to a random number", 4, 1}, // RNDC
    {5, "random", 18, "i", "range", "Random number from 0 to (range-1)", 6, 2}, // RAND
    {8, "read", 187, "i", "maxchars", "Read string from keyboard buffer", 10, 2}, // READ
    {8, "readln", 188, "", "", "Read input line, up to <Enter> key", 10, 1}, // RDLN
    {6, "recolour", 252, "iii", "X,Y,newcolour", "Recolour uniform area from (X,Y)", 5, 3}, // RCOL
    {6, "remember", 236, "", "", "\"Remember\" the current position", 3, 2}, // RMBR
    {6, "reset", 185, "i", "?input query code", "Reset input status to default -1", 10, 3}, // ICLR
    {6, "resolution", 209, "ii", "pixnumX,pixnumY", "Set Canvas pixel resolution", 5, 2}, // RESO
    {6, "right", 230, "i", "angle", "Turn turtle right (in degrees)", 1, 1}, // RGHT
    {5, "rgb", 222, "i", "colcode", "Convert turtle colour code to RGB", 4, 3}, // RGB
    {5, "root", 35, "iiii", "a,b,c,d", "Calculate (c-root(a/b))*d, rounded", 6, 3}, // ROOT
    {6, "setx", 217, "i", "xlocation", "Set turtle x-coordinate", 2, 1}, // SETX
    {6, "setxy", 224, "ii", "xlocation,ylocation", "Set turtle coordinates", 2, 1}, // TOXY
    {6, "sety", 218, "i", "ylocation", "Set turtle y-coordinate", 2, 1}, // SETY
    {5, "sin", 41, "iii", "a,b,c", "Sin(a/b)*c, angle units, rounded", 7, 2}, // SIN
    {5, "sqrt", 33, "ii", "a,b", "Squareroot(a)*b, rounded", 6, 2}, // SQRT
    {8, "str", 49, "i", "integer", "Convert integer to string", 9, 1}, // ITOS
    {5, "tan", 43, "iii", "a,b,c", "Tan(a/b)*c, angle units, rounded", 7, 2}, // TAN
    {6, "thickness", 220, "i", "thickness", "Set turtle's \"pen\" thickness", 4, 1}, // THIK
    {5, "time", 176, "", "", "Return time since start (millisecs)", 10, 2}, // TIME
    {6, "timeset", 177, "i", "milliseconds", "Set time counter to value", 10, 2}, // TSET
    {6, "trace", 168, "b", "true/false", "Turn PCode trace facility on/off", 11, 3}, // TRAC
    {6, "turnxy", 231, "ii", "vectorX,vectorY", "Turn turtle to direction of vector", 2, 2}, // TURN
    {6, "update", 162, "", "", "Turn on screen updating", 5, 1}, // UDAT
    {8, "uppercase", 206, "s", "string", "Convert string to upper case", 8, 2}, // UPPC
    {5, "val", 51, "si", "string,default", "Evaluate string as integer", 9, 1}, // SVAL
    {6, "watch", 169, "i", "address", "Set watch address for trace facility", 11, 3}, // MEMW
    {6, "write", 62, "s", "string", "Write string to \"Text Output\" window", 8, 1}, // TEXT
    {6, "writeln", 205, "s", "string", "String and line end to \"Output\"", 8, 1}, // TEXL
};

// Indexed by group number minus one, so the order must match the group numbers used in
// nativeSource. Dropping a name without lowering NativeGroupCount still compiles and leaves a null
// pointer in the last slot.
constexpr std::array<const char*, NativeGroupCount> groupNames = {
    "Turtle: relative movement",
    "Turtle: absolute movement",
    "Turtle: drawing shapes",
    "Other Turtle commands",
    "Canvas operations",
    "General arithmetic functions",
    "Trig / exp / log functions",
    "String operations",
    "Type conversion routines",
    "Input and timing routines",
    "Skelmar Machine monitoring",
};

// Copying a TNative copies only its pointers; the texts remain the string literals of
// nativeSource, which live as long as the program.
struct NativeStore {
    // Slots from count onwards are zeroed and have a null name, so every loop or search over the
    // table has to stop at count.
    std::array<TNative, MaxNative> table{};
    int count = 0;
    // A separate index leaves the table in source order, which is the order the list shows. The
    // two differ: antilog is entry 1 and angles entry 2, yet by name the sequence starts abs,
    // angles, antilog, so byName starts 0, 2, 1.
    std::array<int, MaxNative> byName{}; // indices of table sorted by name, for lookup

    NativeStore()
    {
        // Going through addNative applies the capacity check to the built-in entries too, so an
        // overlong source array stops the program instead of writing past the table.
        for (const TNative& n : nativeSource)
            addNative(table, count, n);
        for (int i = 0; i < count; ++i)
            byName[i] = i;
        // Only the filled part is sorted, because strcmp on the null names behind it would be
        // undefined. The order must remain the plain strcmp order that findNative searches by.
        // Names need to be unique: with two equal ones, which comes first is unspecified, and
        // lookup would return just that one.
        std::sort(byName.begin(), byName.begin() + count,
                  [this](int a, int b) { return std::strcmp(table[a].name, table[b].name) < 0; });
    }
};

const NativeStore& store()
{
    // A function-local static is built on the first call, exactly once even if several threads
    // arrive together, and so is ready even for a caller that runs during static initialisation.
    static const NativeStore s;
    return s;
}

} // namespace

// The caller owns both table and count, and count is advanced here. Only the pointers of entry are
// stored, so its strings must outlive the table.
void addNative(std::array<TNative, MaxNative>& table, int& count, const TNative& entry)
{
    // Checked before the write: with 93 entries the new one goes into slot 93 and count becomes
    // 94, and the next call ends the program.
    if (count >= MaxNative) {
        std::fputs("MAXNATIVE needs to be increased\n", stderr);
        std::abort();
    }
    table[count++] = entry;
}

const std::array<TNative, MaxNative>& nativeTable()
{
    return store().table;
}

int nativeCount()
{
    return store().count;
}

// Group 1 gives the first name and 11 the last; 0 or 12 gives an empty string, so the result can
// be assigned to a std::string without a null check.
const char* nativeGroupName(int group)
{
    return group >= 1 && group <= NativeGroupCount ? groupNames[group - 1] : "";
}

// Lowers the name, maps the alternative spelling, then does a binary search through byName. The
// result is a position in the table, not in byName.
int findNative(const std::string& name)
{
    std::string key(name.size(), '\0');
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(name.begin(), name.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Tested after lowering, so "Color" and "COLOR" are mapped as well.
    if (key == "color")
        key = "colour";
    const NativeStore& s = store();
    const auto end = s.byName.begin() + s.count;
    // Finds the first name that is not less than the key. The comparison must agree with the sort
    // in NativeStore, otherwise existing names could be missed.
    const auto it = std::lower_bound(s.byName.begin(), end, key, [&s](int i, const std::string& k) {
        return std::strcmp(s.table[i].name, k.c_str()) < 0;
    });
    // The search also stops at a neighbour when the name is absent: "add" lands on angles, and an
    // empty name on abs, so equality has to be confirmed. The end test comes first, since a key
    // after "writeln" leaves no entry to read. Comparing the whole std::string also rejects a key
    // with an embedded null character, at which strcmp would have stopped.
    return it != end && key == s.table[*it].name ? *it : -1;
}

const char* nativeMnemonic(const TNative& n)
{
    // The range test guards the index into pcodes; a code outside 0..255 yields an empty cell.
    return n.pcode >= 0 && n.pcode <= 255 ? pcodes[n.pcode].mnemonic : "";
}

// Procedures (6) fall to the default and show "-", as does any code without a case.
std::string nativeTypeText(const TNative& n)
{
    switch (n.resultType) {
    case 2: return "Boolean";
    case 3: return "Char";
    case 5: return "Integer";
    case 8: return "String";
    default: return "-";
    }
}

// Joins names and letters, so box gives "x,y,colour,border (iiib)" and a command without
// parameters gives "-".
std::string nativeParameterText(const TNative& n)
{
    if (*n.letters == '\0')
        return "-";
    // The variable of inc and dec may be an integer or a character.
    if (std::strcmp(n.name, "inc") == 0 || std::strcmp(n.name, "dec") == 0)
        return std::string(n.paramNames) + " (I or C)";
    return std::string(n.paramNames) + " (" + n.letters + ")";
}

// An entry must pass both the level test and the group test; each "all" flag overrides its own set
// of boxes.
bool nativeListed(const TNative& n, const NativeListSelection& selection)
{
    // The bounds check precedes the array access, so an entry with a level outside 1..3 is listed
    // only when allLevels is set.
    const bool level = selection.allLevels ||
                       (n.level >= 1 && n.level <= 3 && selection.levels[n.level - 1]);
    if (!level)
        return false;
    if (selection.allGroups)
        return true;
    for (std::size_t b = 0; b < NativeGroupBoxes.size(); ++b) {
        const NativeGroupBox& box = NativeGroupBoxes[b];
        // A box with a single group has second 0, which matches nothing because groups start at 1.
        // Ticking the third box lets through groups 4 and 5, for example colour and canvas.
        if (selection.groupBoxes[b] && (n.group == box.first || n.group == box.second))
            return true;
    }
    // With allGroups off and no box ticked, nothing is listed.
    return false;
}

namespace {

// The index must be below nativeCount(), since the null texts of an unused slot cannot be read. It
// is kept in the row so that a user of the list can get back to the table entry.
NativeListRow commandRow(int index)
{
    const TNative& n = nativeTable()[index];
    NativeListRow row;
    row.group = n.group;
    row.native = index;
    row.identifier = n.name;
    row.type = nativeTypeText(n);
    row.parameters = nativeParameterText(n);
    row.effect = n.description;
    row.pcode = nativeMnemonic(n);
    return row;
}

} // namespace

std::vector<NativeListRow> nativeCommandList(const NativeListSelection& selection)
{
    const auto& table = nativeTable();
    const int count = nativeCount();
    std::vector<NativeListRow> rows;
    if (!selection.byGroup) {
        for (int i = 0; i < count; ++i)
            if (nativeListed(table[i], selection))
                rows.push_back(commandRow(i));
        return rows;
    }
    // The table is not ordered by group, so it is scanned once per group; within a group the rows
    // keep table order. An entry with a group outside 1..11 would appear in the plain list under
    // allGroups but not here.
    for (int g = 1; g <= NativeGroupCount; ++g) {
        bool headed = false;
        for (int i = 0; i < count; ++i) {
            if (table[i].group != g || !nativeListed(table[i], selection))
                continue;
            // The heading waits for the first command that passes, so a group that is filtered out
            // leaves no empty heading. With only the shape box and the Simple level selected, the
            // result is one heading followed by blot, circle, ellblot and ellipse.
            if (!headed) {
                // The native field stays at its default of -1, so code that uses a row's index
                // must check for a heading first.
                NativeListRow heading;
                heading.heading = true;
                heading.group = g;
                heading.effect = nativeGroupName(g);
                rows.push_back(std::move(heading));
                headed = true;
            }
            rows.push_back(commandRow(i));
        }
    }
    return rows;
}

} // namespace skelmar::machine
