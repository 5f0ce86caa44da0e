#pragma once
// The machine's real arithmetic: the same bits from every compiler, C++ library and processor.
// See realmath.cpp for how, and for the few results that differ from the earlier
// extended-precision code.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace skelmar::realmath {

// How a real result can fail: Invalid is "Run4: Invalid operation" (no value, or a value too
// large for a 64-bit integer), Range the numerical range error (division of a non-zero value by
// zero, infinity).
enum class Fault : uint8_t { None, Invalid, Range };

// A scaled real function's result: the value rounded to the nearest integer (halves to the even
// neighbour), reduced to its low 32 bits, or the fault.
struct Scaled {
    int32_t value = 0;
    Fault fault = Fault::None;
    bool operator==(const Scaled&) const = default;
};

// n / d rounded half to even, exactly; d != 0, |n| and |d| below 2^62.
int64_t divideRounded(int64_t n, int64_t d);

// The scaled real functions of the instruction set; angles is the units in a full turn.
Scaled divMult(int32_t a, int32_t b, int32_t c);            // (a*c wrapped)/b
Scaled sqrtTimes(int32_t a, int32_t m);                     // sqrt(a) * m
Scaled hypotTimes(int32_t a, int32_t b, int32_t m);         // sqrt(a*a + b*b wrapped) * m
Scaled rootTimes(int32_t a, int32_t b, int32_t c, int32_t m);  // (a/b)^(1/c) * m
Scaled powerTimes(int32_t a, int32_t b, int32_t c, int32_t m); // (a/b)^c * m
Scaled log10Times(int32_t a, int32_t b, int32_t m);
Scaled antilogTimes(int32_t a, int32_t b, int32_t m);       // 10^(a/b) * m
Scaled lnTimes(int32_t a, int32_t b, int32_t m);
Scaled expTimes(int32_t a, int32_t b, int32_t m);
Scaled sinTimes(int32_t a, int32_t b, int32_t m, int32_t angles);
Scaled cosTimes(int32_t a, int32_t b, int32_t m, int32_t angles);
Scaled tanTimes(int32_t a, int32_t b, int32_t m, int32_t angles);
Scaled arcsinTimes(int32_t a, int32_t b, int32_t m, int32_t angles);
Scaled arccosTimes(int32_t a, int32_t b, int32_t m, int32_t angles);
Scaled arctanTimes(int32_t a, int32_t b, int32_t m, int32_t angles);
Scaled piTimes(int32_t m);

// ---- the turtle

// sin and cos of a direction, kept by the canvas for the directions a program turns through.
struct Heading {
    int32_t angles = 0; // 0: not set
    int32_t d = 0;      // the direction, reduced to 0 .. |angles| - 1
    double sinHi = 0, sinLo = 0, cosHi = 0, cosLo = 0;
};

// The heading of direction d (any integer) in a circle of angles units (angles != 0).
Heading heading(int32_t d, int32_t angles);

// FWRD's displacement for distance n: dx = round(sin * n), dy = round(cos * n). Never faults.
void displacement(const Heading& h, int32_t n, int32_t& dx, int32_t& dy);

// TURN's bearing of (x, y) clockwise from up in angle units, not reduced; (0, 0) is Invalid.
Scaled bearing(int32_t x, int32_t y, int32_t angles);

// ANGL: round(d * n / angles + n) with d * n wrapped, reduced mod n (sign of the dividend).
int32_t convertDirection(int32_t d, int32_t angles, int32_t n);

// ---- decimal text

// QTOS: the real a/b (b != 0) rounded to 15 significant digits, then written in fixed point
// with d digits after the point (0 <= d <= 1000 after clamping), digits beyond the 15 as zeros.
std::string fixedPoint(int32_t a, int32_t b, int32_t d);

// QVAL: text (already trimmed) as a decimal real: sign, digits with an optional point, an
// optional exponent. Empty when it is not one (or too large for any real); otherwise the value
// times m, rounded.
std::optional<Scaled> decimalTimes(const std::string& text, int32_t m);

// ---- RAND

// A uniformly random integer in 0 .. n - 1 (n >= 1) from the 32-bit generator g: Lemire's
// nearly divisionless method, one 64-bit product per draw, redrawn only to remove the bias.
// The same draws and results on every build (the generator itself, std::mt19937, is fully
// specified by the standard).
inline uint32_t boundedRandom(std::mt19937& g, uint32_t n)
{
    uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(g())) * n;
    auto low = static_cast<uint32_t>(product);
    if (low < n) {
        const uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = static_cast<uint64_t>(static_cast<uint32_t>(g())) * n;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

} // namespace skelmar::realmath
