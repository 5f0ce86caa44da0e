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
    uint64_t leftOut() const { return leftOut_.load(std::memory_order_relaxed); }
    bool empty() const { return count() == 0; }
    bool operator==(const TraceStore& other) const; // the same lines
    std::vector<std::string> lines() const;          // every line, from line 1

    // ---- recording (the machine's thread)
    // The record for the next line, to be filled in and then committed; `limit` is the memory
    // the stored trace may take. Until commit() it is no line: an instruction that turned
    // tracing off simply leaves it for the next.
    TraceRecord& open(size_t limit)
    {
        const size_t n = next_;
        if (n < most_ && !full_) [[likely]] {
            if (TraceRecord* block = blocks_[n >> BlockShift].get()) [[likely]]
                return block[n & BlockMask];
        } else if (full_) {
            return latest_;
        }
        return openSlow(limit);
    }
    void commit()
    {
        if (!full_) [[likely]]
            stored_.store(++next_, std::memory_order_release);
        else
            commitLatest();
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
    TraceRecord& openSlow(size_t limit); // a new block, the first line, or once full
    void commitLatest();                  // once full: the opened record over the oldest latest one
    const TraceRecord& record(size_t k) const { return blocks_[k >> BlockShift][k & BlockMask]; }
    TraceRecord& record(size_t k) { return blocks_[k >> BlockShift][k & BlockMask]; }
    std::string lineLocked(size_t i) const;
    void copyFrom(const TraceStore& other, size_t n);

    // The lock keeps readers out while the machine's thread clears, copies or moves the store.
    // Lines are added without it: a reader sees every record below stored_ complete where it was
    // put, blocks never move, and the table of blocks is made as large as the bound needs when
    // the first line comes. Once full, a record is written over the oldest of the latest lines
    // between two steps of `version_` (odd while it changes), and a reader that saw it change
    // reads again; those records and the counts below are read and written as atomics.
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<TraceRecord[]>> blocks_;
    std::atomic<size_t> stored_{0}; // records in use
    size_t next_ = 0;               // stored_ as the machine's thread knows it
    size_t most_ = 0;               // records the bound allows (0: not yet known)
    bool full_ = false;             // lines are being left out
    TraceRecord latest_{};          // the record opened once full
    std::atomic<uint64_t> version_{0};
    std::atomic<uint64_t> leftOut_{0};
    std::atomic<size_t> ring_{0}; // once full: the record holding the oldest of the latest lines
    std::atomic<uint64_t> firstLeftOut_{0}, lastLeftOut_{0}; // cycles of the first and last left out
};

} // namespace skelmar::machine
