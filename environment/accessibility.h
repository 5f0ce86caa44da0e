#pragma once
// What a screen reader hears and where the keyboard goes: the accessible names and descriptions
// of the main window's own controls, the order the Tab key walks them in, and the descriptions
// that follow the run (where the turtle is, the status fields' values). The parts of the window
// built elsewhere (grids, Quick Help, the stepping controls, the dialogs) name their controls
// where they make them.

#include <QString>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace skelmar::environment {

class CanvasForm;
class CanvasPanel;
class ErrorBox;
class TabsForm;
class WindowServices;
class Workbench;

// The window's own controls this part names.
struct NamedControls {
    QTabWidget* editorTabs = nullptr;
    ErrorBox* errorBox = nullptr;
    QPlainTextEdit* console = nullptr;
    QPlainTextEdit* output = nullptr;
    QCheckBox* wordwrap = nullptr;
    QTabWidget* areaTabs = nullptr;
    CanvasPanel* canvasPanel = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* pauseButton = nullptr;
    QPushButton* continueButton = nullptr;
    QLineEdit* keySink = nullptr;
    std::array<QLabel*, 5> status{};
    std::array<QLabel*, 5> statusCaptions{};
    QLabel* programLabel = nullptr;
    QLabel* languageLabel = nullptr;
    QMenuBar* menuBar = nullptr;
    CanvasForm* canvasForm = nullptr;
    TabsForm* tabsForm = nullptr;
};

class Accessibility {
public:
    Accessibility(const Workbench& bench, WindowServices& window, NamedControls controls);

    // The names and descriptions a screen reader reads, and the focus order.
    void nameControls();
    // An editor is named by its slot and program name; called whenever either may have changed.
    void nameEditor(int slot);
    // The canvas's description and the status fields' values, as the window shows them.
    void describeTurtle(int x, int y, int direction);
    void describeStatus(int i, const QString& value);

private:
    const Workbench& bench_;
    WindowServices& window_;
    NamedControls c_;
};

} // namespace skelmar::environment
