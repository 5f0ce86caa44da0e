// The main window's glass box: the analysis tabs, the Quick Help tabs, the Tabs menu and the
// File menu's two items for printing tables.

#include "mainwindow.h"

#include "analysistabs.h"
#include "quickhelp.h"
#include "tabset.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace skelmar::environment {

void MainWindow::buildGlassBox()
{
    PrintContext printing;
    printing.parent = this;
    printing.modal = [this](QDialog& d) { return dialogResult(d); };
    printing.message = [this](const QString& text) { showMessageBox(text); };

    tabSet_ = new TabSet(*areaTabs_, bench_.settings, this);
    quickHelp_ = new QuickHelp(printing, areaTabs_);
    quickHelp_->printToCsv = [this] { return bench_.settings.printToCSV; };
    analysis_ = new AnalysisTabs(bench_, printing, areaTabs_);
    analysis_->toggleTraceOnRun = [this] { toggleTraceOnRun(); };
    analysis_->showPCodeTab = [this] { tabSet_->showPage(TabSet::PCode); };

    tabSet_->addPage(TabSet::Help1, quickHelp_->help1Page(), QStringLiteral("QuickHelp 1"));
    tabSet_->addPage(TabSet::Help2, quickHelp_->help2Page(), QStringLiteral("QuickHelp 2"));
    tabSet_->addPage(TabSet::Usage, analysis_->usagePage(), QStringLiteral("Usage"));
    tabSet_->addPage(TabSet::Comments, analysis_->commentsPage(), QStringLiteral("Comments"));
    tabSet_->addPage(TabSet::Syntax, analysis_->syntaxPage(), QStringLiteral("Syntax"));
    tabSet_->addPage(TabSet::VarsSubs, analysis_->varsSubsPage(), QStringLiteral("Vars/Subs"));
    tabSet_->addPage(TabSet::PCode, analysis_->pcodePage(), QStringLiteral("PCode"));
    tabSet_->addPage(TabSet::Memory, analysis_->memoryPage(), QStringLiteral("Memory"));
    areaTabs_->setCurrentIndex(0);
    connect(areaTabs_, &QTabWidget::currentChanged, this,
            [this](int index) { analysis_->currentPageChanged(areaTabs_->widget(index)); });
    tabSet_->applyTabs();
}

void MainWindow::buildTabsMenu(QMenu* tabs)
{
    tabs->setObjectName(QStringLiteral("tabsMenu"));
    tabSet_->buildMenu(tabs);
}

void MainWindow::buildTablePrintingItems(QMenu* file)
{
    file->addSeparator();
    // Ticked by their settings like the other toggles, but usable during a run as well.
    auto toggle = [this, file](const char* name, const QString& caption, bool machine::Settings::*flag) {
        QAction* a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(bench_.settings.*flag);
        toggles_.emplace_back(a, flag);
        return a;
    };
    QAction* buttons = toggle("printingButtons", QStringLiteral("Show printing &buttons within tables"),
                              &machine::Settings::printingButtons);
    connect(buttons, &QAction::triggered, this, [this](bool on) {
        bench_.settings.printingButtons = on;
        analysis_->setPrintingButtons(on);
        quickHelp_->setPrintingButtons(on);
    });
    QAction* csv = toggle("printToCSV", QStringLiteral("&Redirect printing of tables to CSV file"),
                          &machine::Settings::printToCSV);
    connect(csv, &QAction::triggered, this, [this](bool on) { bench_.settings.printToCSV = on; });
}

void MainWindow::applyGlassBox()
{
    const machine::Settings& s = bench_.settings;
    tabSet_->applyTabs();
    analysis_->setPrintingButtons(s.printingButtons);
    quickHelp_->setPrintingButtons(s.printingButtons);
    analysis_->applyMemorySettings();
    analysis_->showPCode();
    analysis_->setTraceDisplay(s.traceOnRun);
    analysis_->traceOnRunChanged();
}

void MainWindow::tablesFilled() { analysis_->showTables(); }

} // namespace skelmar::environment
