#pragma once
// The glass box: the analysis tabs and the Quick Help tabs on their pages of the tab set, the
// File menu's two items for printing tables, and what applying the view state asks of them.
// It owns the printing-buttons and printing-to-CSV options' items.

#include <QObject>

class QMenu;
class QTabWidget;

namespace skelmar::environment {

class AnalysisTabs;
class QuickHelp;
class WindowServices;
class Workbench;

class GlassBox : public QObject {
    Q_OBJECT
public:
    GlassBox(Workbench& bench, WindowServices& window, QTabWidget* areaTabs, QObject* parent);

    AnalysisTabs* analysis() const { return analysis_; }
    QuickHelp* quickHelp() const { return quickHelp_; }

    // "Show printing buttons within tables" and "Redirect printing of tables to CSV file".
    void addTablePrintingItems(QMenu* file);
    // A compile filled the table store.
    void tablesFilled();
    // Whether the "Trace on Run" check box holds the focus (a box not built yet holds none).
    bool traceBoxHasFocus() const;

private:
    Workbench& bench_;
    WindowServices& window_;
    QuickHelp* quickHelp_ = nullptr;
    AnalysisTabs* analysis_ = nullptr;
};

} // namespace skelmar::environment
