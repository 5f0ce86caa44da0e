#include "stdoutput.h"
#include "fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace skelmar::cli {

bool StdOutput::flush()
{
    if (error_ != 0) {
        pending_.clear();
        return false;
    }
    // Whatever the C library still holds (text written through std::cout) goes first.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error_ = errno != 0 ? errno : EIO;
        pending_.clear();
        return false;
    }
    fileio::writeAll(STDOUT_FILENO, pending_, error_);
    pending_.clear();
    return error_ == 0;
}

bool StdOutput::finish()
{
    if (!flush())
        return false;
    struct stat st {};
    // A disk file may report a full disk only when its blocks are allocated.
    if (::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(STDOUT_FILENO) != 0 &&
        errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        error_ = errno;
    return error_ == 0;
}

std::string StdOutput::reason() const
{
    return std::strerror(error_);
}

StdOutput& standardOutput()
{
    static StdOutput out;
    return out;
}

} // namespace skelmar::cli
