#pragma once
// What the parts of the main window may ask of the window that assembles them: dialogs and
// messages, the tab set's pages, the menu items by name, and the few window-wide reactions a
// part sets off. The parts own their menus, state and options; they see the window only
// through this.

#include "viewpolicy.h"

#include "settings.h"

#include <functional>

class QAction;
class QDialog;
class QString;
class QWidget;

namespace skelmar::environment {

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

protected:
    ~WindowServices() = default;
};

} // namespace skelmar::environment
