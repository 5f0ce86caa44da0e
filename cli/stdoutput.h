#pragma once
// Standard output as skelmarc writes it: collected into a buffer and handed to the system at
// each line end, before every wait for input and at the end, so that a prompt shows before the
// program waits and nothing written is lost when the run is interrupted. Every write is
// checked: a full disk or a closed reader is a failure with the system's reason, which ends
// the command with its own exit status instead of being ignored.

#include <string>
#include <string_view>

namespace skelmar::cli {

class StdOutput {
public:
    void write(std::string_view text) { pending_ += text; }
    // Hands everything collected to the system; false once any write has failed.
    bool flush();
    // The last flush, then (for a regular file) the disk's own confirmation. False when
    // anything written was lost; reason() says why.
    bool finish();
    bool failed() const { return error_ != 0; }
    std::string reason() const;
    bool reported = false; // the failure has been told on stderr


private:
    std::string pending_;
    int error_ = 0;
};

// The one standard output of the process.
StdOutput& standardOutput();

} // namespace skelmar::cli
