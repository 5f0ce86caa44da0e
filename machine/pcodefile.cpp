/*
 * Turns a PCodeStore into a flat run of 32-bit words and back, in memory or through a file. The
 * file functions wrap the in-memory ones and put the path in front of any error. Decoding checks
 * each count before using it as an index or a length, and every failure on the reading side goes
 * through store.clear(), so a half-read program is not left behind.
 */
#include "pcodefile.h"

#include "fileio.h"

namespace skelmar::machine {

namespace {

void put(std::string& out, int32_t v)
{
    // Shifting the unsigned form keeps a negative value's bit pattern: -1 becomes four FF bytes,
    // 300 becomes 2C 01 00 00.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

int32_t get(const char* p)
{
    // Starts at the highest byte, so 2C 01 00 00 gives 0x12C = 300. Without the unsigned char
    // cast, a byte of 80 or more could sign-extend and overwrite the bits above it.
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<int32_t>(u);
}

} // namespace

std::string encodePCode(const PCodeStore& store)
{
    std::string out;
    put(out, store.last);
    put(out, store.entryLine);
    put(out, store.mainMemory);
    // Lines and their values both count from 1; slot 0 is not written out.
    for (int l = 1; l <= store.last; ++l) {
        const PCodeLine& line = store.lines[static_cast<size_t>(l)];
        put(out, line.count);
        for (int i = 1; i <= line.count; ++i)
            put(out, line.values[static_cast<size_t>(i)]);
    }
    return out;
}

bool decodePCode(const char* data, size_t size, PCodeStore& store, std::string& reason)
{
    store.clear();
    auto fail = [&](std::string why) {
        store.clear();
        reason = std::move(why);
        return false;
    };
    if (size % 4 != 0)
        return fail("not a compiled PCode file (its length is not a multiple of 4 bytes)");
    const size_t words = size / 4;
    if (words < 3)
        return fail("not a compiled PCode file (too short)");
    const int32_t n = get(data);
    if (n < 0 || n > MaxPCodeLines)
        return fail("not a compiled PCode file (it claims " + std::to_string(n) + " lines; at most " +
                    std::to_string(MaxPCodeLines) + " are possible)");
    // Index of the next unread word; the three header words come first.
    size_t w = 3;
    for (int l = 1; l <= n; ++l) {
        if (w >= words)
            return fail("truncated: line " + std::to_string(l) + " of " + std::to_string(n) + " is missing");
        const int32_t count = get(data + 4 * w++);
        if (count < 0 || count > MaxLineValues)
            return fail("not a compiled PCode file (line " + std::to_string(l) + " claims " + std::to_string(count) +
                        " values; at most " + std::to_string(MaxLineValues) + " are possible)");
        // count is already bounded here, so the sum cannot wrap. Equality is allowed: with 6
        // words, w = 4 and count = 2 end exactly at the end.
        if (w + static_cast<size_t>(count) > words)
            return fail("truncated in line " + std::to_string(l) + " of " + std::to_string(n));
        PCodeLine& line = store.lines[static_cast<size_t>(l)];
        // Resets values beyond count as well.
        line = PCodeLine{};
        line.count = count;
        for (int i = 1; i <= count; ++i)
            line.values[static_cast<size_t>(i)] = get(data + 4 * w++);
        store.last = l;
    }
    if (w != words)
        return fail("not a compiled PCode file (" + std::to_string(4 * (words - w)) + " bytes follow the last line)");
    store.last = n;
    store.entryLine = get(data + 4);
    store.mainMemory = get(data + 8);
    return true;
}

bool writePCodeFile(const std::string& path, const PCodeStore& store, std::string& error)
{
    if (!fileio::writeFile(path, encodePCode(store), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool readPCodeFile(const std::string& path, PCodeStore& store, std::string& error)
{
    // The largest possible file is 3 + 10000 * 501 integers; anything longer is not one, and
    // /dev/zero is refused once it has given that much.
    constexpr size_t maxSize = 4 * (3 + size_t(MaxPCodeLines) * (MaxLineValues + 1));
    std::string bytes;
    if (!fileio::readFile(path, bytes, error, maxSize)) {
        store.clear();
        error = path + ": " + (fileio::tooLarge(error) ? "not a compiled PCode file (too long)" : error);
        return false;
    }
    std::string reason;
    // Caught here because zero bytes would pass the multiple-of-4 test and be reported as too
    // short.
    if (bytes.empty())
        reason = "the file is empty";
    if (!reason.empty() || !decodePCode(bytes.data(), bytes.size(), store, reason)) {
        store.clear();
        error = path + ": " + reason;
        return false;
    }
    return true;
}

} // namespace skelmar::machine
