// The main window's glass box: the analysis tabs and the Quick Help tabs on their pages of the
// tab set, the File menu's two items for printing tables, and what applying the view state asks
// of them.

#include "mainwindow.h"

#include "analysistabs.h"
#include "quickhelp.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace skelmar::environment {

namespace {

// A screen reader reads the hidden tabs as well as the one shown: while one listens, the tabs
// are built at once instead of when first shown.
class BuildForReaders : public QObject, public QAccessible::ActivationObserver {
public:
    BuildForReaders(std::function<void()> build, QObject* parent) : QObject(parent), build_(std::move(build))
    {
        if (QAccessible::isActive())
            build_();
        else
            QAccessible::installActivationObserver(this);
    }
    ~BuildForReaders() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            build_();
    }

private:
    std::function<void()> build_;
};

} // namespace

void MainWindow::buildGlassBox()
{
    PrintContext printing;
    printing.parent = this;
    printing.modal = [this](QDialog& d) { return dialogResult(d); };
    printing.message = [this](const QString& text) { showMessageBox(text); };

    quickHelp_ = new QuickHelp(printing, areaTabs_);
    quickHelp_->printToCsv = [this] { return bench_.settings.printToCSV; };
    analysis_ = new AnalysisTabs(bench_, printing, areaTabs_);
    analysis_->toggleTraceOnRun = [this] { toggleTraceOnRun(); };
    analysis_->showPCodeTab = [this] { showTab(AreaTab::PCode); };

    // The tab set keeps each tab's caption and visibility; the pages take the placeholders' places.
    setAreaPage(AreaTab::QuickHelp1, quickHelp_->help1Page());
    setAreaPage(AreaTab::QuickHelp2, quickHelp_->help2Page());
    setAreaPage(AreaTab::Usage, analysis_->usagePage());
    setAreaPage(AreaTab::Comments, analysis_->commentsPage());
    setAreaPage(AreaTab::Syntax, analysis_->syntaxPage());
    setAreaPage(AreaTab::VarsSubs, analysis_->varsSubsPage());
    setAreaPage(AreaTab::PCode, analysis_->pcodePage());
    setAreaPage(AreaTab::Memory, analysis_->memoryPage());
    areaTabs_->setCurrentWidget(canvasTab_);
    connect(areaTabs_, &QTabWidget::currentChanged, this,
            [this](int index) { analysis_->currentPageChanged(areaTabs_->widget(index)); });
    new BuildForReaders(
        [this] {
            quickHelp_->build();
            analysis_->build();
        },
        this);

    const machine::Settings& s = bench_.settings;
    viewHooks.fileMenuTicks = [this, &s] {
        if (QAction* a = named("printingButtons"))
            a->setChecked(s.printingButtons);
        if (QAction* a = named("printToCSV"))
            a->setChecked(s.printToCSV);
        analysis_->setPrintingButtons(s.printingButtons);
        quickHelp_->setPrintingButtons(s.printingButtons);
    };
    viewHooks.traceDisplay = [this, &s] {
        // The simple-mode policy may have switched trace on run off after the labels were set.
        updateTraceLabel();
        analysis_->setTraceDisplay(s.traceOnRun);
    };
    viewHooks.tracePCodeLayout = [this] {
        analysis_->applyMemorySettings();
        analysis_->showPCode();
        analysis_->relayout();
    };
    viewHooks.quickHelpFilter = [this](bool power) { quickHelp_->resetCommandFilter(power); };
    viewHooks.heightChanged = [this] {
        analysis_->relayout();
        quickHelp_->relayout();
    };
}

void MainWindow::buildTablePrintingItems(QMenu* file)
{
    file->addSeparator();
    // Ticked by their settings like the other toggles; the menu rules show them to the power user.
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

void MainWindow::tablesFilled() { analysis_->showTables(); }

} // namespace skelmar::environment
