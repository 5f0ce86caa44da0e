#pragma once
// The tab set beside the editor and the Tabs menu: its pages (the Canvas and Output tabs and a
// placeholder for each of the others, which their parts replace), which tabs show and their
// captions, and the menu's group and single items.

#include "viewpolicy.h"

#include <QObject>

#include <array>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QWidget;

namespace skelmar::environment {

class Workbench;

class TabSet : public QObject {
    Q_OBJECT
public:
    // Adds the placeholder pages to `tabs`, which holds the Canvas and Output pages, and shows
    // the tabs the settings ask for.
    TabSet(Workbench& bench, QTabWidget* tabs, QWidget* canvasTab, QWidget* outputTab, QObject* parent);

    void buildMenu(QMenu* tabs);

    QWidget* page(AreaTab tab) const { return pages_[static_cast<size_t>(tab)]; }
    // A part's page in place of the placeholder; the caption and the visibility stay.
    void setPage(AreaTab tab, QWidget* page);
    // The tabs shown by the settings, and their captions.
    void applyTabs();
    void chooseTabGroup(int group); // the Tabs menu's group items, 0..3
    void toggleTab(AreaTab tab);    // the Tabs menu's single items
    // Sets the tab's flag (trace on run shows the PCode tab).
    void showTab(AreaTab tab);
    void updateTabsMenu();

private:
    Workbench& bench_;
    QTabWidget* tabs_;
    QWidget* canvasTab_;
    std::array<QWidget*, AreaTabCount> pages_{};
    std::vector<QAction*> groupItems_;
    std::array<QAction*, AreaTabCount> tabItems_{};
    bool menuBuilt_ = false;
};

} // namespace skelmar::environment
