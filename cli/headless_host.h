#pragma once
// The machine's window when there is none: output-pane text is collected for stdout, messages go
// to stderr, time is real or virtual, and typed input comes from --input and standard input.

#include "host.h"
#include "machine.h"

#include <cstdio>
#include <functional>
#include <string>

namespace skelmar::cli {

class HeadlessHost : public machine::Host {
public:
    HeadlessHost()
    {
        showsStatus = false;
        eventsEachLine = false;
    }

    machine::Machine* machine = nullptr;

    bool virtualTime = false;
    std::string pendingInput;   // characters still to be typed into the key buffer
    bool stdinLines = true;     // standard input is typed in line by line when a line is awaited
    std::string output;         // the output pane's text, "\n" line ends
    std::string waitedFor;      // set when the run was stopped waiting for input that never comes
    bool quietMessages = false;

    int64_t nowMs() override;
    void processEvents() override
    {
        if (!pendingInput.empty())
            typePending();
    }
    // Characters to type, now or when the program has made its key buffer; while any are
    // pending, events are taken at every line end so that a polling program sees them.
    void queueInput(const std::string& text)
    {
        pendingInput += text;
        eventsEachLine = !pendingInput.empty();
    }
    void idle(Wait kind, int64_t remainingMs) override;
    void messageBox(const std::string& text) override;
    void incompleteInstallation(const std::string& message) override;
    void outputAppend(const std::string& text) override { output += text; }
    void outputNewLine() override { output += '\n'; }
    void outputClear() override { output.clear(); }
    // What a DUMP or the run's end refreshes: the workbench's memory grids.
    std::function<void()> memoryRefresh;
    void memoryDisplayRefresh() override
    {
        if (memoryRefresh)
            memoryRefresh();
    }

private:
    size_t typePending(); // the number of characters typed
    bool readStdinLine();
    void stopWaiting(const char* what);
    int64_t waitedMs = 0;
    int64_t realStart = -1;
    bool stdinEnded = false;
};

} // namespace skelmar::cli
