#pragma once
// The stored trace: one compact record per traced instruction, made into its line of text only
// when someone reads that line. A traced run records every instruction, while the window's trace
// grid asks only for the rows in view, so formatting at record time would cost a run many times
// what the instruction itself costs.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace skelmar::machine {

// What one trace line shows, as the instruction left it.
struct TraceRecord {
    uint64_t cycle;
    int32_t line, position, code;
    // The first two operands, or up to eight characters of a character list (already as shown).
    int32_t operands[2];
    int32_t memoryTop;
    int32_t registerTop, registerHeight;
    int32_t evalHeight;
    int32_t stack[3]; // the top three entries, those present
    int32_t watch;    // the watch address, or the content of the cell it names
    uint8_t characters; // how many of a character list's characters are shown
    uint8_t flags;      // TraceFlag
};

enum TraceFlag : uint8_t {
    TracePenDown = 1,
    TraceUpdating = 2,
    TraceHexOperands = 4, // hexadecimal display when the instruction began ...
    TraceHexValues = 8,   // ... and when it ended
    TraceWatchAddress = 16, // `watch` is the address (first line, or a new watch)
    TraceDisplayShift = 5,  // two bits: the trace display setting (0 stack, 1 height, 2 watch)
};

// The text of one trace line (at most 100 characters) into `out`, which must hold 320; its length.
size_t formatTraceLine(const TraceRecord& r, char* out);

// The lines of a run's stored trace, numbered from 1. Until the memory bound is reached every
// line is kept; after that the first half stays, the second half holds the latest lines, and
// one row between them says how many were left out and between which cycles.
//
// Reading is safe from any thread while the run records on its own: count() and line() take
// the lock, and a record becomes visible only once it is complete. Only the machine's thread
// changes the store.
class TraceStore {
public:
    TraceStore() = default;
    TraceStore(const TraceStore& other);
    TraceStore& operator=(const TraceStore& other);
    TraceStore(TraceStore&& other) noexcept;
    TraceStore& operator=(TraceStore&& other) noexcept;

    // ---- reading
    size_t count() const;              // lines, the row for those left out included
    std::string line(size_t i) const;  // line i (1..count) as text; empty outside
    uint64_t leftOut() const { return leftOut_; }
    bool empty() const { return count() == 0; }
    bool operator==(const TraceStore& other) const; // the same lines
    std::vector<std::string> lines() const;          // every line, from line 1

    // ---- recording (the machine's thread)
    // Stores a line; `limit` is the memory the stored trace may take.
    void append(const TraceRecord& r, size_t limit)
    {
        const size_t n = stored_.load(std::memory_order_relaxed);
        if (n < most_ && leftOut_ == 0) [[likely]] {
            TraceRecord* block = blocks_[n >> BlockShift].get();
            if (!block) [[unlikely]] {
                grow(r, limit);
                return;
            }
            block[n & BlockMask] = r;
            stored_.store(n + 1, std::memory_order_release);
            return;
        }
        grow(r, limit);
    }
    void clear();
    // Keeps the first n lines (only while none were left out).
    void truncate(size_t n);
    // The first n lines of `other` (which left none out).
    void assignPrefix(const TraceStore& other, size_t n);

    // A stored line counted at its largest as text: the bound means the same number of lines.
    static constexpr size_t LineCost = sizeof(std::string) + 128;

private:
    static constexpr unsigned BlockShift = 12;
    static constexpr size_t BlockSize = size_t(1) << BlockShift;
    static constexpr size_t BlockMask = BlockSize - 1;
    void grow(const TraceRecord& r, size_t limit); // a new block, the first line, or the ring
    const TraceRecord& record(size_t k) const { return blocks_[k >> BlockShift][k & BlockMask]; }
    TraceRecord& record(size_t k) { return blocks_[k >> BlockShift][k & BlockMask]; }
    std::string lineLocked(size_t i) const;
    void copyFrom(const TraceStore& other, size_t n);

    mutable std::mutex lock_;
    // Blocks of records never move: a reader sees every record below stored_ where it was put.
    // The table is made as large as the bound needs when the first line comes.
    std::vector<std::unique_ptr<TraceRecord[]>> blocks_;
    std::atomic<size_t> stored_{0}; // records in use
    size_t most_ = 0;               // records the bound allows (0: not yet known)
    uint64_t leftOut_ = 0;
    size_t ring_ = 0; // once full: the record holding the oldest of the latest lines
    uint64_t firstLeftOut_ = 0, lastLeftOut_ = 0; // cycles of the first and last left out
};

} // namespace skelmar::machine
