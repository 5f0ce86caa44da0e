#pragma once
// The main window: eight program tabs and the hidden scratch slot, the RUN button with pause and
// continue, the status labels, the one-line error box, and the tab area with the canvas and
// console and the output pane. It owns the Workbench; commands check the machine state first,
// because the interpreter runs inside them and they run re-entrantly while it does.

#include "files.h"
#include "viewpolicy.h"
#include "windowhost.h"
#include "windowservices.h"
#include "workbench.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QAction;
class QActionGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace skelmar::environment {

class Accessibility;
class AnalysisTabs;
class CanvasForm;
class CanvasPanel;
class EditorCommands;
class ErrorBox;
class FileCommands;
class FindBar;
class FormatCommands;
class GlassBox;
class HelpMenu;
class LanguageMenu;
class OptionsFileCommands;
class PrintCommands;
class ProgramSlots;
class RunControl;
class RunWatch;
class TravelWatch;
class QuickHelp;
class SourceEditor;
class TabSet;
class TabsForm;

class MainWindow : public QMainWindow, public WorkbenchUi, public WindowServices, public HostWindow {
    Q_OBJECT
public:
    // `fileArgument` is the first command-line argument (empty when none).
    explicit MainWindow(const QString& fileArgument = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    Workbench& bench() override { return bench_; }
    WindowHost& host() { return host_; }

    // ---- commands
    bool compile(bool force, bool allowPCodeSave, bool reportErrors) override;
    bool findSlot(bool reuseNearlyEmpty) override;
    void afterLoad() override;
    void setLanguage(int language) override; // SetLanguage
    void setStartCanvas(int size);
    void blankCanvas();
    void toggleTraceOnRun() override;
    void runOptions();
    bool closeProgram() override;
    // SkeletonProgram's filling of a slot: the current language's skeleton and its file names.
    void putSkeleton(int slot) override;
    // The steps of the first activation: options, natives, view state, canvas, command-line file.
    void firstActivation();
    void grabForReview();

    // ---- files (File menu, and the Compile menu's PCode file)
    FileCommands* files() const { return files_; }
    bool openFile(const QString& path, bool fromExampleFolder = false) override;
    // The file named on the command line: a program opened into a slot, or a compiled PCode
    // file loaded ready to run; a message when it cannot be.
    void openArgument();

    // The Options menu's options-file items.
    OptionsFileCommands* optionsFile() const { return optionsFile_; }
    // The File menu's printing of the program, the output and the console.
    PrintCommands* printing() const { return printing_; }
    // The program tabs, the discard question, and the Edit menu's store and restore copy.
    ProgramSlots* programs() const { return programs_; }
    // The tab set's pages and the Tabs menu.
    TabSet* tabSet() const { return tabSet_; }
    // The Language menu and the window's language.
    LanguageMenu* languages() const { return languages_; }
    // RUN, Pause and Continue, and the Run menu's items for them.
    RunControl* runControl() const { return runControl_; }

    // ---- the View menu and the view state (viewstate.cpp)
    void setIntegratedCanvas(bool integrated); // "&Integrated canvas" / "&Detached resizable canvas"
    void setNarrowEditor(bool narrow);         // "&Narrow editor..." / "&Wide editor..."
    void middleOfScreen();                     // "(&Middle of screen, integrated canvas)"
    void largeCanvas();                        // "(&Large detached canvas - up to 1000x1000 pixels)"
    void chooseFont(FontTarget target);        // "Select/restore font for ..."
    void toggleTabsAtTop();
    void toggleLanguageMenu();
    void togglePowerMenu();
    void disablePower();
    void showTab(AreaTab tab) override; // sets the tab's flag (trace on run shows the PCode tab)
    // Everything the settings say about the view, in its fixed order; at start-up and after an
    // options file was read.
    void applyViewState() override;
    void applyCanvasLayout(bool activateCanvasTab);
    void applyPowerPolicy(bool userSwitched);
    // Shows, hides and enables the menu items by the rules of the current state.
    void applyMenuRules() override;
    // The window's outer height is at least MinimumHeight, and the window stays on its screen.
    static constexpr int MinimumHeight = 724;
    void fitToScreen();
    // A window of the system made to fit the available area of its screen and moved inside it.
    void placeInsideScreen(QWidget* window);
    // The page of a tab of the tab set. The tabs of other parts of the window (quick help, the
    // analysis grids) replace their placeholder page here; caption and visibility stay managed.
    QWidget* areaPage(AreaTab tab) const override;
    void setAreaPage(AreaTab tab, QWidget* page) override;

    // What a screen reader reads of the window's own controls.
    Accessibility& accessibility() const override { return *accessibility_; }

    // ---- what the tests look at
    SourceEditor* editor(int slot) const override { return editors_[static_cast<size_t>(slot)]; }
    QTabWidget* editorTabs() const { return editorTabs_; }
    QTabWidget* areaTabs() const { return areaTabs_; }
    QPushButton* runButtonWidget() const { return runButton_; }
    QPushButton* pauseButtonWidget() const { return pauseButton_; }
    QPushButton* continueButtonWidget() const { return continueButton_; }
    QLabel* programLabel() const { return programLabel_; }
    QLabel* languageLabel() const { return languageLabel_; }
    QLabel* runningLabel() const { return runningLabel_; }
    QLabel* runNote() const { return runNote_; }
    QLabel* traceOnLabel() const { return traceOnLabel_; }
    ErrorBox* errorBox() const { return errorBox_; }
    QPlainTextEdit* console() const override { return console_; }
    QWidget* consoleCaret() const { return consoleCaret_; }
    QPlainTextEdit* watchStrip() const { return watchStrip_; }
    // The strip under the canvas with the values of a paused run, kept after the run until the
    // next compile.
    void showWatchValues(const QString& where, const QString& values) override;
    void clearWatchValues() override;
    QPlainTextEdit* output() const override { return output_; }
    CanvasPanel* canvasPanel() const override { return canvasPanel_; }
    QLabel* statusLabel(int i) const override { return status_[static_cast<size_t>(i)]; }
    QLabel* statusCaption(int i) const { return statusCaptions_[static_cast<size_t>(i)]; }
    QAction* action(const QString& objectName) const override;
    CanvasForm* canvasForm() const { return canvasForm_; }
    TabsForm* tabsForm() const { return tabsForm_; }
    QWidget* tabPanel() const { return tabPanel_; }
    // What the window shows under its menu bar, inside the area that scrolls on a small screen.
    QWidget* content() const { return content_; }
    QPushButton* restoreCanvasButton() const { return restoreCanvas_; }
    QMenu* menu(const QString& objectName) const;
    RunWatch* runWatch() const { return runWatch_; }
    // The find bar, recent programs, values under the pointer, the turtle and the canvas zoom.
    FindBar* findBar() const { return findBar_; }
    EditorCommands* editorCommands() const { return editorCommands_; }
    TravelWatch* travelWatch() const { return travelWatch_; }
    // The analysis tabs and the Quick Help tabs, on their pages of the tab set.
    AnalysisTabs* analysis() const override;
    QuickHelp* quickHelp() const;
    GlassBox* glassBox() const { return glassBox_; }
    FormatCommands* formatCommands() const { return formatting_; }
    HelpMenu* help() const { return help_; }

    // Every modal dialog and message box is shown through this; tests put their own here to
    // read a dialog and answer it. Returns the dialog's result code.
    std::function<int(QDialog&)> runModal;

    // ---- from the host
    void showMachineState(int state) override;
    void showRuntimeError(int location, const std::string& text) override;
    void showMessageBox(const QString& text) override;
    void showOutputTab(bool bringToFront) override;
    void showCanvasTab() override;

    // ---- WorkbenchUi
    void showErrorDialog(const compiler::ErrorDialog& dialog) override;
    void showMessage(const std::string& text) override;
    bool choosePCodeFile(const Tprog& slot, std::string& path) override;
    void tablesFilled() override;

    // ---- WindowServices
    QWidget* windowWidget() override { return this; }
    int runDialog(QDialog& dialog) override { return dialogResult(dialog); }
    void tickBySetting(QAction* item, bool machine::Settings::*flag) override { toggles_.emplace_back(item, flag); }
    ViewHooks& viewHooks() override { return viewHooks_; }
    void flushHost() override { host_.flush(); }
    void applyPendingText() override { host_.applyText(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWidgets();
    void buildMenus();
    void buildFileMenu(QMenu* file);
    void buildViewWidgets();
    void buildViewMenu(QMenu* view);
    void updateViewMenu();
    void applyFont(FontTarget target);
    void applyTabPosition();
    void applyLanguageMenu();
    void switchProgramTab(int step); // Ctrl+PgDown (+1) and Ctrl+PgUp (-1)
    // Ctrl+Tab and Ctrl+Shift+Tab inside the editors: the same walk over the slots in use.
    bool walksProgramTabs(QObject* watched, const QKeyEvent* event);
    // After a compile: a successful one clears the error box.
    void compiled(bool ok) override;
    // Whether the window of a widget is one whose keys go to a running program.
    bool routesKeys(const QWidget* w) const;
    // The menu items by object name, for the rules that run each time a menu opens or the
    // machine changes state; indexed once the menus are built.
    void indexActions();
    QAction* named(const char* name) const;
    // The file dialog of a kind, starting in `dir` with `name`; the chosen path, or nothing.
    std::optional<QString> fileDialog(FileKind kind, const std::string& dir, const std::string& name) override;
    QAction* addAction(QMenu* menu, const char* name, const QString& caption, const QString& shortcut,
                       std::function<void()> slot);
    QAction* addToggle(QMenu* menu, const char* name, const QString& caption, bool machine::Settings::*flag);
    void updateMenus() override;
    void updateTabCaption(int slot) override;
    void updateTraceLabel() override;
    void updateLoadingTicks();
    void setProgramLabel(const std::string& name) override;
    void routeKey(QKeyEvent* event);
    QLabel* runNote_ = nullptr;
    QWidget* consoleCaret_ = nullptr; // the caret drawn at the console's end while a line is read
    QPlainTextEdit* watchStrip_ = nullptr;
    bool inSourceEditor(QObject* watched) const;
    // Whether the keys are one of the File menu's shortcuts that text boxes also use (Ctrl+Insert
    // copies, Ctrl+Delete deletes a word): in this window the menu has them.
    bool claimsShortcut(QObject* watched, const QKeyEvent* event) const;
    bool idle() const override;
    std::string editorText(int slot) const override;
    void setEditorText(int slot, const std::string& text) override;
    void setLoading(bool machine::Settings::*flag, bool on);
    int dialogResult(QDialog& dialog);

    WindowHost host_; // before bench_: the machine keeps a reference to it
    Workbench bench_;
    QString fileArgument_;
    bool fileNamed_ = false;
    int startLanguage_ = 1;
    bool activated_ = false;
    bool closing_ = false;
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
    ErrorBox* errorBox_ = nullptr;
    QLineEdit* keySink_ = nullptr; // the invisible edit box that holds the focus during a run
    std::array<QLabel*, 5> status_{};
    std::array<QLabel*, 5> statusCaptions_{};
    QWidget* content_ = nullptr;
    QWidget* tabPanel_ = nullptr;   // the tab set's panel: beside the editor or in the tabs window
    QWidget* canvasHome_ = nullptr; // the Canvas tab's canvas panel and its restore button
    QPushButton* restoreCanvas_ = nullptr;
    CanvasForm* canvasForm_ = nullptr;
    TabsForm* tabsForm_ = nullptr;
    TabSet* tabSet_ = nullptr;
    std::unordered_map<std::string, QAction*> actionIndex_;
    QHBoxLayout* watchButtons_ = nullptr; // the stepping buttons beside RUN
    RunWatch* runWatch_ = nullptr;
    FindBar* findBar_ = nullptr;
    EditorCommands* editorCommands_ = nullptr;
    TravelWatch* travelWatch_ = nullptr;
    GlassBox* glassBox_ = nullptr;
    FormatCommands* formatting_ = nullptr;
    HelpMenu* help_ = nullptr;
    OptionsFileCommands* optionsFile_ = nullptr;
    PrintCommands* printing_ = nullptr;
    RunControl* runControl_ = nullptr;
    FileCommands* files_ = nullptr;
    LanguageMenu* languages_ = nullptr;
    ProgramSlots* programs_ = nullptr;
    std::unique_ptr<Accessibility> accessibility_;
    ViewHooks viewHooks_; // what the parts of the view that live elsewhere do as the view state is applied

    QMenu* editMenu_ = nullptr;
    QMenu* runMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* compileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* tabsMenu_ = nullptr;
    QActionGroup* canvasGroup_ = nullptr;
    QAction* traceAction_ = nullptr;
    QAction* autoCompile_ = nullptr;
    QAction* autoRun_ = nullptr;
    QAction* autoFormat_ = nullptr;
    QAction* autoPCode_ = nullptr;
    std::vector<QAction*> idleOnly_; // enabled only while the machine is idle
    std::vector<QAction*> fileShortcuts_; // the File menu's items with shortcuts
    std::vector<std::pair<QAction*, bool machine::Settings::*>> toggles_; // ticked by their setting
};

} // namespace skelmar::environment
