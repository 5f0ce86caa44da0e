#pragma once
// Reading and writing whole files without Qt, for every layer that touches the disk: program
// sources, compiled PCode, options, export files, pictures, traces.
//
// Writing never leaves a truncated or half-written target. A regular file (or a name that does
// not exist yet) is written to a temporary file in the same folder, flushed to the disk and
// renamed over the target, keeping the target's permissions; a name that is a symbolic link is
// written through to the file it names. Devices, FIFOs and "-" (standard output) cannot be
// replaced by a rename, so they are written directly. Every write, the flush and the close are
// checked: a full disk is a failure with the system's reason ("No space left on device").
//
// Reading is bounded: a file longer than the caller's limit is refused after reading at most one
// byte past it, so /dev/zero or a huge file is never read into memory, and a FIFO nobody writes
// into reads as empty instead of blocking.
//
// Error texts are the reason only ("Permission denied"); callers put the file's name before it.

#include <cstddef>
#include <string>
#include <string_view>

namespace skelmar::fileio {

// Large enough for any file the system reads as a whole; callers pass their format's own bound.
inline constexpr std::size_t DefaultReadLimit = 64u * 1024u * 1024u;

bool readFile(const std::string& path, std::string& bytes, std::string& error,
              std::size_t limit = DefaultReadLimit);
// Whether a readFile error says the file went past the limit (the caller's format cannot hold it).
bool tooLarge(const std::string& error);

bool writeFile(const std::string& path, std::string_view bytes, std::string& error);

// Every byte to an open descriptor, again after an interruption; false and the errno in `err`
// at the first failing write.
bool writeAll(int fd, std::string_view bytes, int& err);

// For output that is produced piece by piece (a trace written as the run goes). Nothing is
// visible under the target's name until commit() succeeds; a writer destroyed without a commit
// removes its temporary file and leaves the old target untouched.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    bool open(const std::string& path, std::string& error);
    // False once any write has failed; the first failure's reason is kept for commit().
    bool write(std::string_view bytes);
    bool commit(std::string& error);
    void abandon();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool direct_ = false;   // a device, FIFO or standard output: no temporary, no rename
    bool ownsFd_ = false;   // false for standard output, which stays open
    int failed_ = 0;        // errno of the first failed write
    std::string target_;
    std::string temp_;
};

} // namespace skelmar::fileio
