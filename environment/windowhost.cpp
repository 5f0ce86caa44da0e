#include "windowhost.h"

#include "accessibility.h"
#include "analysistabs.h"

#include "canvasview.h"
#include "qtcolours.h"
#include "workbench.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <chrono>
#include <ctime>
#include <system_error>

namespace skelmar::environment {

namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

void setBackground(QWidget* w, uint32_t rgb)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(rgb & 0xFFFFFFu));
    w->setPalette(p);
}

} // namespace

WindowHost::WindowHost(HostWindow& window) : window_(window)
{
    // During a run the labels are read from the turtle block whenever the window is brought up
    // to date, which spares the interpreter a call at every line end.
    showsStatus = false;
    ticks_.raise();
    eventTicks = &ticks_;
}

WindowHost::~WindowHost()
{
    {
        std::lock_guard lock(tickMutex_);
        tickQuit_ = true;
    }
    tickWake_.notify_one();
    if (ticker_.joinable())
        ticker_.join();
}

// The thread is made at the first run and sleeps on the condition between runs, so an idle
// window wakes nobody. Should it fail to start, the flag stays raised: slower, never deaf.
void WindowHost::startTicks()
{
    if (ticking_)
        return;
    {
        std::lock_guard lock(tickMutex_);
        tickOn_ = true;
    }
    if (ticker_.joinable()) {
        tickWake_.notify_one();
    } else {
        try {
            ticker_ = std::thread([this] { tickLoop(); });
        } catch (const std::system_error&) {
            std::lock_guard lock(tickMutex_);
            tickOn_ = false;
            return;
        }
    }
    ticking_ = true;
}

void WindowHost::stopTicks()
{
    if (!ticking_)
        return;
    ticking_ = false;
    ticks_.raise();
    {
        std::lock_guard lock(tickMutex_);
        tickOn_ = false;
    }
    tickWake_.notify_one();
}

void WindowHost::tickLoop()
{
    std::unique_lock lock(tickMutex_);
    for (;;) {
        tickWake_.wait(lock, [this] { return tickOn_ || tickQuit_; });
        if (tickQuit_)
            return;
        while (!tickWake_.wait_for(lock, std::chrono::milliseconds(TickMs), [this] { return !tickOn_ || tickQuit_; }))
            ticks_.raise();
    }
}

// Read at every events call, and text output makes one per line, so it must cost next to
// nothing: the coarse clock is read from memory without a system call, and its few
// milliseconds of resolution are plenty.
std::optional<machine::Host::Wait> WindowHost::waitingFor() const
{
    if (!waiting_ || *waiting_ == Wait::Time || coarseMs() - waitSeenMs_ > 100)
        return std::nullopt;
    return waiting_;
}

int64_t WindowHost::coarseMs()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

int64_t WindowHost::nowMs()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Called at the line end after a tick (and wherever the machine shows text or waits): lowering
// the flag first means a tick that comes during the flush asks again at the next line end.
void WindowHost::processEvents()
{
    if (ticking_)
        ticks_.lower();
    const int64_t now = coarseMs();
    if (now - lastFlush_ >= FlushIntervalMs)
        flush(now - lastRepaint_ >= RepaintIntervalMs);
}

void WindowHost::flush(bool repaintCanvas)
{
    applyText();
    readStatus();
    applyStatus();
    if (AnalysisTabs* a = window_.analysis())
        a->growTrace(); // the trace grid fills as the run goes
    if (canvasDirty_ && repaintCanvas) {
        canvasDirty_ = false;
        lastRepaint_ = coarseMs();
        window_.canvasPanel()->view()->update();
    }
    QCoreApplication::processEvents();
    lastFlush_ = coarseMs();
}

void WindowHost::idle(Wait kind, int64_t remainingMs)
{
    waiting_ = kind;
    waitSeenMs_ = coarseMs();
    flush();
    const int64_t ms = remainingMs < 0 ? 2 : std::min<int64_t>(remainingMs, 2);
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void WindowHost::applyText()
{
    if (!output_.widget) {
        output_.widget = window_.output();
        console_.widget = window_.console();
    }
    applyPane(output_);
    applyPane(console_);
}

void WindowHost::keepPending(Pane& pane)
{
    // A program writing without end must not fill the memory before the next flush: beyond the
    // limit only the last lines wait to be shown.
    if (pane.pending.size() < 2 * PaneLineLimit * 16)
        return;
    size_t cut = pane.pending.size();
    int lines = 0;
    while (cut > 0 && lines < PaneLineLimit)
        if (pane.pending[--cut] == '\n')
            ++lines;
    if (cut == 0)
        return;
    for (size_t i = 0; i <= cut; ++i)
        if (pane.pending[i] == '\n')
            ++pane.dropped;
    pane.pending.erase(0, cut + 1);
}

void WindowHost::applyPane(Pane& pane)
{
    if (!pane.pending.empty()) {
        QTextCursor c(pane.widget->document());
        c.movePosition(QTextCursor::End);
        c.insertText(latin1(pane.pending));
        pane.pending.clear();
    }
    // The oldest lines go once the pane holds more than the limit; the first line says so.
    QTextDocument* doc = pane.widget->document();
    // The pane may have been cleared by other means since (Blank, a new run).
    pane.noted = pane.noted && doc->firstBlock().text().endsWith(
                                                QStringLiteral(" earlier lines dropped: the pane keeps the last %1]")
                                                    .arg(PaneLineLimit));
    if (!pane.noted && doc->blockCount() <= 1)
        pane.dropped = 0;
    const int noteLines = pane.noted ? 1 : 0;
    const int excess = doc->blockCount() - noteLines - PaneLineLimit;
    if (excess > 0 || (pane.dropped > 0 && !pane.noted)) {
        QTextCursor c(doc);
        c.beginEditBlock();
        c.movePosition(QTextCursor::Start);
        if (pane.noted) {
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        if (excess > 0) {
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
            c.removeSelectedText();
            pane.dropped += excess;
        }
        c.insertText(QStringLiteral("[%1 earlier lines dropped: the pane keeps the last %2]\n")
                         .arg(pane.dropped)
                         .arg(PaneLineLimit));
        c.endEditBlock();
        pane.noted = true;
    }
    if (pane.scroll) {
        pane.scroll = false;
        pane.widget->moveCursor(QTextCursor::End);
        pane.widget->ensureCursorVisible();
    }
}

void WindowHost::readStatus()
{
    machine::Machine& m = window_.bench().machine;
    if (m.state != machine::Running && m.state != machine::HaltRequested)
        return;
    const int64_t t = m.peek(0);
    status_ = {m.peek(t + 1), m.peek(t + 2), m.peek(t + 3), m.peek(t + 4), m.peek(t + 5)};
    statusDirty_ = true;
}

void WindowHost::applyStatus()
{
    if (!statusDirty_)
        return;
    statusDirty_ = false;
    bool moved = !statusShown_;
    for (size_t i = 0; i < 4; ++i)
        if (!statusShown_ || status_[i] != shownStatus_[i]) {
            const QString value = QString::number(status_[i]);
            window_.statusLabel(static_cast<int>(i))->setText(value);
            window_.accessibility().describeStatus(static_cast<int>(i), value);
            moved = moved || i < 3;
        }
    if (!statusShown_ || status_[4] != shownStatus_[4]) {
        QLabel* colour = window_.statusLabel(4);
        QPalette p = colour->palette();
        const QColor c = machine::toQColor(status_[4]);
        p.setColor(QPalette::Window, c);
        colour->setPalette(p);
        window_.accessibility().describeStatus(4, c.name());
    }
    // The canvas tells a screen reader where the turtle is, as often as the window repaints.
    if (moved)
        window_.accessibility().describeTurtle(static_cast<int>(status_[0]), static_cast<int>(status_[1]), static_cast<int>(status_[2]));
    shownStatus_ = status_;
    statusShown_ = true;
}

void WindowHost::messageBox(const std::string& text)
{
    flush();
    window_.showMessageBox(latin1(text));
}

void WindowHost::beep() { QApplication::beep(); }

void WindowHost::outputAppend(const std::string& text)
{
    output_.pending += text;
    output_.scroll = true;
    keepPending(output_);
}

void WindowHost::outputNewLine()
{
    output_.pending += '\n';
    output_.scroll = true;
    keepPending(output_);
}

void WindowHost::outputClear()
{
    applyText();
    output_.pending.clear();
    output_.dropped = 0;
    output_.widget->clear();
}

void WindowHost::outputBackground(uint32_t rgb)
{
    applyText();
    setBackground(output_.widget, rgb);
}

void WindowHost::consoleAppend(const std::string& text, bool scroll)
{
    console_.pending += text;
    console_.scroll = console_.scroll || scroll;
}

void WindowHost::consoleNewLine()
{
    console_.pending += '\n';
    console_.scroll = true;
    keepPending(console_);
}

void WindowHost::consoleBackspace()
{
    if (!console_.pending.empty()) {
        console_.pending.pop_back();
        return;
    }
    applyText();
    QTextCursor c(console_.widget->document());
    c.movePosition(QTextCursor::End);
    c.deletePreviousChar();
}

void WindowHost::consoleClear()
{
    applyText();
    console_.pending.clear();
    console_.dropped = 0;
    console_.widget->clear();
}

void WindowHost::consoleBackground(uint32_t rgb)
{
    applyText();
    setBackground(console_.widget, rgb);
}

void WindowHost::showOutputTab(bool bringToFront) { window_.showOutputTab(bringToFront); }
void WindowHost::showCanvasTab() { window_.showCanvasTab(); }

void WindowHost::statusLabels(int x, int y, int d, int w, int32_t colour)
{
    status_ = {x, y, d, w, colour};
    statusDirty_ = true;
}

void WindowHost::coordinateLabels(const int (&values)[10])
{
    std::array<int, 10> v{};
    std::copy(std::begin(values), std::end(values), v.begin());
    window_.canvasPanel()->setCoordinates(v);
}

void WindowHost::canvasChanged(bool) { canvasDirty_ = true; }

void WindowHost::canvasImageSize(int& width, int& height)
{
    const CanvasView* v = window_.canvasPanel()->view();
    width = v->imageRect().width();
    height = v->imageRect().height();
}

void WindowHost::canvasCursor(int shape)
{
    CanvasView* v = window_.canvasPanel()->view();
    if (machine::cursorSelectsShape(shape))
        v->setCursor(machine::cursorShape(shape));
    else
        v->unsetCursor();
}

void WindowHost::busyCursor(bool on)
{
    if (on) {
        if (busy_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void WindowHost::machineStateChanged(int state)
{
    if (state == machine::Running)
        startTicks();
    else if (state != machine::HaltRequested)
        stopTicks();
    window_.showMachineState(state);
    flush();
}

void WindowHost::runtimeError(int location, const std::string& text)
{
    flush();
    window_.showRuntimeError(location, text);
}

void WindowHost::traceHeading(const std::string& heading)
{
    if (AnalysisTabs* a = window_.analysis())
        a->traceHeading(heading);
}

void WindowHost::traceReady()
{
    if (AnalysisTabs* a = window_.analysis())
        a->fillTrace();
}

// A DUMP keeps its picture of memory until the next one; the run's end does not overwrite it.
void WindowHost::memoryDisplayRefresh()
{
    if (AnalysisTabs* a = window_.analysis())
        a->refreshMemory();
    else
        window_.bench().refreshMemoryDisplay();
}

} // namespace skelmar::environment
