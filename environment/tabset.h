#pragma once
// The tab set's pages shown and hidden by their flags, the captions that change when the tab
// row is crowded, and the Tabs menu with its group and single items.

#include "settings.h"

#include <QObject>

#include <array>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QWidget;

namespace skelmar::environment {

// Positions of the Memory and PCode tabs among the visible tabs, counted from 0 (-1 hidden),
// decide the crowded captions.
struct TabCaptions {
    const char* help1;
    const char* help2;
    const char* canvas;
};
TabCaptions crowdedCaptions(int memoryPosition, int pcodePosition);

// The caption of a group item: "HIDE " + name when every tab of the group shows, else "SHOW ".
std::string groupCaption(const char* name, bool allShown);

class TabSet : public QObject {
    Q_OBJECT
public:
    // The pages in tab order: canvas, output, help 1, help 2, usage, comments, syntax,
    // vars/subs, PCode, memory.
    enum Page { Canvas, Output, Help1, Help2, Usage, Comments, Syntax, VarsSubs, PCode, Memory, PageCount };

    TabSet(QTabWidget& tabs, machine::Settings& settings, QObject* parent = nullptr);

    // Adds a page (in Page order; the canvas and output pages are already in the tab widget).
    void addPage(Page page, QWidget* widget, const QString& caption);
    QWidget* page(Page p) const { return pages_[static_cast<size_t>(p)]; }

    // Tab visibility: every page by its flag; if the active page got hidden the canvas page
    // becomes active; then the crowded captions.
    void applyTabs();
    // The Tabs menu, built once into `menu`.
    void buildMenu(QMenu* menu);
    // Captions and ticks of the Tabs menu.
    void updateMenu();
    // Shows one page by setting its flag (trace on run shows the PCode tab).
    void showPage(Page p);

    QAction* groupItem(int group) const { return groupItems_[static_cast<size_t>(group)]; }
    QAction* singleItem(Page p) const { return singleItems_[static_cast<size_t>(p)]; }

signals:
    void tabsApplied();

private:
    bool machine::Settings::*flag(Page p) const;
    int position(Page p) const;

    QTabWidget& tabs_;
    machine::Settings& settings_;
    std::array<QWidget*, PageCount> pages_{};
    std::array<QAction*, 4> groupItems_{};
    std::array<QAction*, PageCount> singleItems_{};
};

} // namespace skelmar::environment
