/*
 * Moves whole files between disk and memory with plain POSIX calls, turning errno values into
 * message text. Reading is one bounded loop over a descriptor. Writing goes through Writer in a
 * fixed order: open chooses between a temporary file and a direct descriptor, write stores the
 * first failure in failed_, and commit reports it or finishes the job. The destructor and a
 * repeated open both go through abandon, which drops whatever was left uncommitted.
 */
#include "fileio.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelmar::fileio {

namespace {

// Shared by readFile, which starts its message with it, and tooLarge, which recognises the message
// by that start; both must keep using the same text.
constexpr const char* TooLarge = "too large";

std::string reason(int err)
{
    return std::strerror(err);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the substring below would be empty, so the root is named outright; "a" gives "."
    // and "d/a" gives "d".
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t newFileMode()
{
    // umask can only be read by setting it; the writer runs on one thread at a time.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

} // namespace

bool writeAll(int fd, std::string_view bytes, int& err)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        // A write may accept only part of the bytes, so the next turn continues after them.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readFile(const std::string& path, std::string& bytes, std::string& error, std::size_t limit)
{
    bytes.clear();
    // Descriptor 0 is kept for "-"; the check before the close below leaves standard input open.
    int fd = 0;
    if (path != "-") {
        // Non-blocking so that a FIFO without a writer does not hang the open; reads block again.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = reason(errno);
            return false;
        }
        struct stat st {};
        // A directory opens for reading without error, so it has to be refused here.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            error = S_ISDIR(st.st_mode) ? reason(EISDIR) : reason(errno);
            ::close(fd);
            return false;
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= limit)
            bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // A FIFO opened before its writer can report "try again": nothing was written.
            if (errno == EAGAIN)
                break;
            error = reason(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Tested before appending, so bytes never grows past the limit: with 100000, reads of
        // 65536 and 34464 pass, but 34465 fails.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            error = TooLarge + std::string(" (more than ") + std::to_string(limit) + " bytes)";
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd != 0)
        ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool tooLarge(const std::string& error)
{
    return error.rfind(TooLarge, 0) == 0;
}

bool writeFile(const std::string& path, std::string_view bytes, std::string& error)
{
    Writer writer;
    if (!writer.open(path, error))
        return false;
    // The result can be ignored because commit returns the failure that write stored.
    writer.write(bytes);
    return writer.commit(error);
}

Writer::~Writer()
{
    abandon();
}

bool Writer::open(const std::string& path, std::string& error)
{
    abandon();
    failed_ = 0;
    if (path == "-") {
        // Text already buffered in stdio must leave first, since write on descriptor 1 bypasses
        // that buffer.
        std::fflush(stdout);
        fd_ = 1;
        direct_ = true;
        ownsFd_ = false;
        target_ = path;
        return true;
    }
    target_ = path;
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replace what the link names, not the link itself.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            target_ = resolved;
            // st must now describe the link's target, as the type checks and the copied
            // permissions below rely on it.
            exists = ::stat(target_.c_str(), &st) == 0;
        } else {
            exists = false;
        }
    }
    if (exists && S_ISDIR(st.st_mode)) {
        error = reason(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error = reason(errno);
            return false;
        }
        direct_ = true;
        ownsFd_ = true;
        return true;
    }
    // "d/a" becomes "d/.a.XXXXXX"; staying in the target's folder keeps the later rename within
    // one file system.
    std::string pattern = folderOf(target_) + "/." + nameOf(target_) + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error = reason(errno);
        return false;
    }
    temp_ = pattern;
    direct_ = false;
    ownsFd_ = true;
    // mkostemp creates the file for its owner alone, so the mode is set explicitly.
    if (::fchmod(fd_, exists ? (st.st_mode & 07777) : newFileMode()) != 0) {
        error = reason(errno);
        abandon();
        return false;
    }
    return true;
}

bool Writer::write(std::string_view bytes)
{
    if (fd_ < 0)
        return false;
    if (failed_ != 0)
        return false;
    return writeAll(fd_, bytes, failed_);
}

bool Writer::commit(std::string& error)
{
    if (fd_ < 0) {
        error = reason(EBADF);
        return false;
    }
    int err = failed_;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (err == 0 && !direct_ && ::fsync(fd_) != 0)
        err = errno;
    if (ownsFd_) {
        if (::close(fd_) != 0 && err == 0)
            err = errno;
    } else if (err == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        // Standard output on a disk file: a full disk can show itself only here.
        err = errno;
    }
    // Cleared so that a later abandon cannot close this number again after it has been reused.
    fd_ = -1;
    if (err == 0 && !direct_ && ::rename(temp_.c_str(), target_.c_str()) != 0)
        err = errno;
    if (err != 0) {
        if (!direct_ && !temp_.empty())
            ::unlink(temp_.c_str());
        temp_.clear();
        error = reason(err);
        return false;
    }
    if (!direct_) {
        // Make the rename itself survive a power cut; a failure here loses nothing written.
        const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    // The temporary name no longer exists, so abandon must not try to unlink it.
    temp_.clear();
    return true;
}

void Writer::abandon()
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

} // namespace skelmar::fileio
