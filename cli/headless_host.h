#pragma once
// The machine's window when there is none: output-pane text goes to standard output as the
// program writes it, messages go to stderr, time is real or virtual, and typed input comes from
// --input and standard input. SIGINT and SIGTERM stop the run where it is.

#include "host.h"
#include "machine.h"
#include "stdoutput.h"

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
    std::string waitedFor;      // set when the run was stopped waiting for input that never comes
    int stoppedBySignal = 0;    // SIGINT or SIGTERM, when one stopped the run
    int signalLine = 0, signalPosition = 0; // where the machine was when it noticed
    bool outputFailed = false;  // standard output could not be written; the run was stopped
    bool quietMessages = false;
    bool holdOutput = false;    // a recorded run (--at, --step-back) writes its output afterwards

    int64_t nowMs() override;
    void processEvents() override
    {
        if (interrupted())
            return;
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
    void outputAppend(const std::string& text) override
    {
        if (!holdOutput)
            standardOutput().write(text);
    }
    void outputNewLine() override
    {
        if (holdOutput)
            return;
        standardOutput().write("\n");
        flushOutput();
    }
    // What was written cannot be taken back from a stream; the text after a clear follows it.
    void outputClear() override {}
    // Hands the program's output to the system; a failed write stops the run.
    bool flushOutput();
    // What a DUMP or the run's end refreshes: the workbench's memory grids.
    std::function<void()> memoryRefresh;
    void memoryDisplayRefresh() override
    {
        if (memoryRefresh)
            memoryRefresh();
    }

    // From now on SIGINT and SIGTERM stop the run at the next line end or wait instead of ending
    // the process; a second one ends it at once.
    static void catchSignals();

private:
    // Whether a caught signal stops the run (and, the first time, stops it).
    bool interrupted();
    size_t typePending(); // the number of characters typed
    bool readStdinLine();
    void stopWaiting(const char* what);
    int64_t waitedMs = 0;
    int64_t realStart = -1;
    bool stdinEnded = false;
};

} // namespace skelmar::cli
