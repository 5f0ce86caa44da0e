#pragma once
// The program tabs: which slot is current and shown, their captions and the program's name above
// them, finding the slot a program loads into (FindSlot) and the discard question that guards
// it, closing a program, the skeleton a new program starts from, and the Edit menu's "Store copy
// of program" and "Restore previous version".

#include <QObject>

#include <string>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

namespace skelmar::environment {

class Accessibility;
class ErrorBox;
class WindowServices;
class Workbench;

class ProgramSlots : public QObject {
    Q_OBJECT
public:
    // `tabs` the program tabs, `label` the program's name above them, `errors` the error box
    // (a message about another program goes when the learner changes tabs).
    ProgramSlots(Workbench& bench, WindowServices& window, Accessibility& accessibility, QTabWidget* tabs,
                 QLabel* label, ErrorBox* errors, QObject* parent);

    // Adds the Edit menu's items; the one enabled only while the machine is idle.
    QAction* addMenuItems(QMenu* edit);

    void updateTabCaption(int slot);
    void setProgramLabel(const std::string& name);
    // The slot made current and its tab shown.
    void makeCurrent(int slot);
    // The learner chose a tab.
    void tabActivated(int index);
    // SkeletonProgram's filling of a slot: the current language's skeleton and its file names.
    void putSkeleton(int slot);
    // FindSlot: the slot a program loads into made current; false when the learner declined.
    bool findSlot(bool reuseNearlyEmpty);
    // The discard question about a slot; true when the program may be discarded.
    bool discardQuestion(int slot);
    // The current program closed (after the discard question); true when it was.
    bool closeProgram();
    void storeCopy();
    void restoreCopy();

private:
    Workbench& bench_;
    WindowServices& window_;
    Accessibility& accessibility_;
    QTabWidget* tabs_;
    QLabel* label_;
    ErrorBox* errors_;
    bool switchingTabs_ = false;
};

} // namespace skelmar::environment
