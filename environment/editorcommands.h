#pragma once
// What the window adds to its editors and canvas beyond the fixed menus: the Edit menu's find
// and replace items (the bar under the program tabs), File > "Open recent" with the last ten
// programs, the values of a paused run under the mouse pointer in the editor, and the View
// menu's turtle and canvas zoom items. None of it touches the machine's bitmap.

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QTabWidget;

namespace skelmar::environment {

class CanvasForm;
class CanvasPanel;
class FindBar;
class OptionsFileCommands;
class WindowServices;
class Workbench;

class EditorCommands : public QObject {
    Q_OBJECT
public:
    // The menus it adds to, the find bar, the canvas whose turtle and zoom it sets, the program
    // tabs the find bar follows, and the options file the recent programs are kept beside.
    struct Parts {
        QMenu* editMenu = nullptr;
        QMenu* fileMenu = nullptr;
        QMenu* viewMenu = nullptr;
        FindBar* bar = nullptr;
        CanvasPanel* canvasPanel = nullptr;
        CanvasForm* canvasForm = nullptr;
        QTabWidget* editorTabs = nullptr;
        const OptionsFileCommands* options = nullptr;
    };
    EditorCommands(Workbench& bench, WindowServices& window, const Parts& parts, QObject* parent);

    // ---- recent programs: the newest first, at most RecentCount, each once
    static constexpr int RecentCount = 10;
    const QStringList& recentPrograms();
    // A program opened or saved under a new name goes to the top of the list, which is written
    // at once (the next start finds it).
    void remember(const QString& path);
    // Opens a program of the list as "&Open program" would after its dialog; a program that is
    // no longer there leaves the list with a message.
    void openRecent(const QString& path);
    // The file the list is kept in: "Recent programs.txt" beside the learner's options file
    // (not in it: the options file is written only when the learner saves options, and its
    // reader takes any line naming a setting's key as that setting); the tests set their own.
    void setRecentStore(const QString& file);
    QString recentStore() const;
    QMenu* recentMenu() const { return recentMenu_; }

    // ---- the turtle drawn over the canvas: on in the simple menu mode until the learner says
    void setTurtleShown(bool shown);
    bool turtleShown() const;
    // The View menu's item follows the menu mode unless the learner chose.
    void menuModeChanged();

    // What the mouse pointer shows over `word` in the editor of `slot`: "name = value" as the
    // Variables grid shows it, while the slot's program is paused; empty otherwise.
    QString hoverValue(int slot, const QString& word) const;

private:
    void readRecent();
    void writeRecent();
    void fillRecentMenu();
    Workbench& bench_;
    WindowServices& window_;
    FindBar* bar_;
    CanvasPanel* canvasPanel_;
    const OptionsFileCommands& options_;
    QStringList recent_;
    QString store_;
    bool read_ = false;
    QMenu* recentMenu_ = nullptr;
    QAction* turtleAction_ = nullptr;
    bool turtleChosen_ = false;
};

} // namespace skelmar::environment
