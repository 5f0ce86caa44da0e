#pragma once
// What the parts of the main window may ask of the window that assembles them: dialogs and
// messages, the tab set's pages, the menu items by name, and the few window-wide reactions a
// part sets off. The parts own their menus, state and options; they see the window only
// through this.

#include "files.h"
#include "viewpolicy.h"

#include "settings.h"

#include <functional>
#include <optional>
#include <string>

class QAction;
class QDialog;
class QString;
class QWidget;

namespace skelmar::environment {

class AnalysisTabs;
class SourceEditor;

// What the parts of the view that live outside the window do when the view state is applied;
// the window calls each in its place in applying the view state (or the power policy) when set.
struct ViewHooks {
    std::function<void()> fileMenuTicks;             // printing buttons and their menu ticks
    std::function<void()> traceDisplay;              // trace display set equal to trace on run
    std::function<void()> tracePCodeLayout;          // the trace and PCode layout
    std::function<void()> helpMenu;                  // the Help menu
    std::function<void(bool power)> quickHelpFilter; // the quick-help command filter reset
    std::function<void()> heightChanged;             // the grids follow the window height
};

class WindowServices {
public:
    // The window, as the parent of a part's dialogs and widgets.
    virtual QWidget* windowWidget() = 0;
    // Every modal dialog goes through this (tests answer them); the dialog's result code.
    virtual int runDialog(QDialog& dialog) = 0;
    virtual void showMessageBox(const QString& text) = 0;
    // A menu item by its object name.
    virtual QAction* action(const QString& objectName) const = 0;
    // A check item the window ticks by its setting whenever it ticks its menus.
    virtual void tickBySetting(QAction* item, bool machine::Settings::*flag) = 0;
    // The page of a tab of the tab set; a part's page replaces the placeholder, the caption and
    // the visibility stay the window's.
    virtual QWidget* areaPage(AreaTab tab) const = 0;
    virtual void setAreaPage(AreaTab tab, QWidget* page) = 0;
    virtual void showTab(AreaTab tab) = 0;
    virtual void toggleTraceOnRun() = 0;
    // The TRACE ON label and the Run menu's tick after the setting changed.
    virtual void updateTraceLabel() = 0;
    virtual ViewHooks& viewHooks() = 0;

    // The machine is idle: commands that change the program or the machine wait for that.
    virtual bool idle() const = 0;
    // The editor of a slot (0 the scratch slot, 1..8 the program tabs), and its text.
    virtual SourceEditor* editor(int slot) const = 0;
    virtual std::string editorText(int slot) const = 0;
    // The window's compile of the current slot, with its messages and marks.
    virtual bool compile(bool force, bool allowPCodeSave, bool reportErrors) = 0;
    // After a compile: a successful one clears the error box and the editor's mark.
    virtual void compiled(bool ok) = 0;
    // The strip under the canvas with the values of a paused run, and those values taken away
    // (the strip, the Variables grid).
    virtual void showWatchValues(const QString& where, const QString& values) = 0;
    virtual void clearWatchValues() = 0;
    // The analysis tabs; none until the glass box has been made.
    virtual AnalysisTabs* analysis() const = 0;
    // The Compile, Run and Options menus' ticks and what is enabled.
    virtual void updateMenus() = 0;
    // Shows, hides and enables the menu items by the rules of the current state.
    virtual void applyMenuRules() = 0;
    // Everything the settings say about the view, in its fixed order.
    virtual void applyViewState() = 0;
    // The file dialog of a kind, starting in `dir` with `name`; the chosen path, or nothing.
    virtual std::optional<QString> fileDialog(FileKind kind, const std::string& dir, const std::string& name) = 0;
    // The window brought up to date with the machine at once (the canvas, the labels).
    virtual void flushHost() = 0;
    // The text the machine has written but the console and the output pane do not show yet.
    virtual void applyPendingText() = 0;

    // The program slots. FindSlot: the slot a program loads into made current; false when
    // the learner declined.
    virtual bool findSlot(bool reuseNearlyEmpty) = 0;
    virtual void updateTabCaption(int slot) = 0;
    virtual void setProgramLabel(const std::string& name) = 0;
    virtual void setEditorText(int slot, const std::string& text) = 0;
    // What follows loading a program: the auto-format, auto-compile and auto-run options.
    virtual void afterLoad() = 0;
    // SkeletonProgram's filling of a slot: the current language's skeleton and its file names.
    virtual void putSkeleton(int slot) = 0;
    // SetLanguage: the language of the window, its editors and its help.
    virtual void setLanguage(int language) = 0;
    // The current program closed (after the discard question); true when it was.
    virtual bool closeProgram() = 0;
    // Loads a file into the current slot; false when nothing was loaded.
    virtual bool openFile(const QString& path, bool fromExampleFolder) = 0;

protected:
    ~WindowServices() = default;
};

} // namespace skelmar::environment
