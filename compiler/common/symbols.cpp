/*
 * Keeps the names a program may use: its variables, subroutines and constants at positive numbers,
 * and the built-in natives with their parameters at negative ones in the same tables.
 * useLanguage() fills the native side and must come before reset(), which names the turtle
 * variables by language. After that addSubroutine(), addVariable() and setVariableType() extend
 * the program side and hand out memory cells as they go. The path of open subroutines, innermost
 * first, decides which names a lookup can see. The add methods report failure to the shared
 * ErrorRecorder and return false.
 */
#include "symbols.h"
#include "words.h"

#include "NativeTypes.h"
#include "colours.h"

#include <cstring>

namespace skelmar::compiler {

namespace {

// Indexed by type code in typeName(), whose upper bound of 9 matches these ten entries, so order
// and length must change together with the codes.
constexpr const char* TypeNames[] = {"Null",      "Array",   "Boolean", "Char",   "Function",
                                     "Integer",   "Procedure", "Program", "String", "Bool/Int"};
constexpr const char* RefKindNames[] = {"global",    "local",    "private",  "value",
                                        "reference", "refarray", "copyarray"};

constexpr const char* TurtleNames[] = {"turtx", "turty", "turtd", "turtt", "turtc"};
constexpr const char* BasicTurtleNames[] = {"TURTX%", "TURTY%", "TURTD%", "TURTT%", "TURTC%"};

// Replaces the first occurrence of `from` in s by `to` (both of the same length).
std::string replaceFirst(std::string_view s, std::string_view from, std::string_view to)
{
    std::string r(s);
    const size_t p = r.find(from);
    if (p != std::string::npos)
        r.replace(p, from.size(), to);
    return r;
}

} // namespace

std::string typeError(int expected, int found)
{
    return std::string("Type error: ") + typeName(expected) + " expected but " + typeName(found) + " found";
}

std::string parameterCountText(int n)
{
    if (n == 0)
        return "no parameters";
    if (n == 1)
        return "1 parameter";
    return std::to_string(n) + " parameters";
}

// With the name "circle", a count of 1 and the names "radius" this gives "CIRCLE takes 1
// parameter: radius".
std::string takesText(std::string_view name, int count, std::string_view parameterNames)
{
    std::string t = upperCase(name);
    t += " takes ";
    t += parameterCountText(count);
    t += ": ";
    t += parameterNames;
    return t;
}

const char* typeName(int type)
{
    return type >= 0 && type <= 9 ? TypeNames[type] : "";
}

const char* refKindName(int kind)
{
    return kind >= 0 && kind <= 6 ? RefKindNames[kind] : "";
}

void Variable::blank()
{
    *this = Variable{};
}

void Tsubr::blank()
{
    type = Null;
    name.clear();
    parent = firstLexeme = lastLexeme = firstLine = entryLine = exitLine = 0;
    variableBase = localCount = parameterCount = 0;
    signature.clear();
    parameterNames.clear();
    resultSlots = memory = nativeCode = group = level = 0;
}

bool SubroutinePath::contains(int s) const
{
    for (int i = 0; i < length_; ++i)
        if (bytes_[static_cast<size_t>(i)] == s)
            return true;
    return false;
}

void SubroutinePath::push(int s)
{
    // Entries are single bytes, so a number outside 0 to 255 is dropped, as is a push onto a full
    // path; the path then stays as it was.
    if (length_ >= MaxPath || s < 0 || s > 255)
        return;
    // Copies from the far end so that no entry is overwritten before it has moved: pushing 3 onto
    // 2, 0 gives 3, 2, 0.
    for (int i = length_; i > 0; --i)
        bytes_[static_cast<size_t>(i)] = bytes_[static_cast<size_t>(i - 1)];
    bytes_[0] = static_cast<uint8_t>(s);
    ++length_;
}

void SubroutinePath::pop()
{
    // The last entry is never removed, so the outermost scope stays visible however often this is
    // called.
    if (length_ <= 1)
        return;
    for (int i = 0; i + 1 < length_; ++i)
        bytes_[static_cast<size_t>(i)] = bytes_[static_cast<size_t>(i + 1)];
    --length_;
}

// Numbers run from the negative native limit up to the program's limit, and the extra 1 is for
// number 0. The accessors add the native limit to turn a number into an index.
SymbolTables::SymbolTables(ErrorRecorder& e)
    : errors(e), variables_(MaxNativeParameters + MaxVariables + 1),
      subroutines_(MaxNativeSubroutines + MaxSubroutines + 1), constants_(MaxConstants + 1)
{
}

Variable& SymbolTables::variable(int v)
{
    if (v >= -MaxNativeParameters && v <= MaxVariables)
        return variables_[static_cast<size_t>(v + MaxNativeParameters)];
    scratchVariable_.blank();
    return scratchVariable_;
}

const Variable& SymbolTables::variable(int v) const
{
    static const Variable none{};
    if (v >= -MaxNativeParameters && v <= MaxVariables)
        return variables_[static_cast<size_t>(v + MaxNativeParameters)];
    return none;
}

Tsubr& SymbolTables::subroutine(int s)
{
    if (s >= -MaxNativeSubroutines && s <= MaxSubroutines)
        return subroutines_[static_cast<size_t>(s + MaxNativeSubroutines)];
    scratchSubroutine_.blank();
    return scratchSubroutine_;
}

const Tsubr& SymbolTables::subroutine(int s) const
{
    static const Tsubr none{};
    if (s >= -MaxNativeSubroutines && s <= MaxSubroutines)
        return subroutines_[static_cast<size_t>(s + MaxNativeSubroutines)];
    return none;
}

Tconst& SymbolTables::constant(int c)
{
    if (c >= 0 && c <= MaxConstants)
        return constants_[static_cast<size_t>(c)];
    scratchConstant_ = Tconst{};
    return scratchConstant_;
}

const Tconst& SymbolTables::constant(int c) const
{
    static const Tconst none{};
    return c >= 0 && c <= MaxConstants ? constants_[static_cast<size_t>(c)] : none;
}

const char* SymbolTables::turtleName(int k) const
{
    if (k < 1 || k > 5)
        return "";
    return language == Language::Basic ? BasicTurtleNames[k - 1] : TurtleNames[k - 1];
}

void SymbolTables::reset(int subroutineHeaders, bool anyFunction, bool initializeLocalsOption)
{
    headerCount = subroutineHeaders;
    hasFunction = anyFunction;
    // Cells from 10 on hold one frame base for each subroutine, which variableValue() reads at 9 +
    // context; a program with a function has one more cell. With 3 headers and a function the base
    // is 14, the turtle variables take cells 15 to 19 and the first global gets 20.
    memoryBase = 10 + subroutineHeaders + (anyFunction ? 1 : 0);
    initializeLocals = initializeLocalsOption;

    // Uses the previous program's count, so it has to run before variableCount is set to 5. Native
    // records at negative numbers are left alone, as they outlast a compilation.
    for (int v = 6; v <= variableCount && v <= MaxVariables; ++v)
        variable(v).blank();
    for (int k = 1; k <= 5; ++k) {
        Variable& t = variable(k);
        t.blank();
        t.name = turtleName(k);
        t.type = Integer;
        t.kind = Global;
        t.index = memoryBase + k;
        t.assigned = 1;
    }
    variableCount = 5;

    for (int s = 0; s <= subroutineCount && s <= MaxSubroutines; ++s)
        subroutine(s).blank();
    subroutineCount = 0;
    Tsubr& program = subroutine(0);
    program.type = Program;
    program.name = "PROGRAM";
    program.localCount = 5;
    // memory is the last cell in use, not the next free one: addVariable() increments it before
    // taking an index.
    program.memory = memoryBase + 5;

    constantCount = 0;
    path.reset();
}

void SymbolTables::useLanguage(Language l)
{
    // The native records depend only on the language, so they are built once and again only when
    // the language changes.
    if (!nativesBuilt_ || l != language)
        rebuildNatives(l);
}

void SymbolTables::rebuildNatives(Language l)
{
    language = l;
    nativesBuilt_ = true;
    // In these two languages truth values are integers, so native Boolean results and parameters
    // are entered as Integer.
    const bool integerTruth = l == Language::Basic || l == Language::Python;
    const auto& table = machine::nativeTable();
    const int n = std::min(machine::nativeCount(), MaxNativeSubroutines);

    // The old counts are still needed here to find the records of the previous language; they are
    // replaced further down.
    for (int v = -1; v >= -nativeParameters; --v)
        variable(v).blank();
    for (int a = 1; a <= nativeSubroutines; ++a)
        subroutine(-a).blank();

    int next = -1; // highest free native parameter record
    nativeParameters = 0;
    for (int a = 1; a <= n; ++a) {
        const machine::TNative& t = table[static_cast<size_t>(a - 1)];
        Tsubr& r = subroutine(-a);
        r.blank();
        r.type = (integerTruth && t.resultType == Boolean) ? static_cast<uint8_t>(Integer) : t.resultType;
        r.name = t.name;
        r.signature = t.letters;
        r.parameterNames = t.paramNames;
        r.parameterCount = static_cast<int32_t>(std::strlen(t.letters));
        r.nativeCode = t.pcode;
        r.group = t.group;
        r.level = t.level;

        const int p = r.parameterCount;
        if (nativeParameters + p > MaxNativeParameters)
            continue; // cannot happen with the table as built; never write past the records
        // Parameters lie at ascending numbers so that variableBase + i finds parameter i.
        r.variableBase = next - p;
        // If the first native has two parameters, next is -1 and variableBase is -3, so they lie
        // at -2 and -1. next then becomes -3, and a following native with one parameter gets base
        // -4 and record -3.
        std::string_view names = t.paramNames;
        for (int i = 1; i <= p; ++i) {
            Variable& v = variable(r.variableBase + i);
            v.blank();
            const size_t comma = names.find(',');
            // For the last name comma is npos, so substr takes all that remains and no closing
            // comma is needed.
            v.name = cutName(names.substr(0, comma));
            names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
            v.index = i;
            v.assigned = 1;
            v.context = -a;
            const char letter = t.letters[i - 1];
            const bool byReference = letter >= 'A' && letter <= 'Z';
            // Setting bit 0x20 turns an ASCII capital into its small letter, so the type is chosen
            // without regard to case; case only tells whether the parameter goes by reference.
            // Arrays fall to the default and have Integer elements.
            switch (letter | 0x20) {
            case 'c':
                v.type = Char;
                break;
            case 's':
                v.type = String;
                break;
            case 'b':
                v.type = integerTruth ? Integer : Boolean;
                break;
            default:
                v.type = Integer;
                break;
            }
            if ((letter | 0x20) == 'a') {
                v.array = 1;
                v.dimensions = 1;
                v.lengths[0] = 5;
                v.lowerBounds[0] = 1;
                // One length cell and five elements, the same result as the block formula in
                // setVariableType(): (0 + 1) * 5 + 1.
                v.blockSize = 6;
                v.kind = byReference ? RefArray : CopyArray;
            } else {
                v.kind = byReference ? Reference : Value;
            }
        }
        next -= p;
        nativeParameters += p;
    }
    nativeSubroutines = n;
}

bool SymbolTables::duplicate(const Variable& c) const
{
    // The candidate sits just past variableCount, so the loop does not compare it with itself.
    for (int v = 1; v <= variableCount; ++v) {
        const Variable& e = variable(v);
        if (e.name != c.name)
            continue;
        if (language == Language::Basic) {
            // A LOCAL or parameter may share a global's name; PRIVATE names are per subroutine.
            if ((e.context != 0 && e.context == c.context) || (e.context == 0 && e.owner == current()))
                return true;
        } else if (e.context == c.context) {
            return true;
        }
    }
    return false;
}

bool SymbolTables::addVariable(std::string_view rawName, RefKind k, int at)
{
    if (variableCount >= MaxVariables) {
        errors.record("Var1addvar: Too many variables - " + std::to_string(MaxVariables) + " are already defined",
                      at);
        return false;
    }
    // The record is filled before the checks but belongs to the table only once variableCount is
    // raised at the end. A failed check leaves it uncounted, and the next use blanks it.
    Variable& v = variable(variableCount + 1);
    v.blank();
    v.name = cutName(rawName);
    v.type = Null;
    v.kind = k;
    // A private variable lives in global memory, so its context is 0; owner remembers the
    // subroutine it belongs to, and findVariable() hides it elsewhere.
    v.context = (k == Global || k == Private) ? 0 : current();
    v.owner = k == Private ? current() : 0;
    v.assigned = (k == Local && !initializeLocals) ? 0 : 1;

    const bool parameterKind = isParameter(k);
    if (duplicate(v)) {
        errors.record(std::string(parameterKind ? "Par3addvar: Duplicate parameter name - "
                                                : "Var5addvar: Duplicate variable name - ") +
                          quoted(v.name) + " is already defined",
                      at);
        return false;
    }
    if (lowersNames(language) && !errors.programNameLower.empty() && v.name == errors.programNameLower) {
        errors.record(std::string(parameterKind ? "Par1addvar: Parameter name " : "Var2addvar: Variable name ") +
                          quoted(v.name) + " is already the name of the program",
                      at);
        return false;
    }
    if (findSubroutine(v.name) != 0) {
        errors.record("Var4addvar: Variable name " + quoted(v.name) + " is already the name of a subroutine", at);
        return false;
    }
    Tsubr& owner = subroutine(v.context);
    // The counters change only after all checks have passed, so a rejected name takes no cell. The
    // first variable added to a procedure gets index 1, to a function index 2, because cell 1
    // holds the result.
    if (parameterKind)
        ++owner.parameterCount;
    v.index = ++owner.memory;
    ++owner.localCount;
    ++variableCount;
    return true;
}

int SymbolTables::setVariableType(TypeCode type, bool isArray, const ArrayShape& shape, int at)
{
    const Tsubr& cur = subroutine(current());
    const int limit = cur.variableBase + cur.resultSlots; // a function's result is never in a group
    const int last = variableCount;
    int first = last + 1;
    // Walks back over the newest variables that still have no type, which are the names declared
    // together ahead of it. In a function with variableBase 10 the result is 11 and the limit 11,
    // so untyped variables 12 and 13 form the group and first ends at 12.
    while (first - 1 > limit && first - 1 >= 1 && variable(first - 1).type == Null)
        --first;
    if (first > last)
        return 0;

    const int dims = std::min<int32_t>(shape.dimensions, MaxDimensions);
    int32_t total = 0;
    for (int n = first; n <= last; ++n) {
        Variable& v = variable(n);
        // addVariable() gave each name one cell; every array earlier in the group pushes this one
        // further by its block. Two arrays of 3 elements at 20 and 21 have blocks of 4, so the
        // second moves to 25 and the owner's memory ends at 29.
        v.index += total;
        v.type = type;
        v.array = isArray ? 1 : 0;
        if (!isArray)
            continue;
        v.dimensions = shape.dimensions;
        v.lengths = shape.lengths;
        v.lowerBounds = shape.lowerBounds;
        int32_t b = 0;
        // Works from the innermost dimension outwards, counting a length cell at each level and
        // one address cell for each sub-array. For 2 by 3 the inner step gives 4 and the outer (4
        // + 1) * 2 + 1 = 11. A shape without a positive dimension count reserves no block.
        for (int d = dims - 1; d >= 0; --d)
            b = (b + 1) * shape.lengths[static_cast<size_t>(d)] + 1;
        v.blockSize = b;
        total += b;
        if (v.context != 0) {
            // Parameters switch to the array kinds because buildSignature() takes its array
            // letters from the kind, not from the array flag.
            if (v.kind == Value) {
                v.kind = CopyArray;
                if (shape.dimensions > 1)
                    errors.record("Arr20addvt: Multi-dimensional array cannot be passed as a value parameter - use "
                                  "VAR before array name for reference parameter",
                                  at);
            } else if (v.kind == Reference) {
                v.kind = RefArray;
            }
        }
    }
    // The whole extra room is charged to the first variable's context, so a group must lie within
    // one subroutine.
    subroutine(variable(first).context).memory += total;
    return first;
}

bool SymbolTables::addSubroutine(std::string_view rawName, TypeCode type, int at)
{
    if (subroutineCount >= MaxSubroutines) {
        errors.record("Sub1addsub: Too many subroutines - " + std::to_string(MaxSubroutines) +
                          " are already defined",
                      at);
        return false;
    }
    const int number = subroutineCount + 1;
    // Has to be read before the push, which puts the new subroutine at the front of the path.
    const int parent = current();
    path.push(number);
    Tsubr& r = subroutine(number);
    r.blank();
    r.type = type;
    r.name = cutName(rawName);
    r.parent = parent;

    if (lowersNames(language) && !errors.programNameLower.empty() && r.name == errors.programNameLower) {
        errors.record("Sub2addsub: Subroutine name " + quoted(r.name) + " is already the name of the program", at);
        return false;
    }
    for (int s = 1; s <= subroutineCount; ++s) {
        const Tsubr& e = subroutine(s);
        // A name clashes with the enclosing subroutine itself or with another one declared
        // directly in it; the same name deeper or elsewhere is allowed.
        if (e.name == r.name && (s == parent || e.parent == parent)) {
            errors.record("Sub5addsub: Duplicate subroutine name - " + quoted(r.name) + " is already defined", at);
            return false;
        }
    }
    if (findVariable(r.name) != 0) {
        errors.record("Sub4addsub: Subroutine name " + quoted(r.name) + " is already the name of a variable", at);
        return false;
    }
    ++subroutineCount;
    // Taken before the result is added, so variableBase + 1 is the result of a function, or the
    // first variable of a procedure.
    r.variableBase = variableCount;

    // Every Python function is laid out as a function; its kind is only known later.
    if (type != Function && language != Language::Python)
        return true;
    r.localCount = 1;
    r.resultSlots = 1;
    r.memory = 1;
    if (variableCount >= MaxVariables) {
        errors.record("Var1addvar: Too many variables - " + std::to_string(MaxVariables) + " are already defined",
                      at);
        return false;
    }
    Variable& result = variable(++variableCount);
    result.blank();
    // A Python identifier cannot contain %, so the hidden result cannot clash with a variable the
    // program itself calls result.
    result.name = language == Language::Python ? "result%" : "result";
    result.type = Null;
    result.kind = Local;
    result.context = number;
    result.index = 1;
    result.assigned = 0;
    return true;
}

void SymbolTables::setFunctionType(int s, TypeCode type)
{
    Tsubr& r = subroutine(s);
    // Replaces the code given to addSubroutine() with the result's type. The layout is not
    // touched: a subroutine entered without a result slot gets no result variable here.
    r.type = type;
    if (r.resultSlots < 1)
        return;
    Variable& result = variable(r.variableBase + 1);
    result.type = type;
    result.array = 0;
    result.dimensions = 0;
}

bool SymbolTables::addConstant(std::string_view name, TypeCode type, int32_t value, std::string_view text, int at)
{
    if (constantCount >= MaxConstants) {
        errors.record("Con1addcon: Too many constants - " + std::to_string(MaxConstants) + " are already defined",
                      at);
        return false;
    }
    Tconst& c = constant(++constantCount);
    c.name = cutName(name);
    c.type = type;
    c.value = value;
    c.text = text;
    return true;
}

// Builds the same letter code the native table uses, capitals meaning by reference: an integer
// value, a string reference and a reference array give "iSA". Parameter types must be set first,
// since an untyped one yields '?'.
void SymbolTables::buildSignature(int s)
{
    Tsubr& r = subroutine(s);
    r.signature.clear();
    r.parameterNames.clear();
    for (int i = 1; i <= r.parameterCount; ++i) {
        const Variable& v = variable(parameter(s, i));
        char letter = '?';
        switch (v.kind) {
        case RefArray:
            letter = 'A';
            break;
        case CopyArray:
            letter = 'a';
            break;
        case Value:
        case Reference:
            switch (v.type) {
            case Boolean:
                letter = 'b';
                break;
            case Char:
                letter = 'c';
                break;
            case Integer:
                letter = 'i';
                break;
            case String:
                letter = 's';
                break;
            default:
                break;
            }
            if (v.kind == Reference && letter != '?')
                letter = static_cast<char>(letter - 'a' + 'A');
            break;
        default:
            break;
        }
        r.signature += letter;
        if (i > 1)
            r.parameterNames += ',';
        r.parameterNames += v.name;
    }
}

// Needs the final lexeme range of every subroutine, so it has to follow parsing. Globals and
// private variables both have context 0 and get the range of the program.
void SymbolTables::copyScopes()
{
    for (int v = 1; v <= variableCount; ++v) {
        Variable& var = variable(v);
        const Tsubr& s = subroutine(var.context);
        var.scopeFirst = s.firstLexeme;
        var.scopeLast = s.lastLexeme;
    }
}

int SymbolTables::findVariable(std::string_view name) const
{
    // Searches newest first, so of several visible variables with one name the latest declared
    // wins, as when a local hides a global. 0 means not found, which is free because program
    // variables start at 1.
    for (int v = variableCount; v >= 1; --v) {
        const Variable& var = variable(v);
        if (var.name != name || !path.contains(var.context))
            continue;
        if (var.context == 0 && var.owner != 0 && !path.contains(var.owner))
            continue; // a private variable outside its subroutine
        return v;
    }
    return 0;
}

int SymbolTables::findSubroutine(std::string_view name) const
{
    for (int s = subroutineCount; s >= 1; --s) {
        const Tsubr& r = subroutine(s);
        // A subroutine is visible when the one it is declared in is open, which covers those
        // declared inside the current one, its siblings and itself.
        if (r.name == name && path.contains(r.parent))
            return s;
    }
    return 0;
}

int SymbolTables::findNative(std::string_view name) const
{
    if (language == Language::Basic) {
        // The native names are raised to capitals for the comparison but the key is not, so a
        // BASIC name must arrive in capitals. The American spelling is mapped to the one looked
        // up.
        const std::string_view key = name == "COLOR" ? std::string_view("COLOUR") : name;
        for (int a = 1; a <= nativeSubroutines; ++a)
            if (upperCase(subroutine(-a).name) == key)
                return -a;
        return 0;
    }
    const std::string_view key = name == "color" ? std::string_view("colour") : name;
    for (int a = 1; a <= nativeSubroutines; ++a)
        if (subroutine(-a).name == key)
            return -a;
    return 0;
}

int SymbolTables::findConstant(std::string_view name) const
{
    // Newest first, so of two constants with the same name the later one is found.
    for (int c = constantCount; c >= 1; --c)
        if (constant(c).name == name)
            return c;
    return 0;
}

int SymbolTables::findColour(std::string_view name) const
{
    const auto& table = machine::colourTable();
    const bool basic = language == Language::Basic; // BASIC writes colour names in capitals
    // Only the spelling is changed before the search: "lightgray" is looked up as "lightgrey".
    const std::string key = basic ? replaceFirst(name, "GRAY", "GREY") : replaceFirst(name, "gray", "grey");
    for (int k = machine::TurtleColourCount; k >= 1; --k) {
        const char* n = table[static_cast<size_t>(k)].name;
        if (basic ? key == upperCase(n) : key == n)
            return k;
    }
    return 0;
}

int32_t SymbolTables::colourValue(int colour)
{
    // Takes the number findColour() returns; its 0 for an unknown name gives the value 0 here.
    if (colour < 1 || colour > machine::TurtleColourCount)
        return 0;
    return machine::colourTable()[static_cast<size_t>(colour)].rgb;
}

bool SymbolTables::hasStringParameter(int s) const
{
    const Tsubr& r = subroutine(s);
    // An array of strings counts as well, because setVariableType() stores the element type in
    // type.
    for (int i = 1; i <= r.parameterCount; ++i)
        if (variable(parameter(s, i)).type == String)
            return true;
    return false;
}

} // namespace skelmar::compiler
