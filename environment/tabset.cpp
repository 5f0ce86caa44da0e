/*
 * Keeps a row of tabs, their captions and a menu in step with boolean flags in the settings. Menu
 * items and showPage change flags and then call applyTabs, which copies the flags to the tab
 * widget, leaves a page that got hidden, picks the captions and refreshes the menu. The flags
 * decide; the widget and the menu only mirror them. The tab widget must already hold the canvas
 * and output pages when the object is constructed.
 */
#include "tabset.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

namespace skelmar::environment {

namespace {

using machine::Settings;

struct GroupRow {
    const char* name;
    const char* objectName;
    std::vector<TabSet::Page> pages;
};

// A row's index here is also its index in groupItems_, so the two must keep the same length and
// order.
const std::array<GroupRow, 4>& groups()
{
    static const std::array<GroupRow, 4> g = {{
        {"TEXT &OUTPUT TAB", "tabsOutputGroup", {TabSet::Output}},
        {"&QUICK HELP TABS", "tabsQuickHelpGroup", {TabSet::Help1, TabSet::Help2}},
        {"&SOURCE CODE TABS", "tabsSourceGroup", {TabSet::Usage, TabSet::Comments}},
        {"&COMPILED CODE TABS", "tabsCompiledGroup", {TabSet::Syntax, TabSet::VarsSubs, TabSet::PCode, TabSet::Memory}},
    }};
    return g;
}

// The single items: caption and object name, by page (none for the canvas and output pages).
struct SingleRow {
    TabSet::Page page;
    const char* caption;
    const char* objectName;
};
constexpr SingleRow Singles[] = {
    {TabSet::Help1, "Quick Help 1", "tabsHelp1"},
    {TabSet::Help2, "Quick Help 2", "tabsHelp2"},
    {TabSet::Usage, "Usage of Commands", "tabsUsage"},
    {TabSet::Comments, "Comments", "tabsComments"},
    {TabSet::Syntax, "Syntax Tables", "tabsSyntax"},
    {TabSet::VarsSubs, "Variables && Subroutines", "tabsVarsSubs"},
    {TabSet::PCode, "PCode and Trace", "tabsPCode"},
    {TabSet::Memory, "Memory", "tabsMemory"},
};

} // namespace

// With all ten tabs shown Memory is at 9 and PCode at 8, so the three captions are short. At 7 and
// 6 only the canvas caption shortens; at 6 and 5, or when both are hidden (-1), all stay long.
TabCaptions crowdedCaptions(int memoryPosition, int pcodePosition)
{
    TabCaptions c{"QuickHelp 1", "QuickHelp 2", "Canvas && Console"};
    if (memoryPosition > 7 || pcodePosition > 6) {
        c.help1 = "Help1";
        c.help2 = "Help2";
    }
    if (!(memoryPosition <= 6 && pcodePosition <= 5))
        c.canvas = "Canvas";
    return c;
}

// The click handler in buildMenu reads the first letter of this caption, so the hiding form must
// start with H and the other must not.
std::string groupCaption(const char* name, bool allShown) { return std::string(allShown ? "HIDE " : "SHOW ") + name; }

TabSet::TabSet(QTabWidget& tabs, Settings& settings, QObject* parent) : QObject(parent), tabs_(tabs), settings_(settings)
{
    pages_[Canvas] = tabs_.widget(0);
    pages_[Output] = tabs_.widget(1);
}

void TabSet::addPage(Page page, QWidget* widget, const QString& caption)
{
    pages_[static_cast<size_t>(page)] = widget;
    tabs_.insertTab(static_cast<int>(page), widget, caption);
}

// Null for the canvas, which has no flag and cannot be hidden; loops that use the result untested
// therefore start at Output.
bool Settings::*TabSet::flag(Page p) const
{
    switch (p) {
    case Output:
        return &Settings::outputTab;
    case Help1:
        return &Settings::quickHelp1Tab;
    case Help2:
        return &Settings::quickHelp2Tab;
    case Usage:
        return &Settings::usageTab;
    case Comments:
        return &Settings::commentsTab;
    case Syntax:
        return &Settings::syntaxTab;
    case VarsSubs:
        return &Settings::varsSubsTab;
    case PCode:
        return &Settings::pcodeTab;
    case Memory:
        return &Settings::memoryTab;
    default:
        return nullptr;
    }
}

// Counts the visible tabs to the left. Memory is at 9 when all tabs show and at 8 once Output is
// hidden.
int TabSet::position(Page p) const
{
    const int index = tabs_.indexOf(pages_[static_cast<size_t>(p)]);
    if (index < 0 || !tabs_.isTabVisible(index))
        return -1;
    int position = 0;
    for (int i = 0; i < index; ++i)
        if (tabs_.isTabVisible(i))
            ++position;
    return position;
}

void TabSet::applyTabs()
{
    // Remembered before any tab is hidden, because the tab widget picks another current page by
    // itself when the current one goes.
    QWidget* active = tabs_.currentWidget();
    for (int p = Output; p < PageCount; ++p) {
        QWidget* w = pages_[static_cast<size_t>(p)];
        if (!w)
            continue;
        tabs_.setTabVisible(tabs_.indexOf(w), settings_.*flag(static_cast<Page>(p)));
    }
    const int activeIndex = tabs_.indexOf(active);
    if (activeIndex < 0 || !tabs_.isTabVisible(activeIndex))
        tabs_.setCurrentWidget(pages_[Canvas]);
    // The positions count visible tabs only, so this has to follow the visibility loop.
    const TabCaptions c = crowdedCaptions(position(Memory), position(PCode));
    for (auto [page, caption] : {std::pair{Help1, c.help1}, std::pair{Help2, c.help2}, std::pair{Canvas, c.canvas}})
        if (QWidget* w = pages_[static_cast<size_t>(page)])
            tabs_.setTabText(tabs_.indexOf(w), QString::fromLatin1(caption));
    updateMenu();
    emit tabsApplied();
}

void TabSet::showPage(Page p)
{
    // The page becomes visible but not current. The canvas has no flag, so nothing happens for it.
    if (bool Settings::*f = flag(p)) {
        settings_.*f = true;
        applyTabs();
    }
}

void TabSet::buildMenu(QMenu* menu)
{
    for (size_t g = 0; g < groups().size(); ++g) {
        const GroupRow& row = groups()[g];
        if (g > 0)
            menu->addSeparator();
        QAction* a = menu->addAction(QStringLiteral("Display/hide ") + QString::fromLatin1(row.name));
        a->setObjectName(QString::fromLatin1(row.objectName));
        // A partly shown group reads SHOW, so the first click shows all its tabs and the next one
        // hides them.
        connect(a, &QAction::triggered, this, [this, a, g] {
            // The caption says what the item does: "HIDE ..." hides the group, anything else shows it.
            const bool show = !a->text().startsWith(QLatin1Char('H'));
            for (const Page p : groups()[g].pages)
                settings_.*flag(p) = show;
            applyTabs();
        });
        groupItems_[g] = a;
        for (const SingleRow& s : Singles) {
            if (std::find(row.pages.begin(), row.pages.end(), s.page) == row.pages.end())
                continue;
            QAction* item = menu->addAction(QString::fromLatin1(s.caption));
            item->setObjectName(QString::fromLatin1(s.objectName));
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, page = s.page] {
                bool Settings::*f = flag(page);
                settings_.*f = !(settings_.*f);
                applyTabs();
            });
            singleItems_[static_cast<size_t>(s.page)] = item;
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { updateMenu(); });
    updateMenu();
}

void TabSet::updateMenu()
{
    for (size_t g = 0; g < groups().size(); ++g) {
        // applyTabs may run before buildMenu, when no items exist yet.
        if (!groupItems_[g])
            continue;
        bool all = true;
        for (const Page p : groups()[g].pages)
            all = all && settings_.*flag(p);
        groupItems_[g]->setText(QString::fromLatin1(groupCaption(groups()[g].name, all)));
    }
    for (int p = Output; p < PageCount; ++p)
        if (QAction* a = singleItems_[static_cast<size_t>(p)])
            a->setChecked(settings_.*flag(static_cast<Page>(p)));
}

} // namespace skelmar::environment
