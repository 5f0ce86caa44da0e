#pragma once
// Run control: the RUN (HALT) button with Pause and Continue beside it, the Run menu's "Run
// program", "Halt program" and "Pause program" items, the RUNNING (TRACING) flag, the note of
// what a run waits for, and the caret at the console's end while a line is read. Stepping is
// RunWatch's; the window builds the widgets and hands them over.

#include <QObject>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace skelmar::environment {

class RunWatch;
class WindowHost;
class WindowServices;
class Workbench;

class RunControl : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* runButton = nullptr;
        QPushButton* pauseButton = nullptr;
        QPushButton* continueButton = nullptr;
        QLineEdit* keySink = nullptr; // the invisible edit box that holds the focus during a run
        QLabel* runningLabel = nullptr;
        QLabel* runNote = nullptr;
        QPlainTextEdit* console = nullptr;
        QWidget* consoleCaret = nullptr;
    };
    RunControl(Workbench& bench, WindowServices& window, const WindowHost& host, const Controls& controls,
               QObject* parent);
    // The stepping side, told when a run starts, ends, pauses while waiting and goes on.
    void setRunWatch(RunWatch* watch) { runWatch_ = watch; }

    // "Run program" (returned: enabled only while idle), "Halt program", "Pause program".
    QAction* addMenuItems(QMenu* run);
    // The pause item's caption follows the run.
    void updateMenuItems();

    void runProgram();     // Run(): compile when needed, then start the machine
    void runButton();      // the RUN/HALT button
    void requestHalt();
    void togglePause();    // "&Pause program"
    void pauseButton();
    void continueButton();
    // Compiles when needed and starts the machine; the caller has checked the state.
    void startRun();
    // After a run has ended: the focus back in the editor, the waiting note gone.
    void runFinished();
    // The RUN button's caption, the RUNNING flag, the note and the buttons for a machine state.
    void showMachineState(int state);

private:
    // What the run is doing besides running, beside RUNNING: waiting for a key or a line, or
    // paused at a line; empty while it runs or is idle.
    void showRunNote();
    void showConsoleCaret(bool on);

    Workbench& bench_;
    WindowServices& window_;
    const WindowHost& host_;
    Controls c_;
    RunWatch* runWatch_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QTimer* runNoteTimer_ = nullptr;
};

} // namespace skelmar::environment
