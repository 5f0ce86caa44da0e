#pragma once
// Double-double numbers: an unevaluated sum hi + lo of two IEEE doubles, |lo| <= ulp(hi) / 2,
// about 106 bits of significand. Every operation here is a sequence of IEEE double additions,
// subtractions, multiplications, divisions and square roots, each correctly rounded to nearest
// by every conforming processor; the products are split by Dekker's method rather than fused,
// so the code must be compiled without contraction into fused multiply-adds (the library's
// -ffp-contract=off) and without value-changing optimisations (no -ffast-math). Then every
// build computes the same bits.
//
// Internal to realmath: only realmath/*.cpp include it, so that the flags above apply.

#include <bit>
#include <cfloat>
#include <cstdint>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "realmath needs double expressions evaluated in double precision (no x87 excess precision)"
#endif

namespace skelmar::realmath::detail {

struct dd {
    double hi = 0, lo = 0;
};

inline dd quickTwoSum(double a, double b) // |a| >= |b| or a == 0
{
    const double s = a + b;
    return {s, b - (s - a)};
}

inline dd twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's split of a (|a| < 2^995) into two 26-bit halves.
inline void split(double a, double& hi, double& lo)
{
    const double t = 134217729.0 * a; // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

// a * b exactly as hi + lo.
inline dd twoProd(double a, double b)
{
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline dd operator-(dd a) { return {-a.hi, -a.lo}; }

inline dd operator+(dd a, dd b)
{
    dd s = twoSum(a.hi, b.hi);
    const dd t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

inline dd operator-(dd a, dd b) { return a + -b; }

inline dd operator*(dd a, dd b)
{
    dd p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

inline dd operator*(dd a, double b)
{
    dd p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

inline dd operator/(dd a, dd b)
{
    const double q1 = a.hi / b.hi;
    dd r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return quickTwoSum(q1, q2) + dd{q3, 0};
}

inline dd operator/(dd a, double b)
{
    const double q1 = a.hi / b;
    dd r = a - twoProd(q1, b);
    const double q2 = r.hi / b;
    r = r - twoProd(q2, b);
    const double q3 = r.hi / b;
    return quickTwoSum(q1, q2) + dd{q3, 0};
}

// The IEEE square root (one correctly rounded instruction; the library is built with
// -fno-math-errno so that no libm call is made).
inline double sqrtD(double x) { return __builtin_sqrt(x); }

inline dd sqrt(dd a)
{
    if (a.hi <= 0)
        return {};
    const double s = sqrtD(a.hi);
    const dd r = a - twoProd(s, s);
    return quickTwoSum(s, r.hi / (2 * s));
}

// An integer of up to 106 bits as a double-double, exactly.
inline dd fromInt(__int128 v)
{
    const double hi = static_cast<double>(v);
    return {hi, static_cast<double>(v - static_cast<__int128>(hi))};
}

// 2^k as a double, for normal results (-1022 <= k <= 1023).
// __builtin_bit_cast: std::bit_cast is missing from some C++ libraries this builds with (the
// browser edition's).
inline double pow2(int k) { return __builtin_bit_cast(double, static_cast<uint64_t>(1023 + k) << 52); }

inline int exponentOf(double x) { return static_cast<int>((__builtin_bit_cast(uint64_t, x) >> 52) & 0x7FF) - 1023; }

// Constants, hi and lo from a 90-digit decimal evaluation.
constexpr dd Pi{3.141592653589793, 1.2246467991473532e-16};
constexpr dd TwoPi{6.283185307179586, 2.4492935982947064e-16};
constexpr dd PiOver4{0.7853981633974483, 3.061616997868383e-17};
constexpr dd Ln2{0.6931471805599453, 2.3190468138462996e-17};
constexpr dd Ln10{2.302585092994046, -2.1707562233822494e-16};
// ln and log10 of the largest extended-precision value, (2 - 2^-63) * 2^16383: the limits
// beyond which results have always been a range error.
constexpr dd LnOverflow{11356.523406294144, 3.799525757704691e-13};
constexpr dd Log10Overflow{4932.075448958668, -4.593630518878327e-14};

inline bool less(dd a, dd b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

} // namespace skelmar::realmath::detail
