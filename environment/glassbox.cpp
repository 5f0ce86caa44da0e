/*
 * Puts the analysis and Quick Help pages into the window's tab set and connects them with the
 * settings, the printing dialogs and the window's view hooks. The constructor does nearly all the
 * wiring: it makes the two page owners, hands over their pages, and then registers the callbacks
 * through which the window later asks for a refresh. The settings stay in the workbench and are
 * read when needed, so menu items, pages and printing share one value. The pages' content may be
 * built later than the pages themselves, or at once for a screen reader.
 */
#include "glassbox.h"

#include "analysistabs.h"
#include "quickhelp.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>

namespace skelmar::environment {

namespace {

// A screen reader reads the hidden tabs as well as the one shown: while one listens, the tabs
// are built at once instead of when first shown.
class BuildForReaders : public QObject, public QAccessible::ActivationObserver {
public:
    // With a reader already active there is nothing to wait for and no observer is installed.
    BuildForReaders(std::function<void()> build, QObject* parent) : QObject(parent), build_(std::move(build))
    {
        if (QAccessible::isActive())
            build_();
        else
            QAccessible::installActivationObserver(this);
    }
    // Qt keeps a plain pointer to the observer, so it has to be withdrawn before the object goes.
    ~BuildForReaders() override { QAccessible::removeActivationObserver(this); }
    // The observer stays installed after the first call, so a reader that is stopped and started
    // again calls build_ again; it must bear repetition.
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            build_();
    }

private:
    std::function<void()> build_;
};

} // namespace

GlassBox::GlassBox(Workbench& bench, WindowServices& window, QTabWidget* areaTabs, QObject* parent)
    : QObject(parent), bench_(bench), window_(window)
{
    // One set of callbacks serves both page owners, so their dialogs and messages go through the
    // window in the same way.
    PrintContext printing;
    printing.parent = window_.windowWidget();
    printing.modal = [this](QDialog& d) { return window_.runDialog(d); };
    printing.message = [this](const QString& text) { window_.showMessageBox(text); };

    quickHelp_ = new QuickHelp(printing, areaTabs);
    // Asked at the time of printing, so a change of the menu item takes effect without telling the
    // page.
    quickHelp_->printToCsv = [this] { return bench_.settings.printToCSV; };
    analysis_ = new AnalysisTabs(bench_, printing, areaTabs);
    analysis_->toggleTraceOnRun = [this] { window_.toggleTraceOnRun(); };
    analysis_->showPCodeTab = [this] { window_.showTab(AreaTab::PCode); };

    // The tab set keeps each tab's caption and visibility; the pages take the placeholders' places.
    window_.setAreaPage(AreaTab::QuickHelp1, quickHelp_->help1Page());
    window_.setAreaPage(AreaTab::QuickHelp2, quickHelp_->help2Page());
    window_.setAreaPage(AreaTab::Usage, analysis_->usagePage());
    window_.setAreaPage(AreaTab::Comments, analysis_->commentsPage());
    window_.setAreaPage(AreaTab::Syntax, analysis_->syntaxPage());
    window_.setAreaPage(AreaTab::VarsSubs, analysis_->varsSubsPage());
    window_.setAreaPage(AreaTab::PCode, analysis_->pcodePage());
    window_.setAreaPage(AreaTab::Memory, analysis_->memoryPage());
    // Exchanging the pages can move the current tab, so the canvas is chosen again. The signal is
    // connected after this, which keeps the set-up from being reported as the learner's change of
    // tab.
    areaTabs->setCurrentWidget(window_.areaPage(AreaTab::Canvas));
    // When no tab is left the index is -1 and the page passed on is null.
    connect(areaTabs, &QTabWidget::currentChanged, this,
            [this, areaTabs](int index) { analysis_->currentPageChanged(areaTabs->widget(index)); });
    // Owned by this object as its child, so the observer ends together with the object its
    // callback uses.
    new BuildForReaders(
        [this] {
            quickHelp_->build();
            analysis_->build();
        },
        this);

    // A reference and not a copy: the hooks run later and must see the settings of that moment.
    // They also hold this object's pointer, so the window must not call them once it is gone.
    const machine::Settings& s = bench_.settings;
    ViewHooks& hooks = window_.viewHooks();
    hooks.fileMenuTicks = [this, &s] {
        // The item is looked up by name because addTablePrintingItems() makes it after this
        // constructor has run; until then there may be none. Setting the tick does not emit
        // triggered, so the item's handler is not run by it.
        if (QAction* a = window_.action(QStringLiteral("printingButtons")))
            a->setChecked(s.printingButtons);
        if (QAction* a = window_.action(QStringLiteral("printToCSV")))
            a->setChecked(s.printToCSV);
        analysis_->setPrintingButtons(s.printingButtons);
        quickHelp_->setPrintingButtons(s.printingButtons);
    };
    hooks.traceDisplay = [this, &s] {
        // The simple-mode policy may have switched trace on run off after the labels were set.
        window_.updateTraceLabel();
        analysis_->setTraceDisplay(s.traceOnRun);
    };
    hooks.tracePCodeLayout = [this] {
        analysis_->applyMemorySettings();
        analysis_->showPCode();
        analysis_->relayout();
    };
    hooks.quickHelpFilter = [this](bool power) { quickHelp_->resetCommandFilter(power); };
    hooks.heightChanged = [this] {
        analysis_->relayout();
        quickHelp_->relayout();
    };
}

// The object names given here are the ones the fileMenuTicks hook asks for, so the two places have
// to be changed together.
void GlassBox::addTablePrintingItems(QMenu* file)
{
    file->addSeparator();
    // Ticked by their settings like the other toggles; the menu rules show them to the power user.
    auto toggle = [this, file](const char* name, const QString& caption, bool machine::Settings::*flag) {
        QAction* a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(bench_.settings.*flag);
        window_.tickBySetting(a, flag);
        return a;
    };
    QAction* buttons = toggle("printingButtons", QStringLiteral("Show printing &buttons within tables"),
                              &machine::Settings::printingButtons);
    // Connected to triggered and not to toggled, so it answers the learner's choice but not a tick
    // set by the program. The setting is written first, then both sets of pages follow.
    connect(buttons, &QAction::triggered, this, [this](bool on) {
        bench_.settings.printingButtons = on;
        analysis_->setPrintingButtons(on);
        quickHelp_->setPrintingButtons(on);
    });
    QAction* csv = toggle("printToCSV", QStringLiteral("&Redirect printing of tables to CSV file"),
                          &machine::Settings::printToCSV);
    // No page needs telling, as this setting is consulted when a table is printed.
    connect(csv, &QAction::triggered, this, [this](bool on) { bench_.settings.printToCSV = on; });
}

void GlassBox::tablesFilled() { analysis_->showTables(); }

// Whether the tabs are built is asked first: focusWidget() is null when nothing has the focus, and
// would equal the null pointer of a box not yet made.
bool GlassBox::traceBoxHasFocus() const
{
    return analysis_->built() && QApplication::focusWidget() == analysis_->traceOnRunBox();
}

} // namespace skelmar::environment
