#pragma once
// The Language menu and the window's language: the menu's four dialects (and the "| " after
// the menu), SetLanguage, which sets the language of the window, its editors and its help, and
// what choosing another language does to the current program (an empty slot takes it; a
// skeleton or an example changes with it when the examples follow the language switch).

#include <QObject>

#include <array>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;

namespace skelmar::environment {

class GlassBox;
class HelpMenu;
class WindowServices;
class Workbench;

class LanguageMenu : public QObject {
    Q_OBJECT
public:
    // `label` shows the current language beside the program's name.
    LanguageMenu(Workbench& bench, WindowServices& window, GlassBox& glass, HelpMenu& help, QLabel* label,
                 QObject* parent);

    // Adds the menu and the bar after it to `bar`; the items enabled only while the machine is idle.
    std::vector<QAction*> build(QMenuBar* bar);

    // SetLanguage: the language of the window, its editors and its help.
    void setLanguage(int language);
    // The Language menu's items.
    void chooseLanguage(int language);
    // The menu and its bar shown or hidden (the View menu's power setting).
    void setShown(bool shown);

private:
    Workbench& bench_;
    WindowServices& window_;
    GlassBox& glass_;
    HelpMenu& help_;
    QLabel* label_;
    QMenu* menu_ = nullptr;
    QAction* bar_ = nullptr; // the "| " item after the menu
    QActionGroup* group_ = nullptr;
    std::array<QAction*, 5> items_{}; // 1..4
};

} // namespace skelmar::environment
