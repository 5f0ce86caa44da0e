#pragma once
// The window's side of watching a run: the Run menu's "Step &line", "Step &over", "Run to
// &cursor" and "Run &speed" items and the same as buttons beside RUN; while a run is paused at a
// line, that line highlighted in the editor, the variables grid of the Vars/Subs tab with each
// variable's current value and the chain of open calls above it, and the Memory tab refreshed.
// The decisions are the workbench's Stepper; this class only shows them and turns commands into
// its calls.

#include "stepper.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QPushButton;

namespace skelmar::environment {

class RunControl;
class SourceEditor;
class TravelWatch;
class WindowHost;
class WindowServices;
class Workbench;

class RunWatch : public QObject {
    Q_OBJECT
public:
    // Adds the menu items to `runMenu` and the buttons to `buttonRow`. A step from an idle
    // machine starts the run through `run`, and one from a pause goes on through it.
    RunWatch(Workbench& bench, WindowServices& window, RunControl& run, WindowHost& host, QMenu* runMenu,
             QHBoxLayout* buttonRow);
    // The time travel side, which takes the forward steps while the run stands in the past; made
    // after this (none while there is none).
    void setTravelWatch(TravelWatch* travel) { travel_ = travel; }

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
    // The machine was moved to another point of the run (travelwatch.h): shows it as a pause.
    void showStop(const Stepper::Stop& stop);
    // Paused where no line end comes soon (a wait for input): the line the run stands in.
    void showStandingLine();

    // ---- what the tests look at
    QPushButton* stepButton() const { return stepButton_; }
    QPushButton* overButton() const { return overButton_; }
    QPushButton* cursorButton() const { return cursorButton_; }
    QComboBox* speedBox() const { return speedBox_; }

private:
    // Starts the run, or lets a paused one go on, after the stepper has been told what to do.
    void go();
    void paused(const Stepper::Stop& stop);
    void lineShown(const Stepper::Stop& stop);
    void showValues(const Stepper::Stop& stop);
    void syncBreakpoints();
    void showFinalValues();
    std::vector<QString> lastValues_; // the Value column of the last pause
    // The editor of the program that runs (or will run).
    SourceEditor* runningEditor() const;

    Workbench& bench_;
    WindowServices& window_;
    RunControl& run_;
    WindowHost& host_;
    TravelWatch* travel_ = nullptr;
    Stepper& stepper_;
    QActionGroup* speedGroup_ = nullptr;
    QPushButton* stepButton_ = nullptr;
    QPushButton* overButton_ = nullptr;
    QPushButton* cursorButton_ = nullptr;
    QComboBox* speedBox_ = nullptr;
    SourceEditor* highlighted_ = nullptr;
    // A step command is under way (from idle or a pause) and has not yet paused; and whether
    // the pause before it was a step's, in which case the learner is stepping on and the tab
    // set stays as they left it.
    bool stepAsked_ = false;
    bool steppingOn_ = false;
    bool atStep_ = false;
};

} // namespace skelmar::environment
