// The main window's File menu, the Compile menu's PCode file and the Options menu's options-file
// items. What they do to a slot's fields and what they write is decided in the Workbench and the
// core's file code; here are the dialogs and the editor.

#include "filecommands.h"

#include "editorcommands.h"
#include "windowservices.h"
#include "workbench.h"

#include "canvas.h"
#include "canvasview.h"
#include "confirmdialog.h"
#include "exportdialog.h"
#include "files.h"
#include "settingspaths.h"
#include "languages.h"
#include "taskcheck.h"
#include "optionsfile.h"
#include "pcodefile.h"
#include "sourceeditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace skelmar::environment {

namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
// qpath and bytes are each other's counterpart: paths cross between Qt and the core in the
// system's file-name encoding, not as Latin-1, so that names with other characters still reach the
// right file.
QString qpath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Where a dialog starts: its directory without the trailing separator.
QString dialogDirectory(const std::string& dir)
{
    QString d = qpath(dir);
    // The size test keeps a root directory: "/home/a/" becomes "/home/a", but "/" stays "/".
    while (d.size() > 1 && (d.endsWith(QLatin1Char('/')) || d.endsWith(QLatin1Char('\\'))))
        d.chop(1);
    return d;
}


} // namespace

// ---- menus ------------------------------------------------------------------------------

FileCommands::FileCommands(Workbench& bench, WindowServices& window, QObject* parent)
    : QObject(parent), bench_(bench), window_(window)
{
}

// Returns the three items that put another program into a slot (new, skeleton, open), so that the
// caller can treat them as a group. The object names matter to other code: EditorCommands looks
// for "open" to place its submenu after it, so these items have to be added before that object is
// built.
std::vector<QAction*> FileCommands::addMenuItems(QMenu* file)
{
    auto item = [this, file](const char* name, const QString& caption, const QString& keys, std::function<void()> slot) {
        QAction* a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    std::vector<QAction*> idleOnly;
    idleOnly.push_back(item("new", QStringLiteral("&New program"), QStringLiteral("Ctrl+Insert"), [this] { newProgram(); }));
    idleOnly.push_back(
        item("skeleton", QStringLiteral("S&keleton program"), QStringLiteral("Ctrl+K"), [this] { skeletonProgram(); }));
    idleOnly.push_back(item("open", QStringLiteral("&Open program"), QStringLiteral("Ctrl+O"), [this] { openProgram(); }));
    item("save", QStringLiteral("&Save program"), QStringLiteral("Ctrl+S"), [this] { saveProgram(); });
    item("saveAs", QStringLiteral("Save &As ..."), QStringLiteral("Ctrl+Alt+S"), [this] { saveProgramAs(); });
    item("export", QStringLiteral("Save &Export/Upload file"), QStringLiteral("Ctrl+Alt+E"), [this] { exportProgram(); });
    item("close", QStringLiteral("&Close program"), QStringLiteral("Ctrl+Delete"), [this] {
        // Close is not among the returned items, so the idle test is made at the moment it is
        // chosen.
        if (window_.idle())
            window_.closeProgram();
    });
    file->addSeparator();
    item("copyCanvas", QStringLiteral("Copy canvas &graphic to clipboard"), QStringLiteral("Ctrl+G"), [this] { copyCanvas(); });
    item("savePicture", QStringLiteral("Save canvas graphic to &file"), {}, [this] { savePicture(); });
    // Checks the text as it stands in the editor, saved or not; with no current slot it does
    // nothing.
    item("checkTask", QStringLiteral("Check against task\u2026"), {}, [this] {
        const int s = bench_.currentSlot;
        if (s > 0)
            checkAgainstTask(window_.windowWidget(), window_.editorText(s), bench_.progs[s].language,
                             QString::fromStdString(bench_.progs[s].name));
    });
    file->addSeparator();
    return idleOnly;
}

// Only asks for a path; reading or writing the file is left to the caller. A cancelled dialog and
// an empty selection both give nullopt, so callers have one case to test.
std::optional<QString> FileCommands::fileDialog(FileKind kind, const std::string& dir, const std::string& name)
{
    const FileDialogSpec spec = fileDialogSpec(kind, bench_.language());
    // The home directory keeps the options file and the example folders; it is hidden in an
    // installed copy and removed with the build in a development one. A learner's own files
    // start in their documents (or the folder they last used) instead, until a slot has its own.
    const bool learnersFile = kind != FileKind::LoadOptions && kind != FileKind::SaveOptions;
    QString start = dialogDirectory(dir);
    // A slot with a directory of its own keeps it; an empty one or the home directory gives way to
    // startFolder(). The two options-file kinds are left where the caller put them.
    if (learnersFile && (dir.empty() || sameDirectory(dir, bench_.homeDir)))
        start = startFolder();
    QFileDialog d(window_.windowWidget(), latin1(spec.title), start, latin1(qtFilter(spec.filter)));
    d.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog appends this to a typed name that has no extension.
    d.setDefaultSuffix(latin1(spec.defaultExtension));
    if (!name.empty())
        d.selectFile(qpath(name));
    if (window_.runDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty() || d.selectedFiles().first().isEmpty())
        return std::nullopt;
    // Noted only after a file was accepted, so a cancelled dialog does not move the next one's
    // start. Options files are left out, or the next program dialog would open in their folder.
    if (learnersFile)
        lastFolder_ = QFileInfo(d.selectedFiles().first()).absolutePath();
    return d.selectedFiles().first();
}

QString FileCommands::startFolder() const
{
    // The folder may have been deleted or unmounted since it was used, so it is tested each time;
    // the documents folder and then the user's home directory stand in for it.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
        return lastFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// ---- putting programs into slots --------------------------------------------------------

void FileCommands::newProgram()
{
    if (!window_.idle() || !window_.findSlot(false))
        return;
    // Read only after findSlot has succeeded, because the slot it settles on is the one to be
    // filled.
    const int s = bench_.currentSlot;
    window_.setEditorText(s, {});
    bench_.newProgram(s);
    window_.updateTabCaption(s);
    window_.setProgramLabel(bench_.progs[static_cast<size_t>(s)].name);
}

void FileCommands::skeletonProgram()
{
    if (!window_.idle() || !window_.findSlot(true))
        return;
    window_.putSkeleton(bench_.currentSlot);
}

void FileCommands::openProgram()
{
    if (!window_.idle())
        return;
    const int s = bench_.currentSlot;
    // Without a slot this passes the home directory, which fileDialog in turn exchanges for the
    // learner's own folder.
    const std::string dir =
        s != 0 ? bench_.directoryFor(s, bench_.progs[static_cast<size_t>(s)].loadDir) : bench_.homeDir;
    const std::optional<QString> path = fileDialog(FileKind::OpenSource, dir, {});
    // The order of the tests matters: a file that is refused must not take up a slot, so findSlot
    // comes last. openFile needs a current slot and would return false without one.
    if (path && !refusesAsSource(*path) && window_.findSlot(true))
        openFile(*path, false);
}

bool FileCommands::isCompiledFile(const QString& path)
{
    // Goes by the extension alone, in any case (".SKC" too); the contents are not looked at.
    return path.endsWith(QLatin1String(".skc"), Qt::CaseInsensitive);
}

// True means the learner has already been told why, so callers just stop without a message of
// their own.
bool FileCommands::refusesAsSource(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (isCompiledFile(path)) {
        window_.showMessageBox(QStringLiteral("\"%1\" is a compiled PCode file, not program text, so it cannot be opened in an "
                                      "editor.  Start Skelmar with the file named on the command line to run it.")
                           .arg(name));
        return true;
    }
    // An export file carries its binary PCode after the text; any other file with a zero byte in
    // its first part is not program text (a picture, a compiled program under another name).
    if (isExportFile(bytes(path)))
        return false;
    QFile f(path);
    // Looks at the first 65536 bytes only, so a zero byte further on does not refuse the file. A
    // file that cannot be opened is not refused either: openFile then fails to read it and shows
    // that error.
    if (f.open(QIODevice::ReadOnly) && f.read(64 * 1024).contains('\0')) {
        window_.showMessageBox(QStringLiteral("\"%1\" holds binary data, not program text, so it cannot be opened as a "
                                      "program.").arg(name));
        return true;
    }
    return false;
}

bool FileCommands::loadCompiled(const QString& path)
{
    std::string error;
    // The idle test has to come first, because the file is read straight into the machine's own
    // PCode, which a running program is still using. When the machine is not idle, error stays
    // empty and the call returns false without a message.
    if (!window_.idle() || !machine::readPCodeFile(bytes(path), bench_.machine.pcode(), error)) {
        if (!error.empty())
            window_.showMessageBox(latin1(error));
        return false;
    }
    if (!window_.findSlot(true))
        return false;
    const int s = bench_.currentSlot;
    window_.setEditorText(s, {});
    bench_.newProgram(s);
    Tprog& p = bench_.progs[static_cast<size_t>(s)];
    p.name = fileNameOf(bytes(path));
    window_.updateTabCaption(s);
    window_.setProgramLabel(p.name);
    // The empty editor counts as compiled into what was loaded, so RUN runs it; the first
    // character typed makes the next RUN compile the editor's text instead.
    CompileMemo& memo = bench_.memo;
    memo.text.clear();
    memo.lines.clear();
    memo.result = true;
    memo.language = bench_.language();
    memo.options = compiler::CompileOptions::from(bench_.settings);
    return true;
}

bool FileCommands::openFile(const QString& path, bool fromExampleFolder)
{
    // The caller must have settled on a slot already. These cases return false silently; only a
    // refused or unreadable file brings up a message.
    if (!window_.idle() || bench_.currentSlot == 0 || !QFileInfo::exists(path))
        return false;
    // Files from the example folder skip the check for compiled and binary files.
    if (!fromExampleFolder && refusesAsSource(path))
        return false;
    const std::string file = bytes(path);
    LoadedProgram program;
    std::string error;
    // The whole file is read into program before the slot or the editor is touched, so a failed
    // read leaves the program that was there as it was.
    if (!readProgramFile(file, program, error)) {
        window_.showMessageBox(latin1(error));
        return false;
    }
    // The file's own language becomes current, so that saving keeps its extension.
    if (program.language != 0 && program.language != bench_.language())
        window_.setLanguage(program.language);
    const int s = bench_.currentSlot;
    bench_.openedFile(s, file, fromExampleFolder, program);
    window_.updateTabCaption(s);
    window_.setEditorText(s, joinLines(program.lines));
    window_.setProgramLabel(bench_.progs[static_cast<size_t>(s)].name);
    // Examples do not enter the recent programs. editorCommands_ may be null, and then nothing is
    // remembered.
    if (!fromExampleFolder && editorCommands_)
        editorCommands_->remember(path);
    window_.afterLoad();
    return true;
}

// ---- saving -----------------------------------------------------------------------------

bool FileCommands::saveProgram()
{
    // There is no idle test here, nor in saveProgramAs, so a program can be saved while it runs.
    // False covers no slot, a cancelled dialog and a failed write alike; a caller about to discard
    // the text can go on only after true.
    const int s = bench_.currentSlot;
    if (s == 0)
        return false;
    const std::string path = bench_.savePath(s);
    // An empty path means the slot has no file to write to yet, so the learner is asked for one.
    if (path.empty())
        return saveProgramAs();
    return writeSource(s, path, false);
}

bool FileCommands::saveProgramAs()
{
    const int s = bench_.currentSlot;
    if (s == 0)
        return false;
    const Tprog& p = bench_.progs[static_cast<size_t>(s)];
    const std::optional<QString> path = fileDialog(FileKind::SaveSource, bench_.directoryFor(s, p.saveDir), p.saveFile);
    // A cancelled dialog leaves path empty, and the && then gives false without writing.
    return path && writeSource(s, bytes(*path), true);
}

bool FileCommands::writeSource(int slot, const std::string& path, bool renaming)
{
    std::string error;
    if (!writeSourceFile(path, editorLines(window_.editorText(slot)), error)) {
        window_.showMessageBox(latin1(error));
        return false;
    }
    // The slot takes the new name only once the file is really there.
    bench_.sourceSaved(slot, path, renaming);
    // The label shows the current slot's program, so saving under a new name in another slot must
    // not change it.
    if (renaming && slot == bench_.currentSlot)
        window_.setProgramLabel(bench_.progs[static_cast<size_t>(slot)].name);
    // A plain save keeps its name and does not move the program up the recent list; only a new
    // name does.
    if (renaming && editorCommands_)
        editorCommands_->remember(qpath(path));
    return true;
}

void FileCommands::exportProgram()
{
    const int s = bench_.currentSlot;
    // Compiled first because the export file carries the program's PCode as well as its text. If
    // compiling fails, no dialog opens and nothing is written.
    if (!window_.idle() || s == 0 || !window_.compile(false, false, true))
        return;
    ExportDialog details(bench_.exportDetails(s), window_.windowWidget());
    if (window_.runDialog(details) != QDialog::Accepted)
        return;
    const Tprog& p = bench_.progs[static_cast<size_t>(s)];
    // An empty name is kept empty, so that fileDialog preselects nothing; adding the extension to
    // it would suggest a file called just ".skx".
    const std::string name = p.saveFile.empty() ? std::string() : withExtension(p.saveFile, ".skx");
    const std::optional<QString> path = fileDialog(FileKind::SaveExport, bench_.directoryFor(s, p.saveDir), name);
    if (!path)
        return;
    std::string error;
    // The details dialog is closed by now but still exists, so its boxes are read here, after the
    // path is known.
    if (!bench_.writeExport(bytes(*path), details.details(), error))
        window_.showMessageBox(latin1(error));
}

void FileCommands::savePCode()
{
    const int s = bench_.currentSlot;
    // What gets written is the machine's PCode, so the current text has to compile first;
    // otherwise the file could hold the code of an earlier program.
    if (!window_.idle() || s == 0 || !window_.compile(false, false, true))
        return;
    const Tprog& p = bench_.progs[static_cast<size_t>(s)];
    const std::optional<QString> path = fileDialog(FileKind::SavePCode, bench_.directoryFor(s, p.pcodeDir), p.pcodeFile);
    if (!path)
        return;
    std::string error;
    if (!machine::writePCodeFile(bytes(*path), bench_.machine.pcode(), error))
        window_.showMessageBox(latin1(error));
}

void FileCommands::savePicture()
{
    const int s = bench_.pictureSlot();
    std::string dir = bench_.homeDir, name;
    if (s != 0) {
        const Tprog& p = bench_.progs[static_cast<size_t>(s)];
        dir = bench_.directoryFor(s, p.imageDir);
        // The slot's last picture name is suggested only while a program owns the canvas;
        // otherwise the name stays empty and only the folder is preset.
        if (bench_.canvasSlot != 0)
            name = p.imageFile;
    }
    const std::optional<QString> path = fileDialog(FileKind::SavePicture, dir, name);
    if (!path)
        return;
    std::string error;
    // The image is taken after the dialog has closed, so the file holds the canvas as it is then,
    // not as it was when the item was chosen.
    if (!writePicture(machine::canvasImage(bench_.machine), bytes(*path), error)) {
        window_.showMessageBox(latin1(error));
        return;
    }
    // Recorded only once the file has been written; without a slot there is nowhere to record it.
    if (s != 0)
        bench_.pictureSaved(s, bytes(*path));
}

// copy() gives the clipboard pixels of its own, so drawing that follows cannot alter what is
// pasted later.
void FileCommands::copyCanvas() { QApplication::clipboard()->setImage(canvasQImage(bench_.machine).copy()); }



} // namespace skelmar::environment
