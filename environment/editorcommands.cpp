/*
 * Adds find, recent-program, turtle and canvas zoom items to menus that already exist, and works
 * out the text shown when the pointer rests on a name in an editor. The constructor does all the
 * wiring once, so the editors, the find bar and the File menu's own items have to be there before
 * it runs. The recent programs are kept in memory, read from their file on first need; a change to
 * the list is written back and the menu is then rebuilt from it. The machine's state is the shared
 * gate: replacing text and opening a recent program need it idle, while hover values need it
 * running and paused.
 */
#include "editorcommands.h"

#include "canvasform.h"
#include "canvasview.h"
#include "files.h"
#include "findbar.h"
#include "optionsfilecommands.h"
#include "runview.h"
#include "settingspaths.h"
#include "sourceeditor.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace skelmar::environment {

namespace {

QString qpath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
// Each byte becomes the character of the same code, so the conversion cannot fail; paths take the
// file-name encoding above instead.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// An item's caption: its number as the mnemonic, then the file's name and its folder.
QString recentCaption(int i, const QString& path)
{
    // Ampersands are doubled because a menu caption takes a single one as the mnemonic mark. Index
    // 0 gives "&1" and index 9 gives "1&0", so the tenth item answers to the key 0. All three
    // parts go into one arg() call, which fills the places in a single pass: a file name that
    // itself contains "%2" is left as it is.
    const QFileInfo info(path);
    QString name = info.fileName();
    QString folder = info.absolutePath();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    return QStringLiteral("%1  %2  (%3)").arg(number, name, folder);
}

} // namespace

EditorCommands::EditorCommands(Workbench& bench, WindowServices& window, const Parts& parts, QObject* parent)
    : QObject(parent), bench_(bench), window_(window), bar_(parts.bar), canvasPanel_(parts.canvasPanel),
      options_(*parts.options)
{
    QMenu* editMenu = parts.editMenu;
    QMenu* fileMenu = parts.fileMenu;
    QMenu* viewMenu = parts.viewMenu;
    // Looked up anew at each call, because the current slot changes while the bar lives on. Slot 0
    // means there is no program, and the bar then gets a null editor.
    bar_->editor = [this]() -> SourceEditor* {
        const int s = bench_.currentSlot;
        return s > 0 ? window_.editor(s) : nullptr;
    };
    bar_->mayEdit = [this] { return bench_.machine.state == machine::Idle; };
    connect(parts.editorTabs, &QTabWidget::currentChanged, bar_, &FindBar::editorChanged);

    // Ctrl+F formats and Ctrl+H halts in this window, so finding takes Ctrl+Shift+F and
    // replacing Ctrl+Shift+H; F3 and Shift+F3 go from match to match.
    editMenu->addSeparator();
    // The name becomes the object name by which an item can be looked up, and an empty key
    // sequence leaves the item without a shortcut. With this object as the connection's context,
    // the callback stops being called once the object is gone.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                      std::function<void()> f) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        return a;
    };
    add(editMenu, "find", QStringLiteral("F&ind..."), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
        [this] { bar_->open(false); });
    add(editMenu, "replace", QStringLiteral("Find and rep&lace..."), QKeySequence(QStringLiteral("Ctrl+Shift+H")),
        [this] { bar_->open(true); });
    add(editMenu, "findNext", QStringLiteral("Find &next"), QKeySequence(Qt::Key_F3), [this] {
        // With the bar hidden or its box empty there is nothing to search for, so the key opens
        // the bar instead.
        if (bar_->isHidden() || bar_->findBox()->text().isEmpty())
            bar_->open(false);
        else
            bar_->findNext();
    });
    add(editMenu, "findPrevious", QStringLiteral("Find pr&evious"), QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] {
        if (bar_->isHidden() || bar_->findBox()->text().isEmpty())
            bar_->open(false);
        else
            bar_->findPrevious();
    });

    // "Open recent" right after "&Open program".
    recentMenu_ = new QMenu(QStringLiteral("Open &recent"), fileMenu);
    recentMenu_->menuAction()->setObjectName(QStringLiteral("openRecent"));
    // The loop stops one short of the end so that items[i + 1] exists. If "open" is absent or is
    // the last item, before stays null and insertMenu puts the submenu at the end.
    QAction* before = nullptr;
    const QList<QAction*> items = fileMenu->actions();
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == QStringLiteral("open"))
            before = items[i + 1];
    fileMenu->insertMenu(before, recentMenu_);
    // Filled whenever the list changes too, so that a screen reader finds the items unopened.
    connect(recentMenu_, &QMenu::aboutToShow, this, &EditorCommands::fillRecentMenu);
    fillRecentMenu();

    viewMenu->addSeparator();
    // Qt flips a checkable action before it emits triggered, so isChecked() here is already the
    // new state.
    turtleAction_ = add(viewMenu, "showTurtle", QStringLiteral("Show t&urtle on the canvas"), {},
                        [this] { setTurtleShown(turtleAction_->isChecked()); });
    turtleAction_->setCheckable(true);
    CanvasView* view = canvasPanel_->view();
    // The two zoom factors are reciprocals (1.25 × 0.8 = 1), so one step in and one step out
    // cancel.
    QAction* in = add(viewMenu, "zoomIn", QStringLiteral("Zoom canvas in (Ctrl+wheel)"), QKeySequence(QStringLiteral("Ctrl++")),
                      [view] { view->zoomBy(1.25); });
    QAction* out = add(viewMenu, "zoomOut", QStringLiteral("Zoom canvas out"), QKeySequence(QStringLiteral("Ctrl+-")),
                       [view] { view->zoomBy(0.8); });
    QAction* fit = add(viewMenu, "zoomFit", QStringLiteral("&Zoom canvas to fit"), QKeySequence(QStringLiteral("Ctrl+0")),
                       [view] { view->fitZoom(); });
    // The same keys work in the detached canvas's window.
    if (CanvasForm* form = parts.canvasForm)
        form->addActions({in, out, fit});
    menuModeChanged();

    // Slots count from 1. The slot number is captured by value, so each editor asks about its own
    // program.
    for (int s = 1; s < SlotCount; ++s)
        window_.editor(s)->hoverText = [this, s](const QString& word) { return hoverValue(s, word); };
}

// ---- recent programs ----------------------------------------------------------------------

void EditorCommands::setRecentStore(const QString& file)
{
    store_ = file;
    // Replaces the list in memory even if the new file does not exist; the list is then empty.
    readRecent();
    fillRecentMenu();
}

QString EditorCommands::recentStore() const
{
    // Wherever the options file is at the time: the window learns its home only as it starts.
    if (!store_.isEmpty())
        return store_;
    return QFileInfo(options_.defaultOptionsFile()).absoluteDir().filePath(QStringLiteral("Recent programs.txt"));
}

const QStringList& EditorCommands::recentPrograms()
{
    if (!read_)
        readRecent();
    return recent_;
}

void EditorCommands::readRecent()
{
    // Set before anything can fail, so a missing or unreadable file counts as an empty list and is
    // not tried again at each call.
    read_ = true;
    recent_.clear();
    std::string text, error;
    const QString store = recentStore();
    if (!QFileInfo::exists(store) || !readFileBytes(bytes(store), text, error, 1u << 16))
        return;
    for (const std::string& line : splitLines(text)) {
        const QString path = qpath(line);
        // Lines A, B, an empty one and A again give A, B: the first mention wins, which keeps the
        // newest-first order.
        if (!line.empty() && !recent_.contains(path) && recent_.size() < RecentCount)
            recent_ << path;
    }
}

void EditorCommands::writeRecent()
{
    std::string text;
    for (const QString& path : recent_)
        text += bytes(path) + "\n";
    std::string error;
    const std::string file = bytes(recentStore());
    // The list is a convenience: a folder that cannot be written leaves it for this session only.
    if (!makeFolderFor(file) || !writeFileBytes(file, text, error))
        qWarning("skelmar: the recent programs are not kept: %s", error.c_str());
}

void EditorCommands::remember(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // Called for its side effect: without the stored list loaded first, writeRecent would replace
    // the file with this one path. A path already fifth of ten is moved to the top and nothing is
    // lost; a new one makes eleven and the oldest drops off.
    recentPrograms();
    recent_.removeAll(full);
    recent_.prepend(full);
    while (recent_.size() > RecentCount)
        recent_.removeLast();
    writeRecent();
    fillRecentMenu();
}

void EditorCommands::fillRecentMenu()
{
    recentMenu_->clear();
    recentPrograms();
    for (int i = 0; i < recent_.size(); ++i) {
        const QString path = recent_[i];
        QAction* a = recentMenu_->addAction(recentCaption(i, path));
        a->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        a->setToolTip(path);
        a->setEnabled(bench_.machine.state == machine::Idle);
        // The path is copied into the callback, since an index would point at another program
        // after the list is reordered.
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (recent_.isEmpty()) {
        QAction* none = recentMenu_->addAction(QStringLiteral("(no programs yet)"));
        none->setEnabled(false);
    }
}

void EditorCommands::openRecent(const QString& path)
{
    // Checked again because an item's enabled state dates from the last time the menu was filled.
    if (bench_.machine.state != machine::Idle)
        return;
    if (!QFileInfo::exists(path)) {
        recent_.removeAll(path);
        writeRecent();
        fillRecentMenu();
        window_.showMessageBox(QStringLiteral("%1 is no longer there.").arg(path));
        return;
    }
    if (window_.findSlot(true))
        window_.openFile(path, false);
}

// ---- the turtle ----------------------------------------------------------------------------

bool EditorCommands::turtleShown() const { return canvasPanel_->view()->turtleShown(); }

void EditorCommands::setTurtleShown(bool shown)
{
    // From here on menuModeChanged leaves the turtle alone. setChecked does not emit triggered, so
    // the menu callback is not entered a second time.
    turtleChosen_ = true;
    turtleAction_->setChecked(shown);
    canvasPanel_->view()->setTurtleShown(shown);
}

void EditorCommands::menuModeChanged()
{
    if (turtleChosen_)
        return;
    const bool shown = !bench_.settings.powerMenu;
    // Set directly and not through setTurtleShown, which would record this default as the
    // learner's choice.
    turtleAction_->setChecked(shown);
    canvasPanel_->view()->setTurtleShown(shown);
}

// ---- values under the mouse pointer --------------------------------------------------------

QString EditorCommands::hoverValue(int slot, const QString& word) const
{
    Workbench& b = bench_;
    const machine::Machine& m = b.machine;
    if (m.state != machine::Running || !m.paused || slot != b.canvasSlot)
        return {};
    const compiler::SymbolTables& symbols = b.tables.symbols;
    // A negative result is taken as 0, the program's level outside its subroutines.
    const int s = std::max(b.stepper.sourceLines().subroutineOf(m.line), 0);
    // The innermost declaration of the name wins: the subroutine's own over one of a
    // subroutine it is nested in, that over a global. Python (and Java) names are compared in
    // their own case, Pascal and BASIC names in any.
    const int language = b.progs[static_cast<size_t>(slot)].language;
    const Qt::CaseSensitivity cs = language == 4 || language == 2 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int best = 0, bestRank = 0;
    for (int v : compiler::variablesInScope(symbols, s)) {
        const compiler::Variable& var = symbols.variable(v);
        if (latin1(var.name).compare(word, cs) != 0)
            continue;
        // Paused in subroutine 5, a variable of context 5 ranks 3, one of context 2 ranks 2 and a
        // global (context 0) ranks 1. At the outer level s is 0 and globals still rank 1. Of equal
        // ranks the first one found stays.
        const int rank = var.context == s && s != 0 ? 3 : var.context != 0 ? 2 : 1;
        if (rank > bestRank)
            best = v, bestRank = rank;
    }
    // The name is shown as declared, not as hovered: in Pascal, pointing at COUNT can show "count
    // = 5".
    if (best != 0) {
        const QString value = latin1(compiler::variableValue(m, symbols, best));
        if (!value.isEmpty())
            return latin1(symbols.variable(best).name) + QStringLiteral(" = ") + value;
    }
    return {};
}

} // namespace skelmar::environment
