/*
 * Starts, pauses, continues and halts a program run, and keeps the window's buttons, labels and
 * console caret in step with it. The buttons and menu items lead to startRun, which compiles the
 * current slot and, if that succeeds, runs the machine between RunWatch's runStarting and
 * runEnded. No run flag is kept here: the handlers read the state and paused members of
 * bench_.machine. While the machine runs, a timer polls what the run waits for. addMenuItems must
 * come before updateMenuItems, and setRunWatch before startRun.
 */
#include "runcontrol.h"

#include "runwatch.h"
#include "sourceeditor.h"
#include "windowhost.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

namespace skelmar::environment {

namespace {

// Background colours of the running label.
const QColor SkyBlue(0xA6, 0xCA, 0xF0);
const QColor Fuchsia(0xFF, 0x00, 0xFF);

void setLabelBackground(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black); // the flag colours are light under any desktop palette
    label->setPalette(p);
    // Without this a label leaves its background to its parent, and the Window colour would not
    // show.
    label->setAutoFillBackground(true);
}

} // namespace

RunControl::RunControl(Workbench& bench, WindowServices& window, const WindowHost& host, const Controls& controls,
                       QObject* parent)
    : QObject(parent), bench_(bench), window_(window), host_(host), c_(controls)
{
    connect(c_.runButton, &QPushButton::clicked, this, [this] { runButton(); });
    connect(c_.pauseButton, &QPushButton::clicked, this, [this] { pauseButton(); });
    connect(c_.continueButton, &QPushButton::clicked, this, [this] { continueButton(); });
}

// RunWatch searches the menu for the object name "pause" and inserts its step and speed items
// after that one, so the name must stay.
QAction* RunControl::addMenuItems(QMenu* run)
{
    auto item = [this, run](const char* name, const QString& caption, const QString& keys, void (RunControl::*command)()) {
        QAction* a = run->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return a;
    };
    QAction* runItem = item("run", QStringLiteral("&Run program"), QStringLiteral("Ctrl+R"), &RunControl::runProgram);
    item("halt", QStringLiteral("&Halt program"), QStringLiteral("Ctrl+H"), &RunControl::requestHalt);
    pauseAction_ = item("pause", QStringLiteral("&Pause program"), QStringLiteral("Ctrl+P"), &RunControl::togglePause);
    return runItem;
}

void RunControl::updateMenuItems()
{
    const bool running = bench_.machine.state == machine::Running;
    pauseAction_->setText(running && bench_.machine.paused ? QStringLiteral("Continue after &Pause")
                                                           : QStringLiteral("&Pause program"));
}

void RunControl::showMachineState(int state)
{
    static const char* const captions[] = {" RUN ", "WAIT", "HALT", "WAIT"};
    // The state's number is the index; one outside 0 to 3, such as 7, falls back to index 0, " RUN
    // ".
    c_.runButton->setText(QString::fromLatin1(captions[state >= 0 && state <= 3 ? state : 0]));
    const bool running = state == machine::Running;
    if (running) {
        const bool tracing = bench_.settings.traceOnRun;
        c_.runningLabel->setText(tracing ? QStringLiteral("TRACING") : QStringLiteral("RUNNING"));
        setLabelBackground(c_.runningLabel, tracing ? Fuchsia : SkyBlue);
    }
    c_.runningLabel->setVisible(running);
    // Made on the first call and then reused; it ticks only while the machine runs.
    if (!runNoteTimer_) {
        runNoteTimer_ = new QTimer(this);
        runNoteTimer_->setInterval(150);
        connect(runNoteTimer_, &QTimer::timeout, this, [this] { showRunNote(); });
    }
    if (running)
        runNoteTimer_->start();
    else
        runNoteTimer_->stop();
    // Called directly as well: a start need not wait for the first tick, and after a stop no tick
    // would come to empty the note and hide the caret.
    showRunNote();
    c_.continueButton->hide();
    c_.pauseButton->setVisible(running);
}

void RunControl::runProgram()
{
    if (window_.idle() && bench_.currentSlot != 0)
        startRun();
}

void RunControl::startRun()
{
    window_.clearWatchValues(); // the last run's values stay in view until the next compile
    const bool ok = bench_.compile(window_.editorText(bench_.currentSlot), false, true, true, true);
    window_.compiled(ok);
    if (!ok) {
        // runButton has already set Compiling, so a failed compile must put the state back, or the
        // next press would not find it idle.
        if (bench_.machine.state != machine::Idle)
            bench_.machine.setState(machine::Idle);
        return;
    }
    // Set before runStarting, which takes the breakpoints from the editor of canvasSlot once the
    // state is no longer idle.
    bench_.canvasSlot = bench_.currentSlot;
    runWatch_->runStarting();
    bench_.run();
    runWatch_->runEnded();
    runFinished();
}

void RunControl::runFinished()
{
    // The invisible key box held the focus for the run; left there, the next keys (typing,
    // Ctrl+K) would go nowhere.
    if (c_.keySink->hasFocus() && bench_.currentSlot != 0)
        window_.editor(bench_.currentSlot)->setFocus();
    showRunNote();
}

void RunControl::showRunNote()
{
    QString note;
    const machine::Machine& m = bench_.machine;
    if (m.state == machine::Running) {
        if (m.paused) {
            const int slot = bench_.canvasSlot != 0 ? bench_.canvasSlot : bench_.currentSlot;
            const int line = slot != 0 ? window_.editor(slot)->executionLine() : 0;
            note = line > 0 ? QStringLiteral("paused at line %1").arg(line) : QStringLiteral("paused");
        } else if (const auto wait = host_.waitingFor()) {
            if (*wait == machine::Host::Wait::Key || *wait == machine::Host::Wait::Characters)
                note = QStringLiteral("waiting for a key");
            else if (*wait == machine::Host::Wait::Line)
                note = QStringLiteral("waiting for a line");
            else if (*wait == machine::Host::Wait::Mouse)
                note = QStringLiteral("waiting for the mouse");
        }
    }
    // The caret hangs on this exact text, so a new wording above must be repeated here. A paused
    // run has another note and therefore shows no caret.
    showConsoleCaret(note == QLatin1String("waiting for a line"));
    // The timer calls this several times a second; the label is touched only when the text
    // differs.
    if (c_.runNote->text() != note) {
        c_.runNote->setText(note);
        c_.runNote->setAccessibleDescription(note);
    }
}

void RunControl::showConsoleCaret(bool on)
{
    if (on) {
        // A separate cursor leaves the console's own cursor and selection alone. The place is
        // worked out anew at each tick, so the caret follows output and scrolling.
        QTextCursor end(c_.console->document());
        end.movePosition(QTextCursor::End);
        const QRect r = c_.console->cursorRect(end);
        c_.consoleCaret->setGeometry(r.left(), r.top(), 2, std::max(r.height(), 4));
    }
    c_.consoleCaret->setVisible(on);
}

void RunControl::runButton()
{
    const int state = bench_.machine.state;
    c_.keySink->setFocus();
    if (state == machine::Idle && bench_.currentSlot != 0) {
        // The state leaves idle before messages are processed, so a second press meanwhile
        // finds the program compiling and does nothing.
        bench_.machine.setState(machine::Compiling);
        startRun();
        return;
    }
    window_.flushHost();
    if (state == machine::Running)
        requestHalt();
}

void RunControl::requestHalt() { bench_.requestHalt(); }

void RunControl::togglePause()
{
    if (bench_.machine.state != machine::Running)
        return;
    if (bench_.machine.paused)
        continueButton();
    else
        pauseButton();
}

// Serves the button, the menu item and RunWatch, which calls it when the stepper stops at a line.
void RunControl::pauseButton()
{
    if (bench_.machine.state != machine::Running)
        return;
    bench_.machine.paused = true;
    bench_.stepper.showNextPause();
    // A run waiting for input reaches no line end until it gets it: show where it stands now.
    if (host_.waitingFor() && runWatch_)
        runWatch_->showStandingLine();
    c_.pauseButton->hide();
    c_.continueButton->show();
    c_.keySink->setFocus();
    window_.updateMenus();
}

// RunWatch's step commands call this first and instruct the stepper afterwards, because resumed()
// tells the stepper to run on and would undo a step already asked for.
void RunControl::continueButton()
{
    if (runWatch_)
        runWatch_->resumed();
    bench_.machine.paused = false;
    c_.continueButton->hide();
    c_.pauseButton->setVisible(bench_.machine.state == machine::Running);
    c_.keySink->setFocus();
    window_.updateMenus();
}

} // namespace skelmar::environment
