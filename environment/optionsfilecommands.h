#pragma once
// The Options menu's options-file items: the three load/save directory modes, loading and saving
// the settings, deleting the default file. What the file holds and how it is read is the core's
// (optionsfile.h); here are the dialogs and what the window shows after a file was read.

#include <QObject>
#include <QString>

class QActionGroup;
class QMenu;

namespace skelmar::environment {

class WindowServices;
class Workbench;

class OptionsFileCommands : public QObject {
    Q_OBJECT
public:
    OptionsFileCommands(Workbench& bench, WindowServices& window, QObject* parent);

    // The items at the end of the Options menu.
    void addMenuItems(QMenu* options);
    // The directory mode items ticked by the setting.
    void tickDirectoryMode();

    void loadOptions();
    void saveOptions();
    void deleteDefaultOptions();
    void setDirectoryMode(int mode);
    // Shows what a freshly read options file changed.
    void applySettings();
    // The default options file: the learner's own, or Default.sko in the home directory.
    QString defaultOptionsFile() const;

private:
    bool readOptions(const QString& path);

    Workbench& bench_;
    WindowServices& window_;
    QActionGroup* directoryGroup_ = nullptr;
};

} // namespace skelmar::environment
