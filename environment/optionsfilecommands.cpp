/*
 * Turns the options-file menu items into changes of the bench's settings and of what the window
 * shows. Loading and saving both end in the same step: the chosen file is read into the settings,
 * the view state is applied, and the canvas is reset if its start size changed. A cancelled dialog
 * or a failed write stops before that step. The settings belong to the bench and the dialogs and
 * messages go through the window, so little is kept here beyond the group of directory items.
 */
#include "optionsfilecommands.h"

#include "confirmdialog.h"
#include "files.h"
#include "optionsfile.h"
#include "settingspaths.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace skelmar::environment {

namespace {

// One character per byte, so byte 0xE9 becomes é; the explicit size keeps text after a zero byte.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
// Paths go through Qt's file-name encoding in both directions, not through latin1(), so that a
// name with other characters still finds its file.
QString qpath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The options dialogs start where the default file lives (created, so that saving can go there).
std::string optionsDirectoryOf(const std::string& defaultFile)
{
    makeFolderFor(defaultFile);
    return directoryOf(defaultFile);
}

} // namespace

OptionsFileCommands::OptionsFileCommands(Workbench& bench, WindowServices& window, QObject* parent)
    : QObject(parent), bench_(bench), window_(window)
{
}

void OptionsFileCommands::addMenuItems(QMenu* options)
{
    // Connected to triggered, which setChecked() does not emit, so ticking an item from the
    // settings never runs its command.
    auto item = [this, options](const std::string& name, const QString& caption, std::function<void()> slot) {
        QAction* a = options->addAction(caption);
        a->setObjectName(QString::fromStdString(name));
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    options->addSeparator();
    // An action group is exclusive by default: checking one mode unchecks the one before.
    directoryGroup_ = new QActionGroup(this);
    static const char* const modes[] = {"Independent", "Linked", "Flexible"};
    // The position in the list is the stored mode: 0 Independent, 1 Linked, 2 Flexible.
    // tickDirectoryMode() relies on the same order.
    for (int m = 0; m < 3; ++m) {
        QAction* a = item(std::string("directories") + modes[m],
                          QStringLiteral("%1 load/save directory handling").arg(QLatin1String(modes[m])),
                          [this, m] { setDirectoryMode(m); });
        a->setCheckable(true);
        a->setChecked(bench_.settings.directories == m);
        directoryGroup_->addAction(a);
    }
    options->addSeparator();
    item("loadOptions", QStringLiteral("&Load and apply settings from options file"), [this] { loadOptions(); });
    item("saveOptions", QStringLiteral("&Save current settings to options file"), [this] { saveOptions(); });
    item("deleteDefault", QStringLiteral("&Delete default file (i.e. start with built-in defaults)"),
         [this] { deleteDefaultOptions(); });
}

void OptionsFileCommands::tickDirectoryMode()
{
    const QList<QAction*> modes = directoryGroup_->actions();
    for (int m = 0; m < modes.size(); ++m)
        modes[m]->setChecked(m == bench_.settings.directories);
}

QString OptionsFileCommands::defaultOptionsFile() const
{
    // The name is appended directly, so homeDir has to end with a separator.
    return qpath(bench_.optionsFile.empty() ? bench_.homeDir + "Default.sko" : bench_.optionsFile);
}

bool OptionsFileCommands::readOptions(const QString& path)
{
    std::string error;
    // Taken before the read, which overwrites the settings and with them the old size to compare
    // with.
    const int startCanvas = bench_.settings.startCanv;
    if (!readOptionsFile(bytes(path), bench_.settings, error)) {
        window_.showMessageBox(latin1(error));
        return false;
    }
    applySettings();
    // Another start size gives the canvas its new axes at once, not at the next run.
    if (bench_.settings.startCanv != startCanvas && window_.idle()) {
        bench_.machine.resetCanvas(bench_.settings.blankCanvas);
        window_.flushHost();
    }
    return true;
}

void OptionsFileCommands::loadOptions()
{
    if (!window_.idle())
        return;
    // An empty result means the dialog was cancelled, and the settings stay as they are.
    const std::optional<QString> path =
        window_.fileDialog(FileKind::LoadOptions, optionsDirectoryOf(bytes(defaultOptionsFile())), "Default.sko");
    if (path)
        readOptions(*path);
}

void OptionsFileCommands::saveOptions()
{
    if (!window_.idle())
        return;
    const std::optional<QString> path =
        window_.fileDialog(FileKind::SaveOptions, optionsDirectoryOf(bytes(defaultOptionsFile())), "Default.sko");
    if (!path)
        return;
    std::string error;
    if (!writeOptionsFile(bytes(*path), bench_.settings, error)) {
        window_.showMessageBox(latin1(error));
        return;
    }
    // Read back at once, so the window shows exactly what the file will give next time.
    readOptions(*path);
}

void OptionsFileCommands::deleteDefaultOptions()
{
    const QString path = defaultOptionsFile();
    // With no file there is nothing to lose, so no question is asked.
    if (!QFileInfo::exists(path))
        return;
    ConfirmDialog d(QStringLiteral("Are You Sure?"),
                    QStringLiteral("Your current default file will be lost, and the system will start with the built-in "
                                   "defaults next time.  Is this what you want?"),
                    window_.windowWidget());
    if (window_.runDialog(d) != QDialog::Accepted)
        return;
    // Only the file goes; the settings in memory stay in force for this session.
    QFile file(path);
    if (!file.remove())
        window_.showMessageBox(latin1(bytes(path) + ": " + file.errorString().toStdString()));
}

void OptionsFileCommands::setDirectoryMode(int mode)
{
    // The bench takes the mode first, so the menus are updated from the new value.
    bench_.setDirectoryMode(mode);
    window_.updateMenus();
}

void OptionsFileCommands::applySettings() { window_.applyViewState(); }

} // namespace skelmar::environment
