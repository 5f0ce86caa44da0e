#pragma once
// The Help menu: the built-in example groups of each language, or the groups found in the
// example folders instead, the two folder commands, the user guide and the About box; and the
// hidden developer menu that writes a program in the compact example format. It owns the
// examples-on-language-switch and examples-from-files options' items.

#include <QObject>

#include <string>

class QAction;
class QMenu;
class QMenuBar;

namespace skelmar::environment {

class WindowServices;
class Workbench;

class HelpMenu : public QObject {
    Q_OBJECT
public:
    HelpMenu(Workbench& bench, WindowServices& window, QObject* parent);

    // The Help menu and the hidden Test menu at the end of the menu bar; returns the user guide
    // item, enabled only while the machine is idle (F1 reaches a running program).
    QAction* build(QMenuBar* bar);
    QMenu* menu() const { return menu_; }

    // LoadExample: example k (1..40) of a language into the slot FindSlot chooses.
    void loadExample(int language, int k);
    void exportLibrary();       // "Save standard Help examples in file structure"
    void toggleHelpFromFiles(); // "Help menu to reflect file structure and examples"
    void rebuildFileMenu();     // RebuildFileMenu
    void saveOldExample();      // the hidden developer command that writes "example.txt"
    void showAbout();           // "&About Skelmar..."

private:
    void update();
    QAction* item(QMenu* menu, const char* name, const QString& caption, std::function<void()> slot);

    Workbench& bench_;
    WindowServices& window_;
    QMenu* menu_ = nullptr;
    QAction* fixed_ = nullptr; // the separator that begins the five fixed items
    QAction* examplesSwitch_ = nullptr;
    QAction* helpFromFiles_ = nullptr;
    QAction* exportLibrary_ = nullptr;
};

} // namespace skelmar::environment
