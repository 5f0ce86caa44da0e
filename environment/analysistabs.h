#pragma once
// The analysis tabs: Usage, Comments, Syntax, Vars/Subs, PCode (with the trace) and Memory.
// Their grids read the workbench's table store, the machine's trace lines and the memory display
// directly. Grid placement follows the tab page's height: with h the page height above the
// smallest layout (the window at its minimum height), every grid grows with h as the layout
// rules below say, and the variables grid moves to the Memory tab while that tab shows it.

#include "gridmodels.h"
#include "gridprint.h"
#include "memorydisplay.h"

#include <QObject>
#include <QRect>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace skelmar::environment {

class Grid;
class Workbench;

// Where a tab's grids go, from h (the window height above its minimum, 0 at 724 pixels).
struct PCodeLayout {
    QRect pcode, trace; // trace empty when the trace display is off
};
PCodeLayout pcodeLayout(int h, int width, bool traceDisplay);
struct MemoryLayout {
    QRect stack, heap, variables; // empty when not shown
};
MemoryLayout memoryLayout(int h, int width, bool stack, bool heap, bool variables);
struct VarsSubsLayout {
    QRect variables, subroutinesLabel, subroutines;
};
VarsSubsLayout varsSubsLayout(int h, int width);
// The Usage, Comments and Syntax grids.
QRect singleGridLayout(int h, int width);

// The page height at which h is 0: every layout ends 604 + h pixels down the page.
constexpr int LayoutBaseHeight = 608;

// The pages are empty until one of them first shows, or until something asks for a grid or a
// control: building every grid is most of the window's start-up work, and most learners open
// none of these tabs. The models live from the start and follow every call; what the grids and
// controls would have been told meanwhile is kept and given to them when they are built.
class AnalysisTabs : public QObject {
    Q_OBJECT
public:
    AnalysisTabs(Workbench& bench, PrintContext printing, QWidget* parent);

    // Builds the grids and controls now, when they are not built yet.
    void build();
    bool built() const { return built_; }

    // The pages, in tab order, with their captions.
    QWidget* usagePage() const { return usagePage_; }
    QWidget* commentsPage() const { return commentsPage_; }
    QWidget* syntaxPage() const { return syntaxPage_; }
    QWidget* varsSubsPage() const { return varsSubsPage_; }
    QWidget* pcodePage() const { return pcodePage_; }
    QWidget* memoryPage() const { return memoryPage_; }

    // ShowTables: every grid from the last compile.
    void showTables();
    // The PCode grid from the listing of the display mode, in its font.
    void showPCode();
    void setPCodeMode(bool assembler, bool hex);
    // FillTrace: the trace grid from the stored trace lines.
    void fillTrace();
    void growTrace(); // the lines a running program traced since the last look
    // The trace grid's last heading; a run starting empties the grid.
    void traceHeading(const std::string& heading);
    // The memory display from the machine as it is now (the workbench keeps the grids).
    void refreshMemory();
    // While a run stands at a line: the variables grid shows each variable's value beside its
    // row (values[r] for row r) and the Vars/Subs tab the chain of open calls above it;
    // clearRunValues takes both away, leaving the stored table.
    void showRunValues(std::vector<QString> values, const QString& chain);
    void clearRunValues();

    // The trace display (the "Trace Display" check box) and its layout.
    bool traceDisplay() const { return traceDisplay_; }
    void setTraceDisplay(bool on);
    // Trace on run changed (menu, label, check box): the check box follows, switching it on
    // switches the trace display on too.
    void traceOnRunChanged();
    // The "Trace on Run" check box asks the window to toggle the setting.
    std::function<void()> toggleTraceOnRun;
    // Asks the window to show the PCode tab (trace on run was switched on while it was hidden).
    std::function<void()> showPCodeTab;

    bool hiddenMemory() const;
    void setHiddenMemory(bool on);
    // The memory check boxes follow ShowMemStack, ShowMemHeap and ShowMemVars.
    void applyMemorySettings();

    // Printing buttons within tables (PrintingButtons).
    void setPrintingButtons(bool shown);

    // The tab set's current page changed: the shared variables grid goes where it is shown.
    void currentPageChanged(QWidget* page);
    // Places every grid for the pages' present height.
    void relayout();

    // What the tests look at.
    Grid* usageGrid() const { return ready().usage_; }
    Grid* commentsGrid() const { return ready().comments_; }
    Grid* lexemesGrid() const { return ready().lexemes_; }
    Grid* variablesGrid() const { return ready().variables_; }
    VariablesModel* variablesModel() const { return variablesModel_; }
    QLabel* callChainLabel() const { return ready().chain_; }
    Grid* subroutinesGrid() const { return ready().subroutines_; }
    Grid* pcodeGrid() const { return ready().pcode_; }
    Grid* traceGrid() const { return ready().trace_; }
    Grid* stackGrid() const { return ready().stack_; }
    Grid* heapGrid() const { return ready().heap_; }
    QRadioButton* pcodeButton(bool assembler, bool hex) const;
    QCheckBox* traceDisplayBox() const { return ready().traceDisplayBox_; }
    QCheckBox* traceOnRunBox() const { return ready().traceOnRunBox_; }
    QCheckBox* memStackBox() const { return ready().memStack_; }
    QCheckBox* memHeapBox() const { return ready().memHeap_; }
    QCheckBox* memVarsBox() const { return ready().memVars_; }
    QCheckBox* hiddenMemoryBox() const { return ready().hiddenBox_; }
    QPushButton* currentStateButton() const { return ready().currentState_; }
    // Every grid with a printing button.
    std::vector<Grid*> grids() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The object with its grids and controls built.
    const AnalysisTabs& ready() const;
    QWidget* page(const QString& name);
    // What the pcode grid shows of showPCode's call: its font and its mode button.
    void showPCodeMode();
    void setVariablesColumnWidths();
    // Direct children of a page that shows by now are shown as a page's children are.
    void showBuiltChildren();
    Grid* grid(GridModel* model, const QString& name, int fixedColumns, QWidget* page);
    void buildPCodePage();
    void buildMemoryPage();
    void placeVariables();
    void layOutPCode();
    void layOutMemory();
    void layOutVarsSubs();
    int pageH(const QWidget* page) const;
    void print(Grid* grid, const QString& title);

    Workbench& bench_;
    PrintContext printing_;
    QWidget* parent_;

    QWidget* usagePage_ = nullptr;
    QWidget* commentsPage_ = nullptr;
    QWidget* syntaxPage_ = nullptr;
    QWidget* varsSubsPage_ = nullptr;
    QWidget* pcodePage_ = nullptr;
    QWidget* memoryPage_ = nullptr;

    StoreTableModel* usageModel_ = nullptr;
    StoreTableModel* commentsModel_ = nullptr;
    StoreTableModel* lexemesModel_ = nullptr;
    VariablesModel* variablesModel_ = nullptr;
    StoreTableModel* subroutinesModel_ = nullptr;
    StoreTableModel* pcodeModel_ = nullptr;
    TraceModel* traceModel_ = nullptr;
    MemoryModel* stackModel_ = nullptr;
    MemoryModel* heapModel_ = nullptr;

    Grid* usage_ = nullptr;
    Grid* comments_ = nullptr;
    Grid* lexemes_ = nullptr;
    Grid* variables_ = nullptr;
    Grid* subroutines_ = nullptr;
    Grid* pcode_ = nullptr;
    Grid* trace_ = nullptr;
    Grid* stack_ = nullptr;
    Grid* heap_ = nullptr;
    QLabel* subroutinesLabel_ = nullptr;
    QLabel* chain_ = nullptr;

    QWidget* pcodeControls_ = nullptr;
    std::array<QRadioButton*, 4> modeButtons_{}; // decimal machine, decimal assembler, hex machine, hex assembler
    QCheckBox* traceDisplayBox_ = nullptr;
    QCheckBox* traceOnRunBox_ = nullptr;
    QWidget* memoryControls_ = nullptr;
    QCheckBox* memStack_ = nullptr;
    QCheckBox* memHeap_ = nullptr;
    QCheckBox* memVars_ = nullptr;
    QCheckBox* hiddenBox_ = nullptr;
    QPushButton* currentState_ = nullptr;

    bool built_ = false;
    // Kept for the grids and controls until they are built.
    bool shownAssembler_ = false, shownHex_ = false; // the PCode mode of the last showPCode
    QString chainText_;
    bool chainShown_ = false;
    bool hiddenBoxChecked_ = false;
    std::array<bool, 3> memoryBoxes_{}; // stack, heap, variables, as applyMemorySettings set them
    bool traceOnRunBoxChecked_ = false;

    bool traceDisplay_ = false;
    bool printingButtons_ = false;
    bool settingBoxes_ = false;
    bool variablesOnMemory_ = false;
    QWidget* currentPage_ = nullptr;
};

} // namespace skelmar::environment
