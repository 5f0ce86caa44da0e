#pragma once
// The main window: eight program tabs and the hidden scratch slot, the RUN button with pause and
// continue, the status labels, the one-line error box, and the tab area with the canvas and
// console and the output pane. It owns the Workbench; commands check the machine state first,
// because the interpreter runs inside them and they run re-entrantly while it does.

#include "files.h"
#include "windowhost.h"
#include "workbench.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace skelmar::environment {

class AnalysisTabs;
class CanvasPanel;
class QuickHelp;
class SourceEditor;
class TabSet;

class MainWindow : public QMainWindow, public WorkbenchUi {
    Q_OBJECT
public:
    // `fileArgument` is the first command-line argument (empty when none).
    explicit MainWindow(const QString& fileArgument = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    Workbench& bench() { return bench_; }
    WindowHost& host() { return host_; }

    // ---- commands
    bool compile(bool force, bool allowPCodeSave, bool reportErrors);
    void runProgram();      // Run(): compile when needed, then start the machine
    void runButton();       // the RUN/HALT button
    void requestHalt();
    void togglePause();     // "&Pause program"
    void pauseButton();
    void continueButton();
    bool findSlot(bool reuseNearlyEmpty);
    void afterLoad();
    void setLanguage(int language); // SetLanguage
    void chooseLanguage(int language); // the Language menu items
    void storeCopy();
    void restoreCopy();
    void setStartCanvas(int size);
    void blankCanvas();
    void toggleTraceOnRun();
    void runOptions();
    bool closeProgram();
    // The discard question about a slot; true when the program may be discarded.
    bool discardQuestion(int slot);
    // SkeletonProgram's filling of a slot: the current language's skeleton and its file names.
    void putSkeleton(int slot);
    // The steps of the first activation: options, natives, view state, canvas, command-line file.
    void firstActivation();

    // ---- files (File menu, and the Compile menu's PCode file)
    void newProgram();
    void skeletonProgram();
    void openProgram();
    // Loads a file into the current slot; an example folder's file keeps no file names, so that
    // a later save asks for one. False when nothing was loaded.
    bool openFile(const QString& path, bool fromExampleFolder = false);
    bool saveProgram();
    bool saveProgramAs();
    void exportProgram();
    void savePCode();
    void savePicture();
    void copyCanvas();
    void printProgram();
    void printOutput();
    void printConsole();

    // ---- the options file (Options menu)
    void loadOptions();
    void saveOptions();
    void deleteDefaultOptions();
    void setDirectoryMode(int mode);
    // Shows what a freshly read options file changed.
    void applySettings();
    QString defaultOptionsFile() const;

    // ---- what the tests look at
    SourceEditor* editor(int slot) const { return editors_[static_cast<size_t>(slot)]; }
    QTabWidget* editorTabs() const { return editorTabs_; }
    QTabWidget* areaTabs() const { return areaTabs_; }
    QPushButton* runButtonWidget() const { return runButton_; }
    QPushButton* pauseButtonWidget() const { return pauseButton_; }
    QPushButton* continueButtonWidget() const { return continueButton_; }
    QLabel* programLabel() const { return programLabel_; }
    QLabel* languageLabel() const { return languageLabel_; }
    QLabel* runningLabel() const { return runningLabel_; }
    QLabel* traceOnLabel() const { return traceOnLabel_; }
    QLineEdit* errorBox() const { return errorBox_; }
    QPlainTextEdit* console() const { return console_; }
    QPlainTextEdit* output() const { return output_; }
    CanvasPanel* canvasPanel() const { return canvasPanel_; }
    QLabel* statusLabel(int i) const { return status_[static_cast<size_t>(i)]; }
    QAction* action(const QString& objectName) const;
    // The analysis tabs, the Quick Help tabs and the tab set's visibility and Tabs menu.
    AnalysisTabs* analysis() const { return analysis_; }
    QuickHelp* quickHelp() const { return quickHelp_; }
    TabSet* tabSet() const { return tabSet_; }
    // The tabs, the printing buttons and the analysis tabs' controls from the settings.
    void applyGlassBox();

    // Every modal dialog and message box is shown through this; tests put their own here to
    // read a dialog and answer it. Returns the dialog's result code.
    std::function<int(QDialog&)> runModal;

    // ---- from the host
    void showMachineState(int state);
    void showRuntimeError(int location, const std::string& text);
    void showMessageBox(const QString& text);
    void showOutputTab(bool bringToFront);
    void showCanvasTab();

    // ---- WorkbenchUi
    void showErrorDialog(const compiler::ErrorDialog& dialog) override;
    void showMessage(const std::string& text) override;
    bool choosePCodeFile(const Tprog& slot, std::string& path) override;
    void tablesFilled() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();
    void buildMenus();
    void buildFileMenu(QMenu* file);
    void buildOptionsFileItems(QMenu* options);
    // The analysis and Quick Help tabs (glassbox.cpp).
    void buildGlassBox();
    void buildTabsMenu(QMenu* tabs);
    void buildTablePrintingItems(QMenu* file);
    // The file dialog of a kind, starting in `dir` with `name`; the chosen path, or nothing.
    std::optional<QString> fileDialog(FileKind kind, const std::string& dir, const std::string& name);
    bool writeSource(int slot, const std::string& path, bool renaming);
    bool readOptions(const QString& path);
    void printPane(QPlainTextEdit* pane, const QString& title);
    QAction* addAction(QMenu* menu, const char* name, const QString& caption, const QString& shortcut,
                       std::function<void()> slot);
    QAction* addToggle(QMenu* menu, const char* name, const QString& caption, bool machine::Settings::*flag);
    void updateMenus();
    void updateTabCaption(int slot);
    void updateTraceLabel();
    void updateLoadingTicks();
    void setProgramLabel(const std::string& name);
    void makeCurrent(int slot);
    void tabActivated(int index);
    void routeKey(QKeyEvent* event);
    // Compiles when needed and starts the machine; the caller has checked the state.
    void startRun();
    bool inSourceEditor(QObject* watched) const;
    // Whether the keys are one of the File menu's shortcuts that text boxes also use (Ctrl+Insert
    // copies, Ctrl+Delete deletes a word): in this window the menu has them.
    bool claimsShortcut(QObject* watched, const QKeyEvent* event) const;
    bool idle() const;
    std::string editorText(int slot) const;
    void setEditorText(int slot, const std::string& text);
    void setLoading(bool machine::Settings::*flag, bool on);
    int dialogResult(QDialog& dialog);

    WindowHost host_; // before bench_: the machine keeps a reference to it
    Workbench bench_;
    QString fileArgument_;
    bool fileNamed_ = false;
    int startLanguage_ = 1;
    bool activated_ = false;
    bool closing_ = false;
    bool switchingTabs_ = false;
    bool applyingTrace_ = false;

    std::array<SourceEditor*, SlotCount> editors_{};
    QTabWidget* editorTabs_ = nullptr;
    QTabWidget* areaTabs_ = nullptr;
    QWidget* canvasTab_ = nullptr;
    QWidget* outputTab_ = nullptr;
    CanvasPanel* canvasPanel_ = nullptr;
    QPlainTextEdit* console_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QCheckBox* wordwrap_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QLabel* programLabel_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QLabel* runningLabel_ = nullptr;
    QLabel* traceOnLabel_ = nullptr;
    QLineEdit* errorBox_ = nullptr;
    QLineEdit* keySink_ = nullptr; // the invisible edit box that holds the focus during a run
    std::array<QLabel*, 5> status_{};
    AnalysisTabs* analysis_ = nullptr;
    QuickHelp* quickHelp_ = nullptr;
    TabSet* tabSet_ = nullptr;

    QMenu* editMenu_ = nullptr;
    QMenu* runMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    std::array<QAction*, 5> languageActions_{}; // 1..4
    QActionGroup* languageGroup_ = nullptr;
    QActionGroup* canvasGroup_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* traceAction_ = nullptr;
    QAction* autoCompile_ = nullptr;
    QAction* autoRun_ = nullptr;
    QAction* autoFormat_ = nullptr;
    QAction* autoPCode_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* deleteDefault_ = nullptr;
    QActionGroup* directoryGroup_ = nullptr;
    std::vector<QAction*> idleOnly_; // enabled only while the machine is idle
    std::vector<QAction*> fileShortcuts_; // the File menu's items with shortcuts
    std::vector<std::pair<QAction*, bool machine::Settings::*>> toggles_; // ticked by their setting
};

} // namespace skelmar::environment
