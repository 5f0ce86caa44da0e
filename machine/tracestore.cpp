// The stored trace's records and the text of a trace line.

#include "tracestore.h"
#include "PCodeTypes.h"

#include <algorithm>
#include <cstring>

namespace skelmar::machine {

namespace {

// Trace fields written straight into a character buffer: a file of trace lines gets one for every
// instruction, and going through std::string and its allocations would cost more than the
// instruction itself many times over. Decimal, or at least two hexadecimal digits of the 32-bit
// value in hexadecimal display.
struct TraceText {
    char* p;
    void put(char c) { *p++ = c; }
    void put(const char* s)
    {
        while (*s)
            *p++ = *s++;
    }
    void decimal(int64_t v)
    {
        static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                        "8081828384858687888990919293949596979899";
        uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        if (v < 0)
            *p++ = '-';
        if (u < 10) {
            *p++ = static_cast<char>('0' + u);
            return;
        }
        int n = 2;
        for (uint64_t t = 100; n < 20 && u >= t; t *= 10)
            ++n;
        char* q = p + n;
        p = q;
        while (u >= 100) {
            const size_t r = static_cast<size_t>(u % 100) * 2;
            u /= 100;
            q -= 2;
            q[0] = pairs[r];
            q[1] = pairs[r + 1];
        }
        if (u >= 10) {
            q[-2] = pairs[u * 2];
            q[-1] = pairs[u * 2 + 1];
        } else {
            q[-1] = static_cast<char>('0' + u);
        }
    }
    void hexadecimal(uint32_t v) // as "%02X"
    {
        char t[8];
        int n = 0;
        do {
            t[n++] = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        } while (v != 0);
        if (n < 2)
            t[n++] = '0';
        while (n > 0)
            *p++ = t[--n];
    }
    void number(int64_t v, bool hex)
    {
        if (hex)
            hexadecimal(static_cast<uint32_t>(v));
        else
            decimal(v);
    }
};

} // namespace

size_t formatTraceLine(const TraceRecord& r, char* out)
{
    // Fields 1..4 take at most 20 + 1 + 23 + 1 + 8 + 1 + 23 characters, the rest at most 160.
    TraceText s{out};
    s.decimal(static_cast<int64_t>(r.cycle));
    s.put('|');
    s.decimal(r.line);
    s.put('.');
    s.decimal(r.position);
    s.put('|');
    const int code = r.code;
    const bool known = code >= 0 && code <= 255 && pcodes[static_cast<size_t>(code)].mnemonic[0] != 0;
    if (!known) {
        s.put("? ");
        s.decimal(code);
        s.put('|');
    } else {
        const Tpc& info = pcodes[static_cast<size_t>(code)];
        s.put(info.mnemonic);
        s.put('|');
        if (info.operands == -1) {
            std::memcpy(s.p, r.operands, r.characters);
            s.p += r.characters;
        } else {
            const bool hex = (r.flags & TraceHexOperands) != 0;
            for (int k = 1; k <= info.operands; ++k) {
                if (k > 1)
                    s.put(',');
                s.number(r.operands[k - 1], hex);
            }
        }
    }
    const bool hex = (r.flags & TraceHexValues) != 0;
    s.put('|');
    s.put((r.flags & TracePenDown) ? "Pd " : "Pu ");
    s.put((r.flags & TraceUpdating) ? 'U' : 'N');
    s.put('|');
    s.number(r.memoryTop, hex);
    s.put('|');
    s.number(r.registerTop, hex);
    s.put('/');
    s.decimal(r.registerHeight);
    auto stackField = [&](int depth) {
        s.put('|');
        if (r.evalHeight - depth >= 1)
            s.number(r.stack[depth], hex);
    };
    stackField(0);
    stackField(1);
    switch (r.flags >> TraceDisplayShift) {
    case 1:
        s.put('|');
        s.decimal(r.evalHeight);
        break;
    case 2:
        s.put('|');
        if (r.flags & TraceWatchAddress) {
            s.put("=>[");
            s.number(r.watch, hex);
            s.put(']');
        } else {
            s.number(r.watch, hex);
        }
        break;
    default:
        stackField(2);
        break;
    }
    return std::min<size_t>(static_cast<size_t>(s.p - out), 100);
}

// ---- the store ------------------------------------------------------------------------------

TraceStore::TraceStore(const TraceStore& other) { copyFrom(other, other.stored_.load()); }

TraceStore& TraceStore::operator=(const TraceStore& other)
{
    if (this != &other)
        copyFrom(other, other.stored_.load());
    return *this;
}

TraceStore::TraceStore(TraceStore&& other) noexcept { *this = std::move(other); }

TraceStore& TraceStore::operator=(TraceStore&& other) noexcept
{
    if (this == &other)
        return *this;
    std::scoped_lock both(lock_, other.lock_);
    blocks_ = std::move(other.blocks_);
    stored_.store(other.stored_.load());
    most_ = other.most_;
    leftOut_ = other.leftOut_;
    ring_ = other.ring_;
    firstLeftOut_ = other.firstLeftOut_;
    lastLeftOut_ = other.lastLeftOut_;
    other.blocks_.clear();
    other.stored_.store(0);
    other.most_ = 0;
    other.leftOut_ = 0;
    other.ring_ = 0;
    return *this;
}

void TraceStore::copyFrom(const TraceStore& other, size_t n)
{
    std::scoped_lock both(lock_, other.lock_);
    blocks_.clear();
    blocks_.resize(other.blocks_.size());
    for (size_t b = 0; b * BlockSize < n; ++b) {
        blocks_[b].reset(new TraceRecord[BlockSize]);
        std::memcpy(blocks_[b].get(), other.blocks_[b].get(), std::min(BlockSize, n - b * BlockSize) * sizeof(TraceRecord));
    }
    stored_.store(n);
    most_ = other.most_;
    const bool whole = n == other.stored_.load();
    leftOut_ = whole ? other.leftOut_ : 0;
    ring_ = whole ? other.ring_ : 0;
    firstLeftOut_ = whole ? other.firstLeftOut_ : 0;
    lastLeftOut_ = whole ? other.lastLeftOut_ : 0;
}

void TraceStore::assignPrefix(const TraceStore& other, size_t n)
{
    if (this == &other) {
        truncate(n);
        return;
    }
    copyFrom(other, std::min(n, other.stored_.load()));
}

void TraceStore::clear()
{
    std::lock_guard hold(lock_);
    blocks_.clear();
    stored_.store(0);
    most_ = 0;
    leftOut_ = 0;
    ring_ = 0;
    firstLeftOut_ = lastLeftOut_ = 0;
}

void TraceStore::truncate(size_t n)
{
    std::lock_guard hold(lock_);
    if (leftOut_ == 0 && n < stored_.load())
        stored_.store(n);
}

void TraceStore::grow(const TraceRecord& r, size_t limit)
{
    size_t n = stored_.load(std::memory_order_relaxed);
    if (most_ == 0) {
        std::lock_guard hold(lock_);
        most_ = std::max<size_t>(limit / LineCost, 4);
        blocks_.clear();
        blocks_.resize((most_ + BlockSize - 1) / BlockSize);
    }
    if (n < most_ && leftOut_ == 0) {
        // Only this thread looks at entries past the stored records.
        std::unique_ptr<TraceRecord[]>& block = blocks_[n >> BlockShift];
        if (!block)
            block.reset(new TraceRecord[BlockSize]); // left unset: every record is written before it is read
        block[n & BlockMask] = r;
        stored_.store(n + 1, std::memory_order_release);
        return;
    }
    // Full: the oldest of the latest lines gives way.
    std::lock_guard hold(lock_);
    const size_t head = most_ / 2; // records 0..head-1 are the run's first lines
    if (leftOut_ == 0)
        ring_ = head;
    const uint64_t cycle = record(ring_).cycle;
    if (leftOut_ == 0)
        firstLeftOut_ = cycle;
    lastLeftOut_ = cycle;
    ++leftOut_;
    record(ring_) = r;
    if (++ring_ >= most_)
        ring_ = head;
}

size_t TraceStore::count() const
{
    std::lock_guard hold(lock_);
    return stored_.load(std::memory_order_acquire) + (leftOut_ > 0 ? 1 : 0);
}

std::string TraceStore::line(size_t i) const
{
    std::lock_guard hold(lock_);
    return lineLocked(i);
}

std::string TraceStore::lineLocked(size_t i) const
{
    const size_t n = stored_.load(std::memory_order_acquire);
    if (i == 0 || i > n + (leftOut_ > 0 ? 1 : 0))
        return {};
    size_t k = i - 1;
    if (leftOut_ > 0) {
        // The first lines, the row for those left out, then the latest from the oldest on.
        const size_t head = most_ / 2;
        if (k == head)
            return std::to_string(firstLeftOut_) + "-" + std::to_string(lastLeftOut_) + "|...|...|" +
                std::to_string(leftOut_) + " trace lines left out||||||";
        if (k > head)
            k = head + (ring_ - head + (k - head - 1)) % (most_ - head);
    }
    char text[320];
    return std::string(text, formatTraceLine(record(k), text));
}

std::vector<std::string> TraceStore::lines() const
{
    std::lock_guard hold(lock_);
    const size_t n = stored_.load(std::memory_order_acquire) + (leftOut_ > 0 ? 1 : 0);
    std::vector<std::string> all;
    all.reserve(n);
    for (size_t i = 1; i <= n; ++i)
        all.push_back(lineLocked(i));
    return all;
}

bool TraceStore::operator==(const TraceStore& other) const
{
    const size_t n = count();
    if (n != other.count())
        return false;
    for (size_t i = 1; i <= n; ++i)
        if (line(i) != other.line(i))
            return false;
    return true;
}

} // namespace skelmar::machine
