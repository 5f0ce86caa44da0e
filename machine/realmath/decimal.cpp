// Decimal text of reals, exactly: QTOS rounds the rational a/b itself to 15 significant digits
// (halves to even) by long division, and QVAL multiplies the decimal text by m digit by digit,
// so that neither depends on a C library's conversions. The earlier code went through an
// extended-precision quotient and strtold, and so could round a value lying within about 2^-64
// of a half the wrong way; nothing else changes.

#include "realmath.h"

#include <algorithm>
#include <cctype>

namespace skelmar::realmath {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// The first digits of the smallest decimal that extended precision rounds to infinity,
// (2 - 2^-64) * 2^16383 = 1.18973149535723176505...e4932: a text from there on has never been
// a valid number, and a product from there on has been a range error.
constexpr int OverflowExponent = 4932;
constexpr const char* OverflowDigits = "118973149535723176505351158982";

// Whether digits (no leading zero) times 10^(exponent - digits.size() + 1) is at least the
// limit above: exponent is the power of ten of the first digit.
bool beyondRange(const std::string& digits, int64_t exponent)
{
    if (exponent != OverflowExponent)
        return exponent > OverflowExponent;
    const std::string limit(OverflowDigits);
    const size_t n = std::min(digits.size(), limit.size());
    const int c = digits.compare(0, n, limit, 0, n);
    return c != 0 ? c > 0 : digits.size() >= limit.size();
}

std::string toDigits(u128 v)
{
    std::string s;
    do {
        s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    std::reverse(s.begin(), s.end());
    return s;
}

} // namespace

std::string fixedPoint(int32_t a, int32_t b, int32_t d)
{
    d = std::clamp(d, 0, 1000);
    const bool negative = a != 0 && ((a < 0) != (b < 0));
    const int64_t num = a < 0 ? -static_cast<int64_t>(a) : a;
    const int64_t den = b < 0 ? -static_cast<int64_t>(b) : b;

    // 15 significant digits of num/den and the power of ten of the first one.
    std::string digits;
    int exponent = 0;
    if (num == 0) {
        digits.assign(15, '0');
    } else {
        int64_t r = num % den;
        if (const int64_t q = num / den; q > 0) {
            digits = std::to_string(q);
            exponent = static_cast<int>(digits.size()) - 1;
        } else {
            while (r < den) {
                r *= 10;
                --exponent;
            }
            digits.push_back(static_cast<char>('0' + r / den));
            r %= den;
        }
        while (digits.size() < 15) {
            r *= 10;
            digits.push_back(static_cast<char>('0' + r / den));
            r %= den;
        }
        // The rest, r/den of a unit in the 15th digit, rounds half to even.
        if (r > den - r || (r == den - r && (digits.back() - '0') % 2 != 0)) {
            int i = 14;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits = "1" + std::string(14, '0');
                ++exponent;
            }
        }
    }

    // Then rounded at d decimals, halves up, on those 15 digits.
    int point = exponent + 1; // position of the decimal point within digits
    for (;;) {
        const int keep = point + d;
        if (keep >= static_cast<int>(digits.size()))
            break;
        if (keep < 0) // too small to show a digit
            return d > 0 ? "0." + std::string(static_cast<size_t>(d), '0') : "0";
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        int i = keep - 1;
        if (up) {
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else { // all nines: the value is now 10^point
                digits = "1" + std::string(14, '0');
                ++point;
                continue;
            }
        }
        break;
    }
    std::string intPart, fracPart;
    for (int i = 0; i < point; ++i)
        intPart.push_back(i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
    if (intPart.empty())
        intPart = "0";
    for (int i = point; i < point + d; ++i)
        fracPart.push_back(i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
    std::string out = intPart;
    if (d > 0)
        out += "." + fracPart;
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (negative && !allZero)
        out.insert(out.begin(), '-');
    return out;
}

std::optional<Scaled> decimalTimes(const std::string& t, int32_t m)
{
    auto digit = [&](size_t i) { return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); };
    size_t i = 0;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        minus = t[i++] == '-';
    std::string s; // every digit of the mantissa
    int64_t pointShift = 0;
    while (digit(i))
        s.push_back(t[i++]);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (digit(i)) {
            s.push_back(t[i++]);
            --pointShift;
        }
    }
    if (s.empty())
        return std::nullopt;
    int64_t e10 = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool eminus = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            eminus = t[i++] == '-';
        if (!digit(i))
            return std::nullopt;
        while (digit(i)) {
            e10 = std::min<int64_t>(e10 * 10 + (t[i++] - '0'), int64_t(1) << 40);
        }
        if (eminus)
            e10 = -e10;
    }
    if (i != t.size())
        return std::nullopt;

    // value = s * 10^exp with s stripped of leading zeros.
    const size_t first = s.find_first_not_of('0');
    if (first == std::string::npos)
        return Scaled{};
    s.erase(0, first);
    const int64_t exp = e10 + pointShift;
    const int64_t lead = exp + static_cast<int64_t>(s.size()) - 1; // power of ten of the first digit
    if (beyondRange(s, lead))
        return std::nullopt;
    if (m == 0)
        return Scaled{};
    const uint32_t am = m < 0 ? 0u - static_cast<uint32_t>(m) : static_cast<uint32_t>(m);
    const bool negative = minus != (m < 0);
    if (lead >= OverflowExponent - 10) { // the product can pass the extended range
        const std::string head = s.substr(0, 19);
        const std::string product = toDigits(static_cast<u128>(std::stoull(head.substr(0, 19))) * am);
        const int64_t used = std::min<int64_t>(19, static_cast<int64_t>(head.size()));
        const int64_t productLead = lead + static_cast<int64_t>(product.size()) - used;
        if (beyondRange(product, productLead))
            return Scaled{0, Fault::Range};
    }
    if (lead >= 19) // at least 10^19 > 2^63
        return Scaled{0, Fault::Invalid};
    if (lead < -11) // below 10^-11 * 2^31 < 1/2
        return Scaled{};
    // Integer part and fraction digits, the fraction padded with the zeros after the point.
    const int64_t intDigits = lead + 1;
    u128 whole = 0;
    std::string frac;
    if (intDigits > 0) {
        for (int64_t k = 0; k < intDigits; ++k)
            whole = whole * 10 + static_cast<u128>(k < static_cast<int64_t>(s.size()) ? s[static_cast<size_t>(k)] - '0' : 0);
        if (intDigits < static_cast<int64_t>(s.size()))
            frac = s.substr(static_cast<size_t>(intDigits));
    } else {
        frac = std::string(static_cast<size_t>(-intDigits), '0') + s;
    }
    // frac * am = carry + 0.f'1 f'2 ...: digit by digit from the right, keeping the digits.
    uint64_t carry = 0;
    bool above = false; // some digit after the first is non-zero
    int firstDigit = 0;
    for (size_t k = frac.size(); k-- > 0;) {
        const uint64_t x = static_cast<uint64_t>(frac[k] - '0') * am + carry;
        const int out = static_cast<int>(x % 10);
        carry = x / 10;
        if (k == 0)
            firstDigit = out;
        else if (out != 0)
            above = true;
    }
    u128 total = whole * am + carry;
    if (!frac.empty() && (firstDigit > 5 || (firstDigit == 5 && (above || (total & 1) != 0))))
        ++total;
    if (total > (static_cast<u128>(1) << 63))
        return Scaled{0, Fault::Invalid};
    const i128 v = negative ? -static_cast<i128>(total) : static_cast<i128>(total);
    if (v >= (static_cast<i128>(1) << 63))
        return Scaled{0, Fault::Invalid};
    return Scaled{static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)))};
}

} // namespace skelmar::realmath
