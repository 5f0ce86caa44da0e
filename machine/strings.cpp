// Heap strings: one character per cell from the string's address up to a 0 cell.
//
// A full heap. When a new string or buffer would not fit above the heap top, the heap is first
// searched for what nothing refers to any more, in two steps, each taken only when the one
// before it left too little room:
//  1. the unreferenced temporaries at the top of the heap, above the fix point, are given up by
//     lowering the heap top (a run that this makes room for is the same as it always was);
//  2. every heap cell that nothing can reach is free, below the fix point too: the heap top is
//     lowered to the last cell still reached, the fix point is set to the new top, and when the
//     new string still does not fit above the top it goes into the first run of free cells
//     below the top that holds it, dead neighbours taken together.
// Nothing ever moves, so no reference needs rewriting. This is safe because
//  - the fix point's promise is kept: a string at or below it is never given up by a release or
//    HCLR while the program can still reach it; a reclaim gives up only strings nothing can
//    reach, whatever their side of the fix point. Setting the fix point to the new top leaves
//    every reachable string at or below it: none becomes releasable that was not, and the
//    temporaries still in use become fixed, so a later release keeps them (the next reclaim
//    gives them up once nothing refers to them);
//  - a string placed in a free run lies below the fix point, so reading it with release never
//    lowers the heap top (a release from there would give up the strings above it): such a
//    temporary stays until a reclaim finds it unreferenced;
//  - the reach is conservative: every value in memory below the heap (globals, frames, the key
//    buffer's and the turtle's cells, and the cells a memory stack has pushed into the heap), on
//    the evaluation, subroutine, register and memory control stacks, the watch address and every
//    cell of what is reached counts as a reference when it equals an address in the heap. A value
//    inside a string keeps the whole string, from the cell after the 0 before it to its own 0; a
//    value inside a buffer keeps the whole buffer. An integer that happens to look like an
//    address keeps one string a little longer, nothing worse. The evaluation stack's top is left
//    out: it is the operand slot the new string replaces, and its characters have been read.
// With auto-delete off every string stays, as the learner asked, and nothing is reclaimed.

#include "machine.h"
#include "PCodeTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skelmar::machine {

// A new string of `count` characters at the heap top: `copy(cells, k)` writes its first k
// characters (fewer than count when the heap runs out, which stops the run as an overflow).
template <class Copy>
int32_t Machine::appendString(size_t count, Copy copy)
{
    const size_t n = count + 1; // the characters and the terminating 0
    if (n > static_cast<size_t>(std::max(0, MemoryHigh - heapTop)) && reclaimStrings && autoDelete) [[unlikely]] {
        if (const int32_t free = reclaimHeap(n)) {
            int32_t* cells = memory.data() + (free - MemoryLow);
            copy(cells, count);
            cells[count] = 0;
            return free;
        }
    }
    const int32_t address = heapTop + 1;
    const size_t room = static_cast<size_t>(std::max(0, MemoryHigh - heapTop));
    const size_t stored = std::min(n, room);
    int32_t* cells = memory.data() + (heapTop + 1 - MemoryLow);
    copy(cells, std::min(count, stored));
    if (stored == n)
        cells[n - 1] = 0;
    heapTop += static_cast<int32_t>(stored);
    if (stored < n)
        overflowStop(heapOverflowMessage(false));
    heapHigh = std::max(heapHigh, heapTop);
    return address;
}

int32_t Machine::newString(std::string_view text)
{
    // Widening through unsigned char makes bytes above 127 into cells 128..255; negative cells
    // would be passed over by readStringInto.
    return appendString(text.size(), [&](int32_t* __restrict cells, size_t characters) {
        const char* __restrict from = text.data();
        for (size_t i = 0; i < characters; ++i)
            cells[i] = static_cast<unsigned char>(from[i]);
    });
}

// Copies at most limit characters from address a into s, then frees the string if release asks for
// it. Address 0 and addresses below MemoryLow raise a RunFault; one above heapTop reads as empty
// and frees nothing.
void Machine::readStringInto(int32_t a, bool release, std::string& s, size_t limit)
{
    if (a == 0)
        throw RunFault{StringUnassigned};
    s.clear();
    if (a > heapTop)
        return;
    if (a < MemoryLow)
        throw RunFault{OtherRunError};
    static_assert(sizeof(wchar_t) == sizeof(int32_t), "the cells are searched as wide characters");
    const int32_t* p = memory.data() + (a - MemoryLow);
    // The scan is bounded by the end of memory, not by heapTop, so a string whose 0 was never
    // stored still ends.
    const int32_t* const last = memory.data() + MemoryCells;
    // In windows no longer than the characters still wanted: the 0 cell is looked for with the
    // library's wide-character search, and a window of nothing but characters (the usual case)
    // is copied in one plain loop.
    while (s.size() < limit && p < last) {
        const size_t window = std::min(static_cast<size_t>(last - p), limit - s.size());
        const auto* zero = reinterpret_cast<const int32_t*>(std::wmemchr(reinterpret_cast<const wchar_t*>(p), 0, window));
        const size_t n = zero ? static_cast<size_t>(zero - p) : window;
        const size_t old = s.size();
        s.resize(old + n);
        // Restricted: a char store could otherwise change the cells, which keeps the loop scalar.
        char* __restrict out = s.data() + old;
        const int32_t* __restrict in = p;
        uint32_t outside = 0;
        for (size_t j = 0; j < n; ++j) {
            const uint32_t c = static_cast<uint32_t>(in[j]);
            // Subtracting 1 in unsigned arithmetic tests both bounds at once: 0 wraps to the
            // largest value and 256 gives 255, so only 1..255 stays below 255.
            outside |= static_cast<uint32_t>(c - 1u >= 255u);
            out[j] = static_cast<char>(c);
        }
        if (outside) {
            // Cells outside 1..255 are no characters and are passed over.
            size_t k = 0;
            // The cells are read again because out already holds them cut to eight bits: a cell of
            // 321 became 65 there and could no longer be told from a character.
            for (size_t j = 0; j < n; ++j)
                if (static_cast<uint32_t>(p[j]) - 1u < 255u)
                    out[k++] = static_cast<char>(p[j]);
            s.resize(old + k);
        }
        if (zero)
            break;
        p += n;
    }
    // Lowering heapTop to just below the string gives back that string and whatever lies above it;
    // strings at or below heapFix are kept. The cells hold their contents until something new is
    // written there.
    if (release && autoDelete && a > heapFix)
        heapTop = a - 1;
}

int32_t Machine::newStringFromCells(const int32_t* from, size_t count)
{
    // A released operand's cells are commonly the ones being written over.
    return appendString(count, [&](int32_t* cells, size_t characters) {
        std::memmove(cells, from, characters * sizeof(int32_t));
    });
}

namespace {

// The first of the n cells from p that is no character (0 or outside 1..255), or n. Sixteen
// cells at a time where `readable` cells from p may be read (past n too: inside memory).
size_t firstNonCharacter(const int32_t* p, size_t n, size_t readable)
{
    size_t i = 0;
#if defined(__SSE2__)
    // c is a character when c - 1 is at most 254 unsigned, that is when c + 0x7FFFFFFF is at
    // most INT32_MIN + 254 signed: one add and one compare per four cells.
    const __m128i bias = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i last = _mm_set1_epi32(INT32_MIN + 254);
    for (; i < n && i + 16 <= readable; i += 16) {
        const auto* q = reinterpret_cast<const __m128i*>(p + i);
        const __m128i m0 = _mm_cmpgt_epi32(_mm_add_epi32(_mm_loadu_si128(q), bias), last);
        const __m128i m1 = _mm_cmpgt_epi32(_mm_add_epi32(_mm_loadu_si128(q + 1), bias), last);
        const __m128i m2 = _mm_cmpgt_epi32(_mm_add_epi32(_mm_loadu_si128(q + 2), bias), last);
        const __m128i m3 = _mm_cmpgt_epi32(_mm_add_epi32(_mm_loadu_si128(q + 3), bias), last);
        // One bit per cell, in order.
        const int mask = _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(m0, m1), _mm_packs_epi32(m2, m3)));
        if (mask != 0)
            return std::min(n, i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))));
    }
    if (i >= n)
        return n;
#else
    (void)readable;
#endif
    while (i < n && static_cast<uint32_t>(p[i]) - 1u < 255u)
        ++i;
    return i;
}

} // namespace

const int32_t* Machine::plainCells(int32_t a, size_t limit, size_t& count)
{
    if (a == 0)
        throw RunFault{StringUnassigned};
    count = 0;
    if (a > heapTop)
        return memory.data();
    if (a < MemoryLow)
        throw RunFault{OtherRunError};
    const int32_t* p = memory.data() + (a - MemoryLow);
    const size_t window = std::min(static_cast<size_t>(memory.data() + MemoryCells - p), limit);
    // One pass to the first cell that is no character: the string's 0 (or the window's end)
    // when every cell before is one, and otherwise a cell the caller must pass over.
    const size_t n = firstNonCharacter(p, window, static_cast<size_t>(memory.data() + MemoryCells - p));
    if (n < window && p[n] != 0)
        return nullptr;
    count = n;
    return p;
}

// Counts nonzero cells from a up to heapTop, so an address above heapTop has length 0. The string
// is not released.
int32_t Machine::stringLength(int32_t a)
{
    if (a == 0)
        throw RunFault{StringUnassigned};
    if (a > heapTop)
        return 0;
    if (a < MemoryLow)
        throw RunFault{OtherRunError};
    int32_t n = 0;
    for (int32_t p = a; p <= heapTop && memory[static_cast<size_t>(p - MemoryLow)] != 0; ++p)
        ++n;
    return n;
}

int32_t Machine::newBuffer(int32_t m)
{
    int64_t b = int64_t(heapTop) + 1;
    bool inFreeRun = false;
    if (b + m + 3 > MemoryHigh && reclaimStrings && autoDelete) {
        const int32_t free = reclaimHeap(static_cast<size_t>(m) + 4);
        inFreeRun = free != 0;
        b = inFreeRun ? free : int64_t(heapTop) + 1;
    }
    const int64_t last = b + m + 3;
    if (last > MemoryHigh) {
        overflowStop(heapOverflowMessage(true));
        return static_cast<int32_t>(b);
    }
    buffers_.emplace_back(static_cast<int32_t>(b), static_cast<int32_t>(last));
    cell(b) = static_cast<int32_t>(last);
    cell(b + 1) = static_cast<int32_t>(b + 3);
    cell(b + 2) = static_cast<int32_t>(b + 3);
    if (!inFreeRun)
        heapTop = static_cast<int32_t>(last);
    heapHigh = std::max(heapHigh, heapTop);
    return static_cast<int32_t>(b);
}

const char* Machine::heapOverflowMessage(bool buffer) const
{
    // Only a deep nest of calls is evidence of recursion; otherwise the strings still referred
    // to (or, with auto-delete off, every string made) have filled the heap.
    if (returnHeight >= RecursionDepth)
        return buffer ? "Heap overflow on buffer creation - probable cause is unterminated recursion"
                      : "Heap overflow on string creation - probable cause is unterminated recursion";
    return buffer ? "Heap overflow on buffer creation - the strings in use fill the Memory Heap"
                  : "Heap overflow on string creation - the strings in use fill the Memory Heap";
}

// Every value a reference into the heap can stand in: the memory up to `floor`, the stacks
// (but the evaluation stack's top, the slot a new string replaces), the registers, the watch.
template <class See>
void Machine::eachRoot(int32_t floor, See&& see) const
{
    for (int32_t a = MemoryLow; a <= floor; ++a)
        see(memory[static_cast<size_t>(a - MemoryLow)]);
    for (int i = 1; i < evalHeight; ++i)
        see(eval[static_cast<size_t>(i)]);
    for (int i = 1; i <= returnHeight; ++i)
        see(returns[static_cast<size_t>(i)]);
    for (int i = 0; i <= registerHeight; ++i)
        see(registers[static_cast<size_t>(i)]);
    for (int i = 0; i <= memoryControlHeight; ++i)
        see(memoryControl[static_cast<size_t>(i)]);
    see(watch);
}

void Machine::lowerHeapTop()
{
    // Strings at or below the fix point are held by variables and are never released; above it
    // the heap is a pile of temporaries, and those that nothing refers to any more can go, but
    // only from the top down, since nothing moves. Any value that equals a heap address counts
    // as a reference (an integer that happens to is harmless: it keeps a string a little longer).
    const int32_t floor = std::max(heapFix, heapBase - 1);
    const int32_t high = heapTop;
    if (high <= floor || floor < MemoryLow - 1)
        return;
    int32_t keep = floor;    // the highest cell still needed
    int32_t highest = floor; // the highest reference above `keep`
    auto see = [&](int32_t v) {
        if (v > highest && v <= high)
            highest = v;
    };
    auto at = [&](int32_t a) { return memory[static_cast<size_t>(a - MemoryLow)]; };
    eachRoot(floor, see);
    while (highest > keep) {
        // What the reference needs: a buffer to its last ring cell, a string to its 0.
        int32_t end = highest;
        bool buffer = false;
        for (const auto& [first, last] : buffers_)
            if (first == highest) {
                end = std::min(std::max(end, last), high);
                buffer = true;
            }
        if (!buffer)
            while (end < high && at(end) != 0)
                ++end;
        const int32_t from = keep + 1;
        keep = end;
        // The cells kept may themselves hold references (a buffer's positions, say).
        for (int32_t a = from; a <= keep; ++a)
            see(at(a));
    }
    heapTop = keep;
    std::erase_if(buffers_, [&](const auto& b) { return b.first > heapTop; });
}

int32_t Machine::reclaimHeap(size_t needed)
{
    auto room = [&] { return static_cast<size_t>(std::max(0, MemoryHigh - heapTop)); };
    lowerHeapTop();
    if (needed <= room() || !reuseFreeRuns)
        return 0;

    // Cells up to `floor` are never free: the memory below the heap and whatever part of the heap
    // a memory stack has grown into.
    const int32_t floor = std::clamp(std::max(heapBase - 1, memoryHigh), MemoryLow - 1, MemoryHigh);
    const int32_t high = heapTop;
    if (high <= floor)
        return 0;
    auto at = [&](int32_t a) { return memory[static_cast<size_t>(a - MemoryLow)]; };
    reached_.assign(static_cast<size_t>(high - floor), 0); // cells floor + 1 .. high
    auto isReached = [&](int32_t a) { return reached_[static_cast<size_t>(a - floor - 1)] != 0; };
    std::vector<int32_t>& work = reachWork_;
    work.clear();
    auto see = [&](int32_t v) {
        if (v > floor && v <= high && !isReached(v))
            work.push_back(v);
    };
    eachRoot(floor, see);
    auto reach = [&](int32_t from, int32_t to) {
        for (int32_t a = from; a <= to; ++a)
            reached_[static_cast<size_t>(a - floor - 1)] = 1;
        for (int32_t a = from; a <= to; ++a)
            see(at(a));
    };
    while (!work.empty()) {
        const int32_t v = work.back();
        work.pop_back();
        if (isReached(v))
            continue;
        bool buffer = false;
        for (const auto& [first, last] : buffers_)
            if (v >= first && v <= last) {
                reach(std::max(first, floor + 1), std::min(last, high));
                buffer = true;
            }
        if (buffer)
            continue;
        int32_t start = v, end = v;
        while (start - 1 > floor && at(start - 1) != 0 && !isReached(start - 1))
            --start;
        while (end < high && at(end) != 0)
            ++end;
        reach(start, end);
    }

    int32_t top = high;
    while (top > floor && !isReached(top))
        --top;
    heapTop = heapFix = top;
    std::erase_if(buffers_, [&](const auto& b) { return b.first > floor && (b.first > heapTop || !isReached(b.first)); });
    if (needed <= room())
        return 0;
    // The first free run that holds what is needed.
    size_t run = 0;
    for (int32_t a = floor + 1; a <= heapFix; ++a) {
        run = isReached(a) ? 0 : run + 1;
        if (run == needed)
            return a - static_cast<int32_t>(needed) + 1;
    }
    return 0;
}

namespace {

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Decimal integer with an optional sign and surrounding blanks, within 32 bits.
bool parseInteger(const std::string& text, int32_t& value)
{
    const std::string t = trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i >= t.size())
        return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
        v = v * 10 + (t[i] - '0');
        // Checked after each digit, so v cannot overflow int64_t however long the text is.
        // 2147483648 itself is let through because with a minus it is the lowest 32-bit value;
        // without one it is refused below.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Orders by unsigned byte value; when one string is the start of the other, the shorter sorts
// first, so ab comes before abc.
int compareStrings(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// SEQL .. SMEQ from the order of the two strings (c < 0, 0 or > 0): -1 for true, 0 for false.
int32_t comparison(int code, int c)
{
    using namespace op;
    switch (code) {
    case SEQL: return c == 0 ? -1 : 0;
    case SNEQ: return c != 0 ? -1 : 0;
    case SLES: return c < 0 ? -1 : 0;
    case SMOR: return c > 0 ? -1 : 0;
    case SLEQ: return c <= 0 ? -1 : 0;
    default: return c >= 0 ? -1 : 0; // SMEQ
    }
}

} // namespace

void Machine::execString(int code)
{
    using namespace op;
    switch (code) {
    case CTOS: {
        int32_t& t = top();
        t = newString(std::string(1, static_cast<char>(t & 0xFF)));
        break;
    }
    case ITOS: {
        int32_t& t = top();
        t = newString(std::to_string(t));
        break;
    }
    case HEXS: {
        const int32_t d = pop();
        int32_t& t = top();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(t));
        std::string s(buf);
        const int width = std::clamp(d, 0, 1000);
        if (static_cast<int>(s.size()) < width)
            s.insert(0, width - s.size(), '0');
        t = newString(s);
        break;
    }
    case SVAL: {
        const int32_t d = pop();
        int32_t& t = top();
        int32_t v;
        readStringInto(t, true, operandA);
        t = parseInteger(operandA, v) ? v : d;
        break;
    }
    case QTOS: {
        const int32_t d = pop();
        const int32_t b = pop();
        int32_t& t = top();
        checkRealDivisor(t, b);
        t = newString(realmath::fixedPoint(t, b, d));
        break;
    }
    case QVAL: {
        const int32_t d = pop();
        const int32_t m = pop();
        int32_t& t = top();
        readStringInto(t, true, operandA);
        const std::optional<realmath::Scaled> v = realmath::decimalTimes(trimmed(operandA), m);
        t = v ? realResult(*v) : d;
        break;
    }
    case SCAT: {
        const int32_t s2 = pop();
        int32_t& t = top();
        readStringInto(t, false, operandA);
        readStringInto(s2, true, operandB);
        operandA += operandB;
        t = newString(operandA);
        break;
    }
    case SLEN: {
        int32_t& t = top();
        t = stringLength(t);
        break;
    }
    case CASE: {
        const int32_t k = pop();
        int32_t& t = top();
        size_t length;
        if (const int32_t* from = plainCells(t, std::string::npos, length)) {
            releaseRead(t);
            t = newStringFromCells(from, length);
            // Only the characters stored before an overflow are changed.
            int32_t* const c = memory.data() + (t - MemoryLow);
            const size_t stored = std::min(length, static_cast<size_t>(heapTop - t + 1));
            if (k > 0) {
                for (size_t i = 0; i < stored; ++i)
                    c[i] = c[i] >= 'a' && c[i] <= 'z' ? c[i] - 32 : c[i];
            } else if (k < 0) {
                for (size_t i = 0; i < stored; ++i)
                    c[i] = c[i] >= 'A' && c[i] <= 'Z' ? c[i] + 32 : c[i];
            }
            break;
        }
        std::string& s = operandA;
        readStringInto(t, true, s);
        // One plain loop per direction, which the compiler vectorises.
        char* const c = s.data();
        const size_t n = s.size();
        if (k > 0) {
            for (size_t i = 0; i < n; ++i)
                c[i] = static_cast<char>(c[i] >= 'a' && c[i] <= 'z' ? c[i] - 32 : c[i]);
        } else if (k < 0) {
            for (size_t i = 0; i < n; ++i)
                c[i] = static_cast<char>(c[i] >= 'A' && c[i] <= 'Z' ? c[i] + 32 : c[i]);
        }
        t = newString(s);
        break;
    }
    case COPY: {
        const int32_t n = pop();
        const int32_t i = pop();
        int32_t& t = top();
        const int64_t from = std::max<int64_t>(i, 1) - 1;
        // Only the characters up to the end of the copy are needed.
        const size_t limit = n > 0 ? static_cast<size_t>(from + n) : 0;
        size_t count;
        if (const int32_t* cells = plainCells(t, limit, count)) {
            releaseRead(t);
            const size_t start = std::min(count, static_cast<size_t>(from));
            t = newStringFromCells(cells + start, count - start);
            break;
        }
        readStringInto(t, true, operandA, limit);
        std::string_view r;
        if (n > 0 && from < static_cast<int64_t>(operandA.size()))
            r = std::string_view(operandA).substr(static_cast<size_t>(from), static_cast<size_t>(n));
        t = newString(r);
        break;
    }
    case DELS: {
        const int32_t n = pop();
        const int32_t i = pop();
        int32_t& t = top();
        std::string& s = operandA;
        readStringInto(t, true, s);
        if (i >= 1 && i <= static_cast<int64_t>(s.size()) && n > 0)
            s.erase(static_cast<size_t>(i - 1), static_cast<size_t>(n));
        t = newString(s);
        break;
    }
    case INSS: {
        const int32_t i = pop();
        const int32_t sAddr = pop();
        int32_t& t = top();
        const std::string& ins = operandA;
        std::string& s = operandB;
        readStringInto(t, false, operandA);
        readStringInto(sAddr, true, operandB);
        const size_t at = static_cast<size_t>(std::clamp<int64_t>(int64_t(i) - 1, 0, static_cast<int64_t>(s.size())));
        s.insert(at, ins);
        t = newString(s);
        break;
    }
    case POSS: {
        const int32_t sAddr = pop();
        int32_t& t = top();
        size_t nn, hn;
        const int32_t* nd = plainCells(t, std::string::npos, nn);
        const int32_t* hay = nd ? plainCells(sAddr, std::string::npos, hn) : nullptr;
        if (hay) {
            releaseRead(sAddr);
            int32_t found = 0;
            if (nn > 0 && nn <= hn) {
                // The library's wide-character search finds each candidate for the first character.
                const auto first = static_cast<wchar_t>(nd[0]);
                const size_t restBytes = (nn - 1) * sizeof(int32_t);
                const auto* const start = reinterpret_cast<const wchar_t*>(hay);
                const wchar_t* const end = start + (hn - nn + 1);
                for (const wchar_t* p = start; p < end; ++p) {
                    p = std::wmemchr(p, first, static_cast<size_t>(end - p));
                    if (!p)
                        break;
                    if (std::memcmp(p + 1, nd + 1, restBytes) == 0) {
                        found = static_cast<int32_t>(p - start + 1);
                        break;
                    }
                }
            }
            t = found;
            break;
        }
        const std::string& needle = operandA;
        const std::string& s = operandB;
        readStringInto(t, false, operandA);
        readStringInto(sAddr, true, operandB);
        const size_t p = needle.empty() ? std::string::npos : s.find(needle);
        t = p == std::string::npos ? 0 : static_cast<int32_t>(p + 1);
        break;
    }
    case SEQL:
    case SNEQ:
    case SLES:
    case SMOR:
    case SLEQ:
    case SMEQ:
    case SMAX:
    case SMIN: {
        const int32_t s2 = pop();
        int32_t& t = top();
        size_t an, bn;
        const int32_t* ac = plainCells(t, std::string::npos, an);
        const int32_t* bc = ac ? plainCells(s2, std::string::npos, bn) : nullptr;
        if (bc) {
            releaseRead(s2);
            // Characters are 1..255 in either form, so the cells order as the characters do.
            const size_t common = std::min(an, bn);
            const auto mismatch = std::mismatch(ac, ac + common, bc);
            const int c = mismatch.first != ac + common ? (*mismatch.first < *mismatch.second ? -1 : 1)
                                                        : (an == bn ? 0 : (an < bn ? -1 : 1));
            if (code == SMAX)
                t = c > 0 ? newStringFromCells(ac, an) : newStringFromCells(bc, bn);
            else if (code == SMIN)
                t = c > 0 ? newStringFromCells(bc, bn) : newStringFromCells(ac, an);
            else
                t = comparison(code, c);
            break;
        }
        const std::string& a = operandA;
        const std::string& b = operandB;
        readStringInto(t, false, operandA);
        readStringInto(s2, true, operandB);
        const int c = compareStrings(a, b);
        if (code == SMAX)
            t = newString(c > 0 ? a : b);
        else if (code == SMIN)
            t = newString(c > 0 ? b : a);
        else
            t = comparison(code, c);
        break;
    }
    default:
        break;
    }
}

} // namespace skelmar::machine
