// The stored trace's records and the text of a trace line.

#include "tracestore.h"
#include "tracetext.h"

#include <algorithm>
#include <cstring>

namespace skelmar::machine {

namespace {

// A stored record as the source of a line's fields.
struct RecordFields {
    // Only a reference is held, so the record must outlive this wrapper. formatTraceLine builds
    // both wrappers as temporaries inside one expression.
    const TraceRecord& r;
    char* cycle(char* p) const
    {
        tracetext::TraceText s{p};
        s.decimal(static_cast<int64_t>(r.cycle));
        return s.p;
    }
    int line() const { return r.line; }
    int position() const { return r.position; }
    int code() const { return r.code; }
    // Operands follow the display setting from when the instruction began, the values after them
    // the one from when it ended, so one line can mix hexadecimal and decimal.
    bool hex() const { return (r.flags & TraceHexOperands) != 0; }
    int32_t operand(int k) const { return r.operands[k]; }
    // The characters lie as raw bytes over the two operand slots, eight at most and with no
    // terminator, so the count alone says where they end.
    int characters(char* out) const
    {
        std::memcpy(out, r.operands, r.characters);
        return r.characters;
    }
};

struct RecordValues {
    const TraceRecord& r;
    bool penDown() const { return (r.flags & TracePenDown) != 0; }
    bool updating() const { return (r.flags & TraceUpdating) != 0; }
    bool hex() const { return (r.flags & TraceHexValues) != 0; }
    int32_t memoryTop() const { return r.memoryTop; }
    int32_t registerTop() const { return r.registerTop; }
    int32_t registerHeight() const { return r.registerHeight; }
    int32_t evalHeight() const { return r.evalHeight; }
    // Holds for depth 0 to 2. The writer asks only when evalHeight exceeds depth, so slots without
    // an entry are not read.
    int32_t stack(int depth) const { return r.stack[depth]; }
    // The setting sits above the five flag bits: flags of 65 is pen down (1) plus 64, and 65 >> 5
    // gives 2, the watch display.
    int display() const { return r.flags >> TraceDisplayShift; }
    bool watchAddress() const { return (r.flags & TraceWatchAddress) != 0; }
    int32_t watch() const { return r.watch; }
};

} // namespace

size_t formatTraceLine(const TraceRecord& r, char* out)
{
    // The head runs first and returns where it stopped, and the tail goes on from there. Both
    // write uncut, so `out` needs its full size; only the returned length is limited to MaxLine.
    char* end = tracetext::tail(RecordValues{r}, tracetext::head(RecordFields{r}, out));
    return std::min<size_t>(static_cast<size_t>(end - out), tracetext::MaxLine);
}

// ---- the store ------------------------------------------------------------------------------

static_assert(sizeof(TraceRecord) == 64, "a record is one cache line");

TraceStore::TraceStore(const TraceStore& other) { copyFrom(other, other.next_); }

TraceStore& TraceStore::operator=(const TraceStore& other)
{
    // copyFrom would lock the same mutex twice and clear the blocks it is about to read.
    if (this != &other)
        copyFrom(other, other.next_);
    return *this;
}

TraceStore::TraceStore(TraceStore&& other) noexcept { *this = std::move(other); }

TraceStore& TraceStore::operator=(TraceStore&& other) noexcept
{
    if (this == &other)
        return *this;
    // Taking both locks in one step keeps two stores that are moved or copied in opposite
    // directions from deadlocking.
    std::scoped_lock both(lock_, other.lock_);
    blocks_ = std::move(other.blocks_);
    next_ = other.next_;
    stored_.store(next_);
    most_ = other.most_;
    full_ = other.full_;
    leftOut_.store(other.leftOut_.load());
    ring_.store(other.ring_.load());
    firstLeftOut_.store(other.firstLeftOut_.load());
    lastLeftOut_.store(other.lastLeftOut_.load());
    other.blocks_.clear();
    other.next_ = 0;
    other.stored_.store(0);
    // With most_ at 0 and full_ false, the next open() on the emptied store falls through to
    // openSlow, which sizes the block table afresh.
    other.most_ = 0;
    other.full_ = false;
    other.leftOut_.store(0);
    other.ring_.store(0);
    return *this;
}

void TraceStore::copyFrom(const TraceStore& other, size_t n)
{
    std::scoped_lock both(lock_, other.lock_);
    blocks_.clear();
    // The table keeps its full size even for a short prefix, because most_ is copied too and
    // open() indexes the table up to that bound.
    blocks_.resize(other.blocks_.size());
    // For n = 5000, block 0 copies 4096 records and block 1 the remaining 904; later entries stay
    // null until recording reaches them.
    for (size_t b = 0; b * BlockSize < n; ++b) {
        blocks_[b].reset(new TraceRecord[BlockSize]);
        std::memcpy(blocks_[b].get(), other.blocks_[b].get(), std::min(BlockSize, n - b * BlockSize) * sizeof(TraceRecord));
    }
    next_ = n;
    stored_.store(n);
    most_ = other.most_;
    // The left-out counts describe the complete store, so a shorter prefix starts with none and
    // can record on.
    const bool whole = n == other.next_;
    full_ = whole && other.full_;
    leftOut_.store(whole ? other.leftOut_.load() : 0);
    ring_.store(whole ? other.ring_.load() : 0);
    firstLeftOut_.store(whole ? other.firstLeftOut_.load() : 0);
    lastLeftOut_.store(whole ? other.lastLeftOut_.load() : 0);
}

void TraceStore::assignPrefix(const TraceStore& other, size_t n)
{
    if (this == &other) {
        truncate(n);
        return;
    }
    copyFrom(other, std::min(n, other.next_));
}

void TraceStore::clear()
{
    std::lock_guard hold(lock_);
    blocks_.clear();
    next_ = 0;
    stored_.store(0);
    most_ = 0;
    full_ = false;
    leftOut_.store(0);
    ring_.store(0);
    firstLeftOut_.store(0);
    lastLeftOut_.store(0);
}

void TraceStore::truncate(size_t n)
{
    std::lock_guard hold(lock_);
    // Once lines are left out, the second half is a ring whose record order is no longer line
    // order, so cutting at n would not keep the first n lines.
    if (leftOut_.load() == 0 && n < next_) {
        next_ = n;
        stored_.store(n);
        full_ = false;
    }
}

TraceRecord& TraceStore::openSlow(size_t limit)
{
    if (most_ == 0) {
        std::lock_guard hold(lock_);
        // At least four records, so that both halves hold two. Where std::string takes 32 bytes a
        // line costs 160, so a limit of 1600000 gives 10000 records in three blocks.
        most_ = std::max<size_t>(limit / LineCost, 4);
        blocks_.clear();
        blocks_.resize((most_ + BlockSize - 1) / BlockSize);
    }
    const size_t n = next_;
    if (n < most_ && !full_) {
        // Only this thread looks at records past the stored ones.
        std::unique_ptr<TraceRecord[]>& block = blocks_[n >> BlockShift];
        if (!block)
            block.reset(new TraceRecord[BlockSize]); // left unset: every record is written before it is read
        return block[n & BlockMask];
    }
    // Full: the record goes over the oldest of the latest lines when it is committed.
    full_ = true;
    // Filling a separate record keeps the oldest line readable until commit, and an opened record
    // that is never committed costs no stored line.
    return latest_;
}

void TraceStore::commitLatest()
{
    const uint64_t v = version_.load(std::memory_order_relaxed);
    version_.store(v + 1, std::memory_order_relaxed);
    // Keeps the writes below from being seen ahead of the odd version; without it a reader could
    // take a half-changed record for a whole one.
    std::atomic_thread_fence(std::memory_order_release);
    const size_t head = most_ / 2; // records 0..head-1 are the run's first lines
    const uint64_t out = leftOut_.load(std::memory_order_relaxed);
    // With most_ = 4, head is 2: the fifth line replaces record 2 and moves ring to 3, the sixth
    // replaces record 3 and wraps ring back to 2.
    size_t ring = out == 0 ? head : ring_.load(std::memory_order_relaxed);
    TraceRecord& oldest = record(ring);
    if (out == 0)
        firstLeftOut_.store(oldest.cycle, std::memory_order_relaxed);
    lastLeftOut_.store(oldest.cycle, std::memory_order_relaxed);
    leftOut_.store(out + 1, std::memory_order_relaxed);
    std::memcpy(&oldest, &latest_, sizeof(TraceRecord));
    if (++ring >= most_)
        ring = head;
    ring_.store(ring, std::memory_order_relaxed);
    version_.store(v + 2, std::memory_order_release);
}

size_t TraceStore::count() const
{
    std::lock_guard hold(lock_);
    return stored_.load(std::memory_order_acquire) + (leftOut_.load(std::memory_order_relaxed) > 0 ? 1 : 0);
}

std::string TraceStore::line(size_t i) const
{
    std::lock_guard hold(lock_);
    return lineLocked(i);
}

std::string TraceStore::lineLocked(size_t i) const
{
    // Once full, the latest lines may be changing under a reader on another thread: what it
    // read counts only when no record was written meanwhile.
    TraceRecord r;
    for (;;) {
        const uint64_t v = version_.load(std::memory_order_acquire);
        // Odd means a record is being replaced right now, so start over.
        if (v & 1)
            continue;
        const size_t n = stored_.load(std::memory_order_acquire);
        const uint64_t out = leftOut_.load(std::memory_order_relaxed);
        // Ruling out 0 here also keeps i - 1 from wrapping round.
        if (i == 0 || i > n + (out > 0 ? 1 : 0))
            return {};
        size_t k = i - 1;
        if (out > 0) {
            // The first lines, the row for those left out, then the latest from the oldest on.
            const size_t head = most_ / 2;
            if (k == head) {
                const uint64_t first = firstLeftOut_.load(std::memory_order_relaxed);
                const uint64_t last = lastLeftOut_.load(std::memory_order_relaxed);
                // The three values must belong together, so the version is read again only after
                // them.
                std::atomic_thread_fence(std::memory_order_acquire);
                if (version_.load(std::memory_order_relaxed) != v)
                    continue;
                return std::to_string(first) + "-" + std::to_string(last) + "|...|...|" + std::to_string(out) +
                    " trace lines left out||||||";
            }
            if (k > head)
                k = head + (ring_.load(std::memory_order_relaxed) - head + (k - head - 1)) % (most_ - head);
        }
        // The record is copied out first and formatted only after the version check, so text is
        // never made from a mixed record.
        std::memcpy(&r, &record(k), sizeof r);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (version_.load(std::memory_order_relaxed) == v)
            break;
    }
    char text[320];
    return std::string(text, formatTraceLine(r, text));
}

std::vector<std::string> TraceStore::lines() const
{
    std::lock_guard hold(lock_);
    // The lock is taken once for the whole list, hence lineLocked: line() would lock the same
    // mutex again. Lines recorded after this count are not included.
    const size_t n = stored_.load(std::memory_order_acquire) + (leftOut_.load() > 0 ? 1 : 0);
    std::vector<std::string> all;
    all.reserve(n);
    for (size_t i = 1; i <= n; ++i)
        all.push_back(lineLocked(i));
    return all;
}

bool TraceStore::operator==(const TraceStore& other) const
{
    // Compares the text shown, not the records, so differences that no column displays do not
    // count. Each call locks one store briefly, and comparing a store with itself cannot deadlock.
    const size_t n = count();
    if (n != other.count())
        return false;
    for (size_t i = 1; i <= n; ++i)
        if (line(i) != other.line(i))
            return false;
    return true;
}

} // namespace skelmar::machine
