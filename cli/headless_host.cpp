#include "headless_host.h"


#include <csignal>
#include <ctime>
#include <chrono>
#include <iostream>
#include <thread>

namespace skelmar::cli {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
std::timespec firstSignalAt{};

extern "C" void onStopSignal(int sig)
{
    std::timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (caughtSignal == 0) {
        firstSignalAt = now;
        caughtSignal = sig;
        return;
    }
    // Asked again seconds later: the run has not come to a point where it can stop, so end as
    // the signal would. (A signal sent to the process and then to its group, as timeout does,
    // arrives twice at once and is one request.)
    if (now.tv_sec - firstSignalAt.tv_sec >= 2) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

// A virtual clock also advances with the work done, so that a program polling `time` in a busy
// loop still sees time pass, reproducibly.
constexpr uint64_t CyclesPerVirtualMs = 100000;

} // namespace

int64_t HeadlessHost::nowMs()
{
    if (virtualTime)
        return waitedMs + static_cast<int64_t>((machine ? machine->cycles : 0) / CyclesPerVirtualMs);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    if (realStart < 0)
        realStart = now;
    return now - realStart;
}

void HeadlessHost::catchSignals()
{
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: a read of standard input returns at once
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

bool HeadlessHost::interrupted()
{
    if (caughtSignal == 0)
        return false;
    if (stoppedBySignal == 0 && machine) {
        stoppedBySignal = caughtSignal;
        signalLine = machine->line;
        signalPosition = machine->position;
        machine->state = machine::HaltRequested;
    }
    return true;
}

bool HeadlessHost::flushOutput()
{
    if (standardOutput().flush())
        return true;
    if (!outputFailed && machine)
        machine->state = machine::HaltRequested;
    outputFailed = true;
    return false;
}

size_t HeadlessHost::typePending()
{
    if (!machine || machine->state != machine::Running || pendingInput.empty())
        return 0;
    const size_t typed = machine->typeWhatFits(pendingInput);
    pendingInput.erase(0, typed);
    eventsEachLine = !pendingInput.empty();
    return typed;
}

bool HeadlessHost::readStdinLine()
{
    if (!stdinLines || stdinEnded)
        return false;
    std::string line;
    if (!std::getline(std::cin, line)) {
        // A signal interrupts the read; that is no end of the input.
        if (!interrupted())
            stdinEnded = true;
        std::cin.clear();
        return false;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    queueInput(line + '\r');
    return true;
}

void HeadlessHost::stopWaiting(const char* what)
{
    waitedFor = what;
    if (machine)
        machine->state = machine::HaltRequested;
}

void HeadlessHost::idle(Wait kind, int64_t remainingMs)
{
    // A prompt shows before the program waits for its answer.
    if (!flushOutput() || interrupted())
        return;
    const size_t typed = typePending();
    const bool bounded = remainingMs >= 0;
    if (!bounded && kind != Wait::Time) {
        // Typed and piped text only ever reaches the key buffer: nothing here presses a key or
        // the mouse, so those waits end at once, whatever is still to be typed.
        if (kind == Wait::Mouse) {
            stopWaiting("the mouse, which cannot be used without a window");
            return;
        }
        if (kind == Wait::Key) {
            stopWaiting("a key press, which cannot come without a window");
            return;
        }
        const bool line = kind == Wait::Line;
        if (machine && machine->peek(1) == 0) {
            stopWaiting(line ? "a line of input, but the program has no key buffer"
                             : "a typed character, but the program has no key buffer");
            return;
        }
        if (pendingInput.empty()) {
            if (!readStdinLine()) {
                if (interrupted())
                    return;
                stopWaiting(line ? "a line of input, but the input has ended"
                                 : "a typed character, but the input has ended");
                return;
            }
            typePending();
            return;
        }
        // Characters are waiting, yet an empty buffer took none of them: it never will.
        if (typed == 0 && machine && machine->bufferCount() == 0) {
            stopWaiting(line ? "a line of input, but the key buffer takes no characters"
                             : "a typed character, but the key buffer takes no characters");
            return;
        }
    }
    if (virtualTime) {
        waitedMs += bounded ? std::max<int64_t>(remainingMs, 1) : 1;
        return;
    }
    if (bounded)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(remainingMs, 0, 5)));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HeadlessHost::incompleteInstallation(const std::string& message)
{
    // What the program wrote so far still reaches standard output.
    flushOutput();
    std::cerr << "skelmarc: " << message << " (incomplete installation)\n";
    std::exit(70);
}

void HeadlessHost::messageBox(const std::string& text)
{
    if (!quietMessages)
        std::cerr << text << '\n';
}

} // namespace skelmar::cli
