#pragma once
// The window's side of watching a run: the Run menu's "Step &line", "Step &over", "Run to
// &cursor" and "Run &speed" items and the same as buttons beside RUN; while a run is paused at a
// line, that line highlighted in the editor, the variables with their current values and the
// chain of open calls on the "Watch" tab, and the Memory tab refreshed. The decisions are the
// workbench's Stepper; this class only shows them and turns commands into its calls.

#include "stepper.h"

#include <QObject>

class QAction;
class QActionGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace skelmar::environment {

class MainWindow;
class SourceEditor;

class RunWatch : public QObject {
    Q_OBJECT
public:
    // Adds the menu items to `runMenu`, the buttons to `buttonRow` and the Watch tab to `tabs`.
    RunWatch(MainWindow& window, QMenu* runMenu, QHBoxLayout* buttonRow, QTabWidget* tabs);

    // ---- commands: each starts the run when the machine is idle and goes on from a pause
    void stepLine();
    void stepOver();
    void runToCursor();
    void setSpeed(Stepper::Speed s);

    // The window calls these around every run it starts.
    void runStarting();
    void runEnded();
    // A paused run goes on (Continue): whatever step was asked for is over.
    void resumed();

    // ---- what the tests look at
    QWidget* watchTab() const { return tab_; }
    QTableWidget* variables() const { return variables_; }
    QLabel* callChain() const { return chain_; }
    QPushButton* stepButton() const { return stepButton_; }
    QPushButton* overButton() const { return overButton_; }
    QPushButton* cursorButton() const { return cursorButton_; }
    QComboBox* speedBox() const { return speedBox_; }

private:
    // Starts the run, or lets a paused one go on, after the stepper has been told what to do.
    void go();
    void paused(const Stepper::Stop& stop);
    void lineShown(const Stepper::Stop& stop);
    void fillVariables(const Stepper::Stop& stop);
    void syncBreakpoints();
    // The editor of the program that runs (or will run).
    SourceEditor* runningEditor() const;

    MainWindow& window_;
    Stepper& stepper_;
    QActionGroup* speedGroup_ = nullptr;
    QPushButton* stepButton_ = nullptr;
    QPushButton* overButton_ = nullptr;
    QPushButton* cursorButton_ = nullptr;
    QComboBox* speedBox_ = nullptr;
    QWidget* tab_ = nullptr;
    QLabel* chain_ = nullptr;
    QTableWidget* variables_ = nullptr;
    SourceEditor* highlighted_ = nullptr;
};

} // namespace skelmar::environment
