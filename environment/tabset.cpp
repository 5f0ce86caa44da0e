/*
 * Keeps the tab widget beside the editor, and the menu that controls it, in step with one settings
 * flag per tab. A menu choice or showTab changes flags, then applyTabs sets visibility and
 * captions from them and updateTabsMenu sets the ticks and group captions. Tabs are looked up
 * through their page widgets in pages_, so that array must be filled before applyTabs runs.
 * buildMenu has to come before any call of updateTabsMenu, which uses the items it creates.
 */
#include "tabset.h"

#include "workbench.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include <functional>
#include <span>
#include <string>

namespace skelmar::environment {

namespace {

using machine::Settings;

QString text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Indexed by AreaTab. A null name gives the tab no single menu item; the other names also serve
// for the placeholder pages, such as tabUsagePage.
constexpr const char* tabActionNames[AreaTabCount] = {
    nullptr, nullptr, "tabQuickHelp1", "tabQuickHelp2", "tabUsage", "tabComments",
    "tabSyntax", "tabVarsSubs", "tabPCode", "tabMemory",
};
// The doubled ampersand shows as one; a single one would mark a shortcut letter.
constexpr const char* tabActionCaptions[AreaTabCount] = {
    nullptr,           nullptr,    "Quick Help 1",             "Quick Help 2",    "Usage of Commands",
    "Comments",        "Syntax Tables", "Variables && Subroutines", "PCode and Trace", "Memory",
};

} // namespace

TabSet::TabSet(Workbench& bench, QTabWidget* tabs, QWidget* canvasTab, QWidget* outputTab, QObject* parent)
    : QObject(parent), bench_(bench), tabs_(tabs), canvasTab_(canvasTab)
{
    pages_[static_cast<size_t>(AreaTab::Canvas)] = canvasTab;
    pages_[static_cast<size_t>(AreaTab::Output)] = outputTab;
    for (int t = static_cast<int>(AreaTab::QuickHelp1); t < AreaTabCount; ++t) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QString::fromLatin1(tabActionNames[t]) + QStringLiteral("Page"));
        pages_[static_cast<size_t>(t)] = page;
        tabs_->addTab(page, QString::fromLatin1(tabTitle(static_cast<AreaTab>(t))));
    }
    applyTabs();
}

void TabSet::buildMenu(QMenu* tabs)
{
    tabs->setObjectName(QStringLiteral("tabsMenu"));
    auto add = [&](const char* name, const QString& caption, std::function<void()> slot) {
        QAction* a = tabs->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    const std::span<const TabGroup> groups = tabGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g != 0)
            tabs->addSeparator();
        // Pushed in the order of tabGroups(), so that groupItems_[g] belongs to group g, as
        // chooseTabGroup and updateTabsMenu expect.
        groupItems_.push_back(add(("tabsGroup" + std::to_string(g)).c_str(),
                                  text(groupCaption(groups[g], bench_.settings)),
                                  [this, g] { chooseTabGroup(static_cast<int>(g)); }));
        for (AreaTab t : groups[g].tabs) {
            const int i = static_cast<int>(t);
            if (!tabActionNames[i])
                continue;
            QAction* a = add(tabActionNames[i], QString::fromLatin1(tabActionCaptions[i]), [this, t] { toggleTab(t); });
            a->setCheckable(true);
            tabItems_[static_cast<size_t>(i)] = a;
        }
    }
    // Settings may change while the menu is closed, so ticks and captions are renewed each time it
    // opens.
    connect(tabs, &QMenu::aboutToShow, this, [this] { updateTabsMenu(); });
    menuBuilt_ = true;
    updateTabsMenu();
}

void TabSet::setPage(AreaTab tab, QWidget* page)
{
    // A reference into pages_, so the assignment below also changes what page() returns.
    QWidget*& slot = pages_[static_cast<size_t>(tab)];
    const int index = tabs_->indexOf(slot);
    // Caption, visibility and current state go with the removed tab, so they are read before it is
    // taken out and set again on the new one.
    const QString caption = tabs_->tabText(index);
    const bool visible = tabs_->isTabVisible(index);
    const bool current = tabs_->currentIndex() == index;
    tabs_->removeTab(index);
    // removeTab does not delete the page, so the placeholder is deleted separately.
    slot->deleteLater();
    slot = page;
    tabs_->insertTab(index, page, caption);
    tabs_->setTabVisible(index, visible);
    if (current)
        tabs_->setCurrentIndex(index);
}

void TabSet::applyTabs()
{
    const Settings& s = bench_.settings;
    QWidget* active = tabs_->currentWidget();
    // Positions count only the shown tabs, and -1 stands for a hidden one: with two tabs shown
    // before Memory, memoryPos is 2.
    int position = 0, memoryPos = -1, pcodePos = -1;
    for (int t = 0; t < AreaTabCount; ++t) {
        const AreaTab tab = static_cast<AreaTab>(t);
        const bool shown = tab == AreaTab::Canvas || s.*tabFlag(tab);
        tabs_->setTabVisible(tabs_->indexOf(pages_[static_cast<size_t>(t)]), shown);
        if (!shown)
            continue;
        if (tab == AreaTab::Memory)
            memoryPos = position;
        if (tab == AreaTab::PCode)
            pcodePos = position;
        ++position;
    }
    // When the active tab has just been hidden, the Canvas takes over, as it is shown whatever the
    // flags say.
    if (!active || !tabs_->isTabVisible(tabs_->indexOf(active)))
        tabs_->setCurrentWidget(canvasTab_);
    const CrowdedCaptions c = crowdedCaptions(memoryPos, pcodePos);
    auto caption = [this](AreaTab t, const std::string& s) { tabs_->setTabText(tabs_->indexOf(page(t)), text(s)); };
    caption(AreaTab::QuickHelp1, c.help1);
    caption(AreaTab::QuickHelp2, c.help2);
    caption(AreaTab::Canvas, c.canvas);
}

void TabSet::chooseTabGroup(int group)
{
    const std::span<const TabGroup> groups = tabGroups();
    if (group < 0 || static_cast<size_t>(group) >= groups.size())
        return;
    const QAction* a = groupItems_[static_cast<size_t>(group)];
    // The item's text changes with the settings, so the caption the user actually chose is passed
    // along with the group.
    chooseGroup(groups[static_cast<size_t>(group)], a->text().toStdString(), bench_.settings);
    applyTabs();
    updateTabsMenu();
}

void TabSet::toggleTab(AreaTab tab)
{
    bool& flag = bench_.settings.*tabFlag(tab);
    flag = !flag;
    applyTabs();
    updateTabsMenu();
}

void TabSet::showTab(AreaTab tab)
{
    bench_.settings.*tabFlag(tab) = true;
    applyTabs();
    if (menuBuilt_) // the Tabs menu ticks itself once it is built
        updateTabsMenu();
}

void TabSet::updateTabsMenu()
{
    const std::span<const TabGroup> groups = tabGroups();
    for (size_t g = 0; g < groups.size(); ++g)
        groupItems_[g]->setText(text(groupCaption(groups[g], bench_.settings)));
    // setChecked does not emit triggered, so ticking an item from the flag does not toggle the tab
    // again.
    for (int t = 0; t < AreaTabCount; ++t)
        if (tabActionNames[t])
            tabItems_[static_cast<size_t>(t)]->setChecked(bench_.settings.*tabFlag(static_cast<AreaTab>(t)));
}

} // namespace skelmar::environment
