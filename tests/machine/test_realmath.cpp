// The machine's real arithmetic: ties to even, faults, the bounded random draw, and the
// real-function sweep whose expected values (tests/data/realmath_sweep.txt) come from an
// 80-digit decimal evaluation, so that every build can be compared with the same file.

#include "realmath/realmath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

using namespace skelmar::realmath;

namespace {

Scaled ok(int32_t v) { return {v, Fault::None}; }
// The two faults that the tables expect. Their value of 0 is never compared, because show()
// ignores the value of a faulted result.
const Scaled Invalid{0, Fault::Invalid};
const Scaled Range{0, Fault::Range};

// Turns a result into the text that is compared: the number, or one letter for a fault. The sweep
// compares this text with the words in its data file, so the letters must match those used there.
std::string show(const Scaled& s)
{
    return s.fault == Fault::Invalid ? "I" : s.fault == Fault::Range ? "R" : std::to_string(s.value);
}

// One table row. The result is computed while the table is being built, so all the calls have run
// before the first comparison; the text only labels a failure.
struct Case {
    const char* what;
    Scaled got, want;
};

TEST(RealMath, ExactTiesGoToTheEvenNeighbour)
{
    int32_t dx, dy;
    // The displacement comes back through dx and dy. Only dx is checked in this table; the sweep's
    // STEP lines check both.
    displacement(heading(30, 360), 25, dx, dy);
    // The exact products end in a half, or just miss one. For instance 25 x sin 30 is 12.5 and
    // goes to 12, while 27 x sin 150 is 13.5 and goes to 14. 100000 x 100000 first wraps to
    // 1410065408 in 32 bits, and a third of that rounds to 470021803. The long decimal times 3 is
    // just under 1.5 and must give 1; cutting it to fewer digits by rounding would make it a tie
    // and give 2.
    const Case cases[] = {
        {"sin 30 x 25", sinTimes(30, 1, 25, 360), ok(12)},
        {"forward 25 at 30", ok(dx), ok(12)},
        {"sin 150 x 27", sinTimes(150, 1, 27, 360), ok(14)},
        {"sin 210 x 25", sinTimes(210, 1, 25, 360), ok(-12)},
        {"cos 60 x 25", cosTimes(60, 1, 25, 360), ok(12)},
        {"cos 240 x 27", cosTimes(240, 1, 27, 360), ok(-14)},
        {"sin 1/12 turn of 12000", sinTimes(1000, 1, 3, 12000), ok(2)},
        {"sin 390 x 3", sinTimes(390, 1, 3, 360), ok(2)},
        {"tan 45 x 7", tanTimes(45, 1, 7, 360), ok(7)},
        {"divmult 5 2 1", divMult(5, 2, 1), ok(2)},
        {"divmult 7 2 1", divMult(7, 2, 1), ok(4)},
        {"divmult wraps a*c first", divMult(100000, 3, 100000), ok(470021803)},
        {"root (1/4)^(1/2)", rootTimes(1, 4, 2, 1), ok(0)},
        {"root (1/8)^(1/3)", rootTimes(1, 8, 3, 1), ok(0)},
        {"root (27/8)^(1/3)", rootTimes(27, 8, 3, 1), ok(2)},
        {"root (8)^(-1/3) x 5", rootTimes(8, 1, -3, 5), ok(2)},
        {"antilog -1 x 5", antilogTimes(-1, 1, 5), ok(0)},
        {"antilog -1 x 15", antilogTimes(-1, 1, 15), ok(2)},
        {"power (1/2)^1", powerTimes(1, 2, 1, 1), ok(0)},
        {"power (3/2)^1", powerTimes(3, 2, 1, 1), ok(2)},
        {"power (1/2)^3 x 20", powerTimes(1, 2, 3, 20), ok(2)},
        {"power (-1/2)^3 x 20", powerTimes(-1, 2, 3, 20), ok(-2)},
        {"turnxy (1,1) in 4 units", bearing(1, 1, 4), ok(2)},
        {"turnxy (1,-1) in 4 units", bearing(1, -1, 4), ok(0)},
        {"arcsin 1/2 in 36 units x 5", arcsinTimes(1, 2, 5, 36), ok(15)},
        {"arcsin 1/2 in 12 units x 3", arcsinTimes(1, 2, 3, 12), ok(3)},
        {"arccos -1/2 in 12 units x 3", arccosTimes(-1, 2, 3, 12), ok(12)},
        {"arctan 1 in 4 units x 1", arctanTimes(1, 1, 1, 4), ok(0)},
        {"arctan -1 in 4 units x 3", arctanTimes(-1, 1, 3, 4), ok(-2)},
        {"qval 2.5", *decimalTimes("2.5", 1), ok(2)},
        {"qval -532754.1 x 325", *decimalTimes("-532754.1", 325), ok(-173145082)},
        {"qval 0.49999999999999999999999 x 3", *decimalTimes("0.49999999999999999999999", 3), ok(1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.got), show(c.want)) << c.what;
    // The arguments are the direction, the units per turn it is given in, and the units per turn
    // wanted: one quarter turn is 90 degrees.
    EXPECT_EQ(convertDirection(1, 4, 360), 90);
    EXPECT_EQ(convertDirection(45, 360, 4), 0); // 0.5 to even
    EXPECT_EQ(convertDirection(135, 360, 4), 2); // 1.5 to even
}

TEST(RealMath, FaultsAsTheMachineReportsThem)
{
    // Leaving the extended floating-point range is a Range fault, while a finite result too large
    // for 64 bits is Invalid. Results that fit in 64 bits keep their low 32 bits, so 10^18 gives
    // -1486618624 and -2^63 gives 0. A zero factor does not rescue an exponential already out of
    // range, yet it does make tan 90 give 0. In the row for 1.19e4932 the 7 is only a marker: it
    // is chosen when decimalTimes returns no result at all, which is what the row expects.
    const Case cases[] = {
        {"sqrt -1", sqrtTimes(-1, 1), Invalid},
        {"hypot wraps negative", hypotTimes(46341, 1, 1), Invalid},
        {"ln 0", lnTimes(0, 1, 1), Range},
        {"ln -1", lnTimes(-1, 1, 1), Invalid},
        {"log 1/0", log10Times(1, 0, 1), Range},
        {"log 0/0", log10Times(0, 0, 1), Invalid},
        {"tan 90", tanTimes(90, 1, 1, 360), Invalid},
        {"tan 270", tanTimes(270, 1, -1, 360), Invalid},
        {"tan 90 x 0", tanTimes(90, 1, 0, 360), ok(0)},
        {"exp beyond extended range", expTimes(11357, 1, 0), Range},
        {"exp product beyond extended range", expTimes(11356, 1, 2), Range},
        {"exp beyond 64 bits", expTimes(100, 1, 1), Invalid},
        {"exp below a half", expTimes(-100, 1, 2147483647), ok(0)},
        {"antilog beyond", antilogTimes(4933, 1, 0), Range},
        {"antilog beyond 64 bits", antilogTimes(19, 1, 1), Invalid},
        {"antilog 18", antilogTimes(18, 1, 1), ok(static_cast<int32_t>(1000000000000000000LL & 0xFFFFFFFF))},
        {"power 0^-1", powerTimes(0, 1, -1, 1), Range},
        {"power 0^0", powerTimes(0, 5, 0, 9), ok(9)},
        {"power 2^63 x -1 is the lowest 64-bit integer", powerTimes(2, 1, 63, -1), ok(0)},
        {"power 2^63", powerTimes(2, 1, 63, 1), Invalid},
        {"root of a negative", rootTimes(-8, 1, 3, 1), Invalid},
        {"root -8^(1/1)", rootTimes(-8, 1, 1, 1), ok(-8)},
        {"root c = 0", rootTimes(1, 1, 0, 1), Range},
        {"root 0^(-1/2)", rootTimes(0, 1, -2, 1), Range},
        {"divmult 0/0", divMult(0, 0, 5), Invalid},
        {"divmult 1/0", divMult(1, 0, 1), Range},
        {"arcsin 2", arcsinTimes(2, 1, 1, 360), Invalid},
        {"arccos -1001/1000", arccosTimes(-1001, 1000, 1, 360), Invalid},
        {"turnxy 0 0", bearing(0, 0, 360), Invalid},
        {"qval beyond extended range", decimalTimes("1.19e4932", 1) ? Invalid : Scaled{7}, ok(7)},
        {"qval product beyond extended range", *decimalTimes("1.18e4932", 2), Range},
        {"qval beyond 64 bits", *decimalTimes("1e19", 1), Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.got), show(c.want)) << c.what;
    // Malformed text yields no result, which callers must tell apart from a result that carries a
    // fault. A value too small to represent is neither: it becomes 0.
    EXPECT_FALSE(decimalTimes("1e", 1));
    EXPECT_FALSE(decimalTimes(".", 1));
    EXPECT_FALSE(decimalTimes("1.2.3", 1));
    EXPECT_EQ(show(*decimalTimes("1e-5000", 5)), "0");
}

TEST(RealMath, FixedPointRoundsTheExactQuotient)
{
    // Only 15 significant digits are kept and the remaining places are filled with zeros. A half
    // at the last requested place goes away from zero, so -0.125 gives -0.13. A result that rounds
    // to zero loses its minus sign, and with 0 places there is no decimal point.
    EXPECT_EQ(fixedPoint(1, 3, 20), "0.33333333333333300000");
    EXPECT_EQ(fixedPoint(2, 3, 2), "0.67");
    EXPECT_EQ(fixedPoint(-1, 8, 2), "-0.13");
    EXPECT_EQ(fixedPoint(-1, 1000, 2), "0.00");
    EXPECT_EQ(fixedPoint(0, -5, 3), "0.000");
    EXPECT_EQ(fixedPoint(999, 1000, 0), "1");
    EXPECT_EQ(fixedPoint(9995, 10, 2), "999.50");
    EXPECT_EQ(fixedPoint(2147483647, 1, 0), "2147483647");
    EXPECT_EQ(fixedPoint(1, 2147483647, 12), "0.000000000466");
    // 308942.69277343750 exactly: the 15th digit is a tie, to the even 8.
    EXPECT_EQ(fixedPoint(-1581786587, 5120, 13), "-308942.6927734380000");
}

// RAND's draw must give what std::uniform_int_distribution gave on the builds before it (the
// GNU C++ library), so that every seed's sequence stays the same.
TEST(RealMath, BoundedRandomRepeatsTheGnuDistribution)
{
#if defined(__GLIBCXX__)
    // The bounds come from a generator of their own, so choosing them does not disturb the two
    // that are compared.
    std::mt19937 bounds(99);
    long compared = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        // Twins with the same seed: one feeds the library's distribution, the other boundedRandom.
        std::mt19937 a(seed), b(seed);
        for (int i = 0; i < 400; ++i) {
            uint32_t n;
            // Mixes small bounds including 1, middling and large ones, those just below 2^31, and
            // powers of two up to 2^31. No branch yields 0, for which n - 1 below would wrap to
            // the largest 32-bit number.
            switch (i % 5) {
            case 0: n = 1 + i % 12; break;
            case 1: n = 1 + bounds() % 1000; break;
            case 2: n = 1 + bounds() % 2147483648u; break;
            case 3: n = 2147483648u - (bounds() % 4); break;
            default: n = (1u << (bounds() % 32)); break;
            }
            // The distribution includes its upper end, while the bound n is exclusive, hence n -
            // 1.
            const uint32_t want = std::uniform_int_distribution<uint32_t>(0, n - 1)(a);
            ASSERT_EQ(boundedRandom(b, n), want) << "seed " << seed << " draw " << i << " bound " << n;
            ++compared;
        }
        // Equal results are not enough: if one side had rejected and redrawn more often, later
        // draws would diverge. Comparing the next raw output shows that both generators stand at
        // the same place.
        ASSERT_EQ(a(), b()) << "the generators drew the same number of times";
    }
    EXPECT_EQ(compared, 120000);
#else
    GTEST_SKIP() << "the reference distribution is the GNU C++ library's; this build uses another";
#endif
}

// Reads the arguments up to the arrow and consumes the arrow too, so the caller goes on reading at
// the expected result. Any other word that is not a number makes std::stoll throw.
std::vector<int64_t> numbers(std::istringstream& in)
{
    std::vector<int64_t> v;
    std::string w;
    while (in >> w && w != "->")
        v.push_back(std::stoll(w));
    return v;
}

TEST(RealMath, SweepMatchesTheDecimalReference)
{
    std::ifstream file(std::string(SKELMAR_TEST_DATA) + "/realmath_sweep.txt");
    ASSERT_TRUE(file) << "realmath_sweep.txt";
    using F4 = std::function<Scaled(const std::vector<int64_t>&)>;
    // The file's numbers are parsed as 64-bit integers and narrowed here to the 32 bits the
    // functions take.
    auto i = [](int64_t v) { return static_cast<int32_t>(v); };
    // Maps the first word of a line to its function. The entries index the arguments without
    // checking how many there are, so a data line must supply as many as its function uses.
    const std::map<std::string, F4> functions = {
        {"SIN", [&](auto& a) { return sinTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"COS", [&](auto& a) { return cosTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"TAN", [&](auto& a) { return tanTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"ASIN", [&](auto& a) { return arcsinTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"ACOS", [&](auto& a) { return arccosTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"ATAN", [&](auto& a) { return arctanTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"TURN", [&](auto& a) { return bearing(i(a[0]), i(a[1]), i(a[2])); }},
        {"SQRT", [&](auto& a) { return sqrtTimes(i(a[0]), i(a[1])); }},
        {"HYP", [&](auto& a) { return hypotTimes(i(a[0]), i(a[1]), i(a[2])); }},
        {"POWR", [&](auto& a) { return powerTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"ROOT", [&](auto& a) { return rootTimes(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
        {"LOG", [&](auto& a) { return log10Times(i(a[0]), i(a[1]), i(a[2])); }},
        {"LN", [&](auto& a) { return lnTimes(i(a[0]), i(a[1]), i(a[2])); }},
        {"EXP", [&](auto& a) { return expTimes(i(a[0]), i(a[1]), i(a[2])); }},
        {"ALOG", [&](auto& a) { return antilogTimes(i(a[0]), i(a[1]), i(a[2])); }},
        {"PI", [&](auto& a) { return piTimes(i(a[0])); }},
        {"DIVM", [&](auto& a) { return divMult(i(a[0]), i(a[1]), i(a[2])); }},
    };
    // make libcxx-test compares what two builds computed, byte for byte, failures included.
    std::ofstream computed;
    // The output file is written only when the environment variable is set. Binary mode keeps line
    // ends untranslated, which a byte-for-byte comparison needs.
    if (const char* out = std::getenv("SKELMAR_SWEEP_OUT"))
        computed.open(out, std::ios::binary | std::ios::trunc);
    std::string line;
    int checked = 0, failed = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string name;
        in >> name;
        const std::vector<int64_t> args = numbers(in);
        // The expected words are joined again with single spaces, since a STEP line has two of
        // them.
        std::string want, w;
        while (in >> w)
            want += (want.empty() ? "" : " ") + w;
        std::string got;
        // STEP stands apart from the map because it yields two coordinates rather than one Scaled.
        if (name == "STEP") {
            int32_t dx, dy;
            displacement(heading(i(args[0]), 360), i(args[1]), dx, dy);
            got = std::to_string(dx) + " " + std::to_string(dy);
        } else {
            const auto f = functions.find(name);
            // An unknown name ends the test here, before the missing entry would be called.
            ASSERT_NE(f, functions.end()) << line;
            got = show(f->second(args));
        }
        ++checked;
        // The input part of the line is copied unchanged and followed by what this build computed,
        // before the comparison, so mismatches are written as well.
        if (computed.is_open())
            computed << line.substr(0, line.find(" ->")) << " -> " << got << '\n';
        // Every mismatch is counted but only the first 20 are printed. The total appears in the
        // check after the loop.
        if (got != want && ++failed <= 20)
            ADD_FAILURE() << line << "  got " << got;
    }
    EXPECT_EQ(failed, 0);
    // Guards against a truncated or emptied data file, which would otherwise pass with nothing
    // compared.
    EXPECT_GT(checked, 15000);
}

} // namespace
