// The machine's real arithmetic, identical on every build.
//
// Each scaled real function forms its result from integers in one of two ways:
// - exactly, in 64- and 128-bit integers, wherever the true value is rational: DIVM, SQRT and
//   HYP (the integer square root of a*m*m), POWR and ROOT of exact powers, the logarithm of a
//   power of ten, the antilogarithm of an integer, sin and cos at the sixths and quarters of a
//   turn (0, 1/2, 1), tan at the eighths, the arc functions of 0, +-1/2 and +-1, TURN and ANGL
//   at the eighths of a turn. These are the only places where a tie (a value exactly halfway
//   between two integers) can occur, and there the rounding goes to the even neighbour;
// - otherwise in double-double arithmetic (dd.h, about 106 bits, error far below 2^-100 of the
//   value), from IEEE double operations only: no libm, no long double, no fused multiply-add.
//   The value is then irrational (Niven's and Lindemann's theorems), so it is never a tie, and
//   being within 2^-100 of a half is beyond any argument of 32-bit integers that was tried.
// Angles are reduced exactly: a/b units of a circle of n units is the turn fraction a/(b*n),
// reduced modulo 1 and to an eighth of a turn in integers, before any real is formed.
//
// Against the earlier code (x87 extended precision through the C library), the results are the
// same except where that code was not correctly rounded:
// - exact ties that it missed because its intermediate was not exact: sin/cos of 30, 150, 210,
//   330 degrees (and cos of 60, 120, 240, 300) times an odd m, the turtle's FWRD/BACK at those
//   directions with an odd distance (right(30); forward(25) moves x by 12, like sin(30,1,25)),
//   ROOT of exact roots with an inexact exponent 1/c, ANTILOG of negative integers, POWR
//   results whose long double was rounded, TURN/ANGL at exact halves;
// - large arguments of SIN/COS/TAN, which it reduced after rounding the angle in radians;
// - values within about 2^-63 of a half, which its 64-bit significand could not decide.
// Faults are unchanged: the range error of results beyond the extended-precision range
// (about 1.19e4932) is kept, with that limit written out as a constant.

#include "realmath.h"
#include "dd.h"

#include <optional>

namespace skelmar::realmath {

using namespace detail;
using i128 = __int128;
using u128 = unsigned __int128;

namespace {

constexpr i128 Two63 = static_cast<i128>(1) << 63;

Scaled fault(Fault f) { return {0, f}; }

// A rounded result: beyond a 64-bit integer is Invalid; otherwise its low 32 bits.
Scaled fromInteger(i128 v)
{
    if (v >= Two63 || v < -Two63)
        return fault(Fault::Invalid);
    return {static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)))};
}

// n / d rounded half to even, d != 0, in 64 or 128 bits.
template <class Int>
Int ratioHalfEven(Int n, Int d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Int q = n / d;
    Int r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    if (r > d - r || (r == d - r && (q & 1) != 0))
        ++q;
    return q;
}

i128 roundRatio(i128 n, i128 d) { return ratioHalfEven<i128>(n, d); }

double absD(double x) { return x < 0 ? -x : x; }

// The integer t + f + lo nearest, halves to even; t whole, |f| < 1.
template <class Int>
Int nearestHalfEven(Int t, double f, double lo)
{
    const double up = (f - 0.5) + lo;
    const double down = (f + 0.5) + lo;
    const bool odd = (t & 1) != 0;
    if (up > 0 || (up == 0 && odd))
        ++t;
    else if (down < 0 || (down == 0 && odd))
        --t;
    return t;
}

// The double-double value rounded to the nearest integer, halves to even. The comparisons
// with t +- 1/2 are exact: f is exact, and where f -+ 1/2 is not, lo is too small to matter.
Scaled roundDD(dd v)
{
    if (!(absD(v.hi) < 0x1p64)) // also NaN
        return fault(Fault::Invalid);
    if (absD(v.hi) < 0x1p52) { // the common case, in 64 bits
        int64_t t = static_cast<int64_t>(v.hi);
        t = nearestHalfEven(t, v.hi - static_cast<double>(t), v.lo);
        return {static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(t)))};
    }
    i128 t;
    double f, lo;
    if (absD(v.hi) >= 0x1p52) {
        t = static_cast<i128>(v.hi);
        const i128 tl = static_cast<i128>(v.lo);
        t += tl;
        f = v.lo - static_cast<double>(tl);
        lo = 0;
    } else {
        t = static_cast<i128>(v.hi);
        f = v.hi - static_cast<double>(t);
        lo = v.lo;
    }
    return fromInteger(nearestHalfEven(t, f, lo));
}

Scaled divisionFault(int64_t a) { return fault(a == 0 ? Fault::Invalid : Fault::Range); }

int64_t gcd(int64_t a, int64_t b)
{
    while (b != 0) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// |a| / |b| in lowest terms (a != 0, b != 0).
void reduced(int64_t a, int64_t b, int64_t& p, int64_t& q)
{
    p = a < 0 ? -a : a;
    q = b < 0 ? -b : b;
    const int64_t g = gcd(p, q);
    p /= g;
    q /= g;
}

// The faults of a logarithm of a/b, or none and a/b in lowest terms.
std::optional<Scaled> logArgument(int32_t a, int32_t b, int64_t& p, int64_t& q)
{
    if (b == 0)
        return divisionFault(a);
    if (a == 0)
        return fault(Fault::Range);
    if ((a < 0) != (b < 0))
        return fault(Fault::Invalid);
    reduced(a, b, p, q);
    return std::nullopt;
}

// a/b as x/y with y > 0, b != 0.
void positiveBelow(int32_t a, int32_t b, int64_t& x, int64_t& y)
{
    x = a;
    y = b;
    if (y < 0) {
        x = -x;
        y = -y;
    }
}

// sqrt(y^2 - x^2), |x| < y: the other side of the right triangle.
dd otherSide(int64_t x, int64_t y) { return sqrt(twoProd(static_cast<double>(y - x), static_cast<double>(y + x))); }

// v^k, or 0 when it would exceed 2^120.
u128 cappedPower(u128 v, int64_t k)
{
    constexpr u128 Cap = static_cast<u128>(1) << 120;
    u128 result = 1;
    while (k > 0) {
        if (k & 1) {
            if (v != 0 && result > Cap / v)
                return 0;
            result *= v;
        }
        k >>= 1;
        if (k > 0) {
            if (v > (static_cast<u128>(1) << 60))
                return 0;
            v *= v;
        }
    }
    return result;
}

// The k-th root of v (k >= 1) when v is a perfect k-th power, else -1.
int64_t exactRoot(int64_t v, int64_t k)
{
    if (k == 1 || v <= 1)
        return v;
    if (k >= 63)
        return -1;
    int64_t lo = 1, hi = 46341; // v < 2^32, k >= 2
    while (lo <= hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        const u128 p = cappedPower(static_cast<u128>(mid), k);
        if (p == static_cast<u128>(v))
            return mid;
        if (p == 0 || p > static_cast<u128>(v))
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

u128 integerSqrt(u128 n)
{
    u128 r = static_cast<u128>(sqrtD(static_cast<double>(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// round(sqrt(v) * m), v >= 0, exactly: sqrt(v * m * m) is never halfway between integers.
Scaled sqrtScaled(int64_t v, int32_t m)
{
    const u128 am = static_cast<u128>(m < 0 ? -static_cast<int64_t>(m) : m);
    const u128 n = static_cast<u128>(v) * am * am;
    u128 r = integerSqrt(n);
    if (n - r * r > r)
        ++r;
    const i128 s = static_cast<i128>(r);
    return fromInteger(m < 0 ? -s : s);
}

// ---- kernels

// 1/k for k = 1 .. 80 in double-double, so that the series multiply where they would divide.
// Formed once by the same IEEE operations, so the table is the same on every build.
struct Reciprocals {
    dd r[81];
    Reciprocals()
    {
        for (int k = 1; k <= 80; ++k)
            r[k] = dd{1, 0} / static_cast<double>(k);
    }
};

const dd& reciprocal(int k)
{
    static const Reciprocals table;
    return table.r[k];
}

dd sinSeries(dd x) // |x| <= pi/4
{
    const dd x2 = x * x;
    dd term = x, sum = x;
    for (int k = 1; k < 20; ++k) {
        term = term * x2 * reciprocal(2 * k) * reciprocal(2 * k + 1);
        sum = (k & 1) ? sum - term : sum + term;
        if (absD(term.hi) < 0x1p-112 * absD(sum.hi))
            break;
    }
    return sum;
}

dd cosSeries(dd x) // |x| <= pi/4
{
    const dd x2 = x * x;
    dd term{1, 0}, sum{1, 0};
    for (int k = 1; k < 20; ++k) {
        term = term * x2 * reciprocal(2 * k - 1) * reciprocal(2 * k);
        sum = (k & 1) ? sum - term : sum + term;
        if (absD(term.hi) < 0x1p-112)
            break;
    }
    return sum;
}

// sin and cos of p/q of a turn (q > 0). Exact at the quarters (0, +-1) and where the sine or
// cosine is +-1/2; the eighths give sin and cos of equal magnitude, bit for bit.
void sinCosTurns(i128 p, i128 q, dd& s, dd& c)
{
    p %= q;
    if (p < 0)
        p += q;
    const i128 t = 8 * p;
    const int octant = static_cast<int>(t / q);
    const i128 r = t - octant * q;
    // The angle from the nearest quarter turn at or before (even octant) or after (odd octant),
    // as num/q of an eighth of a turn, 0 <= num <= q.
    const i128 num = (octant & 1) ? q - r : r;
    dd sp, cp;
    if (num == 0) {
        sp = {0, 0};
        cp = {1, 0};
    } else if (num == q) {
        sp = cp = sqrt(dd{0.5, 0});
    } else {
        const dd phi = PiOver4 * (fromInt(num) / fromInt(q));
        sp = 3 * num == 2 * q ? dd{0.5, 0} : sinSeries(phi);
        cp = cosSeries(phi);
    }
    // angle = j quarter turns + a, with a = phi (even octant) or -phi (odd octant).
    int j = octant / 2;
    if (octant & 1) {
        j = (j + 1) & 3;
        sp = -sp;
    }
    switch (j) {
    case 0: s = sp; c = cp; break;
    case 1: s = cp; c = -sp; break;
    case 2: s = -sp; c = -cp; break;
    default: s = -cp; c = sp; break;
    }
}

// atan(t) for 0 <= t <= 1: three argument halvings, then the series.
dd atanUnit(dd t)
{
    if (t.hi == 0)
        return {};
    const dd one{1, 0};
    for (int i = 0; i < 3; ++i)
        t = t / (one + sqrt(one + t * t));
    const dd t2 = t * t;
    dd power = t, sum = t;
    for (int k = 1; k < 30; ++k) {
        power = power * t2;
        const dd term = power * reciprocal(2 * k + 1);
        sum = (k & 1) ? sum - term : sum + term;
        if (absD(term.hi) < 0x1p-112 * absD(sum.hi))
            break;
    }
    return sum * 8.0;
}

bool negative(dd v) { return v.hi < 0 || (v.hi == 0 && v.lo < 0); }
dd absDD(dd v) { return negative(v) ? -v : v; }

// atan2(y, x) in turns, (-1/2, 1/2]; not both zero.
dd angleTurns(dd y, dd x)
{
    const dd ay = absDD(y), ax = absDD(x);
    dd base = less(ax, ay) ? dd{0.25, 0} - atanUnit(ax / ay) / TwoPi : atanUnit(ay / ax) / TwoPi;
    if (negative(x))
        base = dd{0.5, 0} - base;
    return negative(y) ? -base : base;
}

// 2 atanh(s) = ln((1 + s) / (1 - s)), |s| <= about 0.18.
dd lnSeries(dd s)
{
    const dd s2 = s * s;
    dd power = s, sum = s;
    for (int k = 1; k < 40; ++k) {
        power = power * s2;
        const dd term = power * reciprocal(2 * k + 1);
        sum = sum + term;
        if (absD(term.hi) < 0x1p-112 * absD(sum.hi))
            break;
    }
    return sum * 2.0;
}

dd lnDD(dd x) // x > 0, normal
{
    int e = exponentOf(x.hi);
    dd f = x * pow2(-e);
    if (f.hi > 1.4142135623730951) {
        f = f * 0.5;
        ++e;
    }
    const dd one{1, 0};
    return lnSeries((f - one) / (f + one)) + Ln2 * static_cast<double>(e);
}

// ln(p / q), p, q > 0; near 1 from the exact difference, so that the result keeps its relative
// precision.
dd lnRatio(int64_t p, int64_t q)
{
    const int64_t diff = p - q;
    const int64_t sum = p + q;
    if (6 * (diff < 0 ? -diff : diff) <= sum)
        return lnSeries(fromInt(diff) / fromInt(sum));
    return lnDD(fromInt(p) / fromInt(q));
}

dd expDD(dd x) // |x| <= 64
{
    const double kd = static_cast<double>(static_cast<int64_t>(x.hi / Ln2.hi + (x.hi < 0 ? -0.5 : 0.5)));
    dd r = (x - Ln2 * kd) * 0x1p-10;
    dd term = r, sum = r;
    for (int n = 2; n < 20; ++n) {
        term = term * r * reciprocal(n);
        sum = sum + term;
        if (absD(term.hi) < 0x1p-112)
            break;
    }
    for (int i = 0; i < 10; ++i)
        sum = sum * 2.0 + sum * sum; // (1 + s)^2 - 1
    return (sum + dd{1, 0}) * pow2(static_cast<int>(kd));
}

// e^y * m with the faults of the extended-precision code: a range error when e^y or the
// product would pass its largest value, Invalid beyond a 64-bit integer.
Scaled expScaled(dd y, int64_t m)
{
    if (less(LnOverflow, y))
        return fault(Fault::Range);
    if (m == 0)
        return {};
    const int64_t am = m < 0 ? -m : m;
    if (less(LnOverflow - dd{22, 0}, y) && less(LnOverflow, y + lnDD(fromInt(am))))
        return fault(Fault::Range);
    if (y.hi > 44.5) // e^44.5 > 2^64
        return fault(Fault::Invalid);
    if (y.hi < -23) // e^-23 * 2^31 < 1/4
        return {};
    return roundDD(expDD(y) * static_cast<double>(m));
}

dd ratio(int64_t a, int64_t b) { return fromInt(a) / fromInt(b); }

// Turn fractions k/n times angles times m, exactly.
Scaled turnsTimes(int64_t k, int64_t n, int32_t angles, int32_t m)
{
    return fromInteger(roundRatio(static_cast<i128>(k) * angles * m, n));
}

Scaled arcResult(dd turns, int32_t angles, int32_t m)
{
    return roundDD(turns * fromInt(static_cast<i128>(angles) * m));
}

} // namespace

int64_t divideRounded(int64_t n, int64_t d)
{
    // In 64 bits: the canvas maps every point through this, and 128-bit division costs more.
    return ratioHalfEven<int64_t>(n, d);
}

Scaled divMult(int32_t a, int32_t b, int32_t c)
{
    const auto n = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(c));
    if (b == 0)
        return divisionFault(n);
    return fromInteger(roundRatio(n, b));
}

Scaled sqrtTimes(int32_t a, int32_t m)
{
    if (a < 0)
        return fault(Fault::Invalid);
    return sqrtScaled(a, m);
}

Scaled hypotTimes(int32_t a, int32_t b, int32_t m)
{
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(a)
                                          + static_cast<uint32_t>(b) * static_cast<uint32_t>(b));
    if (sum < 0)
        return fault(Fault::Invalid);
    return sqrtScaled(sum, m);
}

Scaled rootTimes(int32_t a, int32_t b, int32_t c, int32_t m)
{
    if (b == 0)
        return divisionFault(a);
    if (c == 0)
        return fault(Fault::Range);
    if (a == 0)
        return c > 0 ? Scaled{} : fault(Fault::Range); // 0^(1/c): 0, or infinite
    const bool below = (a < 0) != (b < 0);
    if (below && c != 1 && c != -1)
        return fault(Fault::Invalid); // no real root
    int64_t p, q;
    reduced(a, b, p, q);
    const int64_t k = c < 0 ? -static_cast<int64_t>(c) : c;
    const int64_t rp = exactRoot(p, k), rq = exactRoot(q, k);
    const int64_t sm = below ? -static_cast<int64_t>(m) : m;
    if (rp >= 0 && rq >= 0)
        return c > 0 ? fromInteger(roundRatio(static_cast<i128>(rp) * sm, rq))
                     : fromInteger(roundRatio(static_cast<i128>(rq) * sm, rp));
    return roundDD(expDD(lnRatio(p, q) / static_cast<double>(c)) * static_cast<double>(sm));
}

Scaled powerTimes(int32_t a, int32_t b, int32_t c, int32_t m)
{
    if (b == 0)
        return divisionFault(a);
    if (a == 0) {
        if (c < 0)
            return fault(Fault::Range);
        return c == 0 ? Scaled{m} : Scaled{};
    }
    if (c == 0)
        return {m};
    const bool below = (a < 0) != (b < 0) && (c & 1) != 0;
    int64_t p, q;
    reduced(a, b, p, q);
    const int64_t k = c < 0 ? -static_cast<int64_t>(c) : c;
    const int64_t num = c > 0 ? p : q, den = c > 0 ? q : p;
    const int64_t sm = below ? -static_cast<int64_t>(m) : m;
    const dd l = lnRatio(num, den) * static_cast<double>(k);
    if (less(LnOverflow, l))
        return fault(Fault::Range);
    if (m == 0)
        return {};
    if (l.hi > 44.5 || l.hi < -23)
        return expScaled(l, sm);
    // Exact where the powers fit: the only place a tie can occur.
    const u128 nk = cappedPower(static_cast<u128>(num), k);
    const u128 dk = cappedPower(static_cast<u128>(den), k);
    const u128 am = static_cast<u128>(sm < 0 ? -sm : sm);
    if (nk != 0 && dk != 0 && nk <= (static_cast<u128>(1) << 120) / am) {
        const i128 n = static_cast<i128>(nk * am);
        return fromInteger(roundRatio(sm < 0 ? -n : n, static_cast<i128>(dk)));
    }
    return expScaled(l, sm);
}

Scaled lnTimes(int32_t a, int32_t b, int32_t m)
{
    int64_t p = 0, q = 0;
    if (const auto refused = logArgument(a, b, p, q))
        return *refused;
    if (p == q)
        return {};
    return roundDD(lnRatio(p, q) * static_cast<double>(m));
}

Scaled log10Times(int32_t a, int32_t b, int32_t m)
{
    int64_t p = 0, q = 0;
    if (const auto refused = logArgument(a, b, p, q))
        return *refused;
    auto tenExponent = [](int64_t v) {
        int e = 0;
        while (v % 10 == 0) {
            v /= 10;
            ++e;
        }
        return v == 1 ? e : -1;
    };
    if (q == 1 && tenExponent(p) >= 0)
        return fromInteger(static_cast<i128>(tenExponent(p)) * m);
    if (p == 1 && tenExponent(q) >= 0)
        return fromInteger(-static_cast<i128>(tenExponent(q)) * m);
    return roundDD(lnRatio(p, q) / Ln10 * static_cast<double>(m));
}

Scaled expTimes(int32_t a, int32_t b, int32_t m)
{
    if (b == 0)
        return divisionFault(a);
    if (a == 0)
        return {m};
    return expScaled(ratio(a, b), m);
}

Scaled antilogTimes(int32_t a, int32_t b, int32_t m)
{
    if (b == 0)
        return divisionFault(a);
    const int64_t a64 = a, b64 = b;
    if (a64 % b64 != 0)
        return expScaled(ratio(a, b) * Ln10, m);
    const int64_t k = a64 / b64;
    const int64_t am = m < 0 ? -static_cast<int64_t>(m) : m;
    // 10^k * |m| beyond the extended-precision range is the range error.
    if (k > 4932 || (k > 4900 && am != 0 && less(Log10Overflow, dd{static_cast<double>(k), 0} + lnDD(fromInt(am)) / Ln10)))
        return fault(Fault::Range);
    if (m == 0)
        return {};
    if (k >= 19)
        return fault(Fault::Invalid);
    if (k >= 0)
        return fromInteger(static_cast<i128>(m) * static_cast<i128>(cappedPower(10, k)));
    if (k < -36) // |m| < 10^36 / 2
        return {};
    return fromInteger(roundRatio(m, static_cast<i128>(cappedPower(10, -k))));
}

namespace {

// The turn fraction of a/b units of a circle of `angles` units, with q > 0.
void turnFraction(int32_t a, int32_t b, int32_t angles, i128& p, i128& q)
{
    p = a;
    q = static_cast<i128>(b) * angles;
    if (q < 0) {
        p = -p;
        q = -q;
    }
}

enum class Trig { Sin, Cos, Tan };

Scaled trigTimes(Trig f, int32_t a, int32_t b, int32_t m, int32_t angles)
{
    if (b == 0)
        return divisionFault(a);
    if (angles == 0)
        return fault(Fault::Invalid);
    i128 p, q;
    turnFraction(a, b, angles, p, q);
    dd s, c;
    sinCosTurns(p, q, s, c);
    if (f == Trig::Tan) {
        if (c.hi == 0) // a pole: its extended-precision neighbour's tangent was beyond 2^63
            return m == 0 ? Scaled{} : fault(Fault::Invalid);
        return roundDD(s / c * static_cast<double>(m));
    }
    return roundDD((f == Trig::Sin ? s : c) * static_cast<double>(m));
}

} // namespace

Scaled sinTimes(int32_t a, int32_t b, int32_t m, int32_t angles) { return trigTimes(Trig::Sin, a, b, m, angles); }
Scaled cosTimes(int32_t a, int32_t b, int32_t m, int32_t angles) { return trigTimes(Trig::Cos, a, b, m, angles); }
Scaled tanTimes(int32_t a, int32_t b, int32_t m, int32_t angles) { return trigTimes(Trig::Tan, a, b, m, angles); }

Scaled arcsinTimes(int32_t a, int32_t b, int32_t m, int32_t angles)
{
    if (b == 0)
        return divisionFault(a);
    int64_t x, y;
    positiveBelow(a, b, x, y);
    if (x > y || -x > y)
        return fault(Fault::Invalid);
    if (x == 0)
        return {};
    if (x == y || x == -y)
        return turnsTimes(x == y ? 1 : -1, 4, angles, m);
    if (2 * x == y || 2 * x == -y)
        return turnsTimes(2 * x == y ? 1 : -1, 12, angles, m);
    const dd rest = otherSide(x, y);
    return arcResult(angleTurns(fromInt(x), rest), angles, m);
}

Scaled arccosTimes(int32_t a, int32_t b, int32_t m, int32_t angles)
{
    if (b == 0)
        return divisionFault(a);
    int64_t x, y;
    positiveBelow(a, b, x, y);
    if (x > y || -x > y)
        return fault(Fault::Invalid);
    if (x == 0)
        return turnsTimes(1, 4, angles, m);
    if (x == y || x == -y)
        return turnsTimes(x == y ? 0 : 1, 2, angles, m);
    if (2 * x == y || 2 * x == -y)
        return turnsTimes(2 * x == y ? 1 : 2, 6, angles, m);
    const dd rest = otherSide(x, y);
    return arcResult(angleTurns(rest, fromInt(x)), angles, m);
}

Scaled arctanTimes(int32_t a, int32_t b, int32_t m, int32_t angles)
{
    if (b == 0)
        return divisionFault(a);
    int64_t x, y;
    positiveBelow(a, b, x, y);
    if (x == 0)
        return {};
    if (x == y || x == -y)
        return turnsTimes(x == y ? 1 : -1, 8, angles, m);
    return arcResult(angleTurns(fromInt(x), fromInt(y)), angles, m);
}

Scaled piTimes(int32_t m) { return roundDD(Pi * static_cast<double>(m)); }

// ---- the turtle

Heading heading(int32_t d, int32_t angles)
{
    const int64_t turn = angles < 0 ? -static_cast<int64_t>(angles) : angles;
    int64_t reducedD = d % turn;
    if (reducedD < 0)
        reducedD += turn;
    i128 p = reducedD, q = angles;
    if (q < 0) {
        p = -p;
        q = -q;
    }
    dd s, c;
    sinCosTurns(p, q, s, c);
    return {angles, static_cast<int32_t>(reducedD), s.hi, s.lo, c.hi, c.lo};
}

void displacement(const Heading& h, int32_t n, int32_t& dx, int32_t& dy)
{
    // |sin * n| <= 2^31: always a 64-bit integer.
    dx = roundDD(dd{h.sinHi, h.sinLo} * static_cast<double>(n)).value;
    dy = roundDD(dd{h.cosHi, h.cosLo} * static_cast<double>(n)).value;
}

Scaled bearing(int32_t x, int32_t y, int32_t angles)
{
    if (x == 0 && y == 0)
        return fault(Fault::Invalid);
    // bearing = offset + atan(num / den) with |num| <= |den|, offsets in eighths of a turn.
    int64_t num, den, offset;
    const int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x, ay = y < 0 ? -static_cast<int64_t>(y) : y;
    if (ay >= ax) {
        num = -static_cast<int64_t>(x);
        den = y;
        offset = y > 0 ? 4 : (x < 0 ? 8 : 0);
    } else {
        num = y;
        den = x;
        offset = x > 0 ? 2 : 6;
    }
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num == 0 || num == den || num == -den) {
        const int64_t eighths = offset + (num == 0 ? 0 : (num == den ? 1 : -1));
        return fromInteger(roundRatio(static_cast<i128>(eighths) * angles, 8));
    }
    dd t = atanUnit(ratio(num < 0 ? -num : num, den)) / TwoPi;
    if (num < 0)
        t = -t;
    return roundDD((dd{static_cast<double>(offset) / 8, 0} + t) * static_cast<double>(angles));
}

int32_t convertDirection(int32_t d, int32_t angles, int32_t n)
{
    const auto dn = static_cast<int32_t>(static_cast<uint32_t>(d) * static_cast<uint32_t>(n));
    const i128 r = roundRatio(static_cast<i128>(dn) + static_cast<i128>(n) * angles, angles);
    const auto w = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(r))));
    return n == -1 ? 0 : w % n;
}

} // namespace skelmar::realmath
