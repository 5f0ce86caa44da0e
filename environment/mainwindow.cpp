/*
 * Builds the main window of the programming environment and joins the helper objects that do its
 * work on files, runs, formatting, help and accessibility. The shared state is bench_, with the
 * settings, the machine and the current slot, where slot 0 means that no program is open. Menu
 * actions change the settings or call a helper, and updateMenus then sets ticks and enabled states
 * from that state. Construction makes widgets, helpers and menus in an order that matters; the
 * options file and a file argument wait for the first showing. An application-wide event filter
 * hands keystrokes to the machine while a program runs.
 */
#include "mainwindow.h"

#include "accessibility.h"
#include "analysistabs.h"
#include "canvasform.h"
#include "canvasview.h"
#include "frontends.h"
#include "confirmdialog.h"
#include "elidedlabel.h"
#include "editorcommands.h"
#include "errorbox.h"
#include "filecommands.h"
#include "findbar.h"
#include "formatcommands.h"
#include "helpmenu.h"
#include "errordialog.h"
#include "glassbox.h"
#include "examplecommands.h"
#include "files.h"
#include "keymap.h"
#include "languagemenu.h"
#include "languages.h"
#include "optionsfile.h"
#include "optionsfilecommands.h"
#include "printcommands.h"
#include "programslots.h"
#include "quickhelp.h"
#include "runcontrol.h"
#include "runoptions.h"
#include "runwatch.h"
#include "tabset.h"
#include "travelwatch.h"
#include "settingspaths.h"
#include "sourceeditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace skelmar::environment {

namespace {

using machine::Settings;

// The length is passed along, so a zero byte inside the text does not cut it short. Every byte
// becomes one character.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Paths travel as the file system's own bytes.
QString qpath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
// Goes the other way from qpath, so a path taken from a dialog reaches the byte-string interfaces
// in the file system's encoding.
std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Program text is held as one byte per character. A character outside Latin-1 has no such byte:
// toLatin1 may drop it or put a question mark in its place, so text of that kind does not come
// back as it was typed.
std::string fromEditor(const QString& s)
{
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The editors, console and output keep a white page and black text whatever the desktop's
// palette: the highlight colours and a program's console colours are chosen for a light page.
void keepLight(QWidget* w)
{
    QPalette p = w->palette();
    // Qt picks the colour group by the widget's state, so each group has to be set. With the
    // active one alone, page and selection would fall back to the desktop's colours as soon as the
    // window lost the focus or the widget was disabled.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::Text, g == QPalette::Disabled ? QColor(96, 96, 96) : QColor(Qt::black));
        p.setColor(g, QPalette::Highlight, QColor(0, 90, 180));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::PlaceholderText, QColor(96, 96, 96));
    }
    w->setPalette(p);
}

// The font is built at the first call and then shared. A namespace-level object would be
// constructed before the application object exists, which is too early for a QFont.
const QFont& defaultFont()
{
    static const QFont f("Courier New", 10);
    return f;
}

} // namespace

// The order of the steps is a chain of needs. The helpers are given widgets, so buildWidgets comes
// first; buildMenus asks the file, print, format, help and options helpers for their items, so
// they come before it; RunWatch, EditorCommands and TravelWatch take menus and therefore follow
// it. Setting the language needs the language menu object, which buildMenus creates.
MainWindow::MainWindow(const QString& fileArgument, QWidget* parent)
    : QMainWindow(parent), host_(*this), bench_(host_), fileArgument_(fileArgument)
{
    // Dialogs shown through dialogResult are executed by this callable, so it has to be set before
    // the first message can appear.
    runModal = [](QDialog& d) { return d.exec(); };
    bench_.ui = this;

    // Before the window: the home directory and whether it can be written to.
    const HomeChoice home = chooseHome(bytes(QCoreApplication::applicationDirPath()), userDataDirectory());
    // File names are later appended to this string with nothing in between, as in homeDir +
    // "Default.sko", so it has to end with a directory separator.
    bench_.homeDir = home.dir;
    bench_.homeIsWritable = home.writable;
    // A copy living in its own writable folder keeps its options there; every other learner's
    // go to their config folder.
    if (home.userData)
        bench_.optionsFile = userOptionsFile(configFolders());
    bench_.settings.language = Pascal;

    buildWidgets();
    runControl_ = new RunControl(bench_, *this, host_,
                                 {runButton_, pauseButton_, continueButton_, keySink_, runningLabel_, runNote_, console_,
                                  consoleCaret_},
                                 this);
    accessibility_ = std::make_unique<Accessibility>(
        bench_, *this,
        NamedControls{editorTabs_, errorBox_, console_, output_, wordwrap_, areaTabs_, canvasPanel_, runButton_,
                      pauseButton_, continueButton_, keySink_, status_, statusCaptions_, programLabel_, languageLabel_,
                      menuBar(), canvasForm_, tabsForm_});
    programs_ = new ProgramSlots(bench_, *this, *accessibility_, editorTabs_, programLabel_, errorBox_, this);
    // Connected after buildWidgets has added the tabs: adding the first tab already changes the
    // current index, and programs_ did not exist then.
    connect(editorTabs_, &QTabWidget::currentChanged, programs_, [this](int i) { programs_->tabActivated(i); });
    formatting_ = new FormatCommands(bench_, *this, this);
    help_ = new HelpMenu(bench_, *this, this);
    optionsFile_ = new OptionsFileCommands(bench_, *this, this);
    printing_ = new PrintCommands(bench_, *this, output_, console_, this);
    files_ = new FileCommands(bench_, *this, this);
    buildMenus();
    indexActions();
    // Takes runMenu_, which exists only after buildMenus, and the button row that buildWidgets
    // left empty on the name row.
    runWatch_ = new RunWatch(bench_, *this, *runControl_, host_, runMenu_, watchButtons_);
    runControl_->setRunWatch(runWatch_);
    // The File menu is fetched as the first entry of the menu bar. buildMenus adds it before its
    // other menus; putting another one in front would hand the wrong menu to EditorCommands.
    editorCommands_ = new EditorCommands(bench_, *this,
                                         {editMenu_, menuBar()->actions().constFirst()->menu(), viewMenu_, findBar_,
                                          canvasPanel_, canvasForm_, editorTabs_, optionsFile_},
                                         this);
    files_->setEditorCommands(editorCommands_);
    travelWatch_ = new TravelWatch(bench_, *this, *runControl_, host_, *runWatch_, watchStrip_, runMenu_);
    runWatch_->setTravelWatch(travelWatch_);
    accessibility_->nameControls();
    setWindowTitle(QStringLiteral("Skelmar Programming System"));
    resize(1024, 724);
    setMinimumHeight(724);

    // The argument is examined here for its language alone. Opening the file waits for
    // firstActivation, when the options have been read and the window is on the screen.
    const StartChoice start = startLanguage(fileArgument_.toStdString());
    startLanguage_ = start.language;
    // Any name given is a file to open (a compiled .skc too), or a message says why it is not.
    fileNamed_ = !fileArgument_.isEmpty();
    setLanguage(startLanguage_);
    for (int s = 0; s < SlotCount; ++s)
        updateTabCaption(s);
    // Slot 1 is the one whose tab buildWidgets left visible.
    programs_->makeCurrent(1);
    showMachineState(bench_.machine.state);
    updateTraceLabel();
    updateLoadingTicks();
    // Installed last, because the filter sees events of the whole application and uses the helpers
    // made above.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // Taken off before anything is deleted: the widgets still get events while they are torn down,
    // and eventFilter reads the bench and the labels.
    qApp->removeEventFilter(this);
    delete travelWatch_; // its recorder lets go of the machine before the machine goes
    travelWatch_ = nullptr;
    // The run watch was given this pointer in the constructor and outlives the object, so it must
    // be told that the pointer no longer holds.
    runWatch_->setTravelWatch(nullptr);
    bench_.ui = nullptr;
    // The widgets read the machine (the canvas paints its bitmap); they go before it does.
    canvasPanel_->reclaimView(); // the panels go with the central widget, not with their windows
    // A widget deletes its children. While the tab panel sits in its own window it would go with
    // tabsForm_, so it is first moved back under the content widget and is deleted once, with the
    // central widget.
    if (tabPanel_->parentWidget() == tabsForm_)
        tabPanel_->setParent(content_);
    delete canvasForm_;
    delete tabsForm_;
    // takeCentralWidget hands the ownership to the caller, so the delete here destroys the scroll
    // area and the whole content while bench_ and its machine are still alive.
    delete takeCentralWidget();
}

// ---- building ---------------------------------------------------------------------------

void MainWindow::buildWidgets()
{
    // On a screen smaller than the window's least size the window still fits the screen: what
    // does not fit scrolls into view, nothing is out of reach.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("windowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the window; scroll bars appear when the window becomes
    // smaller than the least size the content's layout asks for.
    scroll->setWidgetResizable(true);
    auto* central = new QWidget(scroll);
    central->setObjectName(QStringLiteral("windowContent"));
    scroll->setWidget(central);
    setCentralWidget(scroll);
    content_ = central;

    programLabel_ = new ElidedLabel(central);
    programLabel_->setTextFormat(Qt::PlainText); // a program name shows as it is, markup and all
    QFont bold = programLabel_->font();
    bold.setBold(true);
    programLabel_->setFont(bold);
    runningLabel_ = new QLabel(QStringLiteral("RUNNING"), central);
    runningLabel_->setFont(bold);
    runningLabel_->setMargin(2);
    runningLabel_->hide();
    traceOnLabel_ = new QLabel(QStringLiteral("TRACE ON"), central);
    traceOnLabel_->setFont(bold);
    traceOnLabel_->setStyleSheet(QStringLiteral("color: red"));
    traceOnLabel_->setCursor(Qt::PointingHandCursor);
    traceOnLabel_->hide();
    languageLabel_ = new QLabel(central);
    languageLabel_->setFont(bold);

    // RUNNING (or TRACING) and TRACE ON share one place of a fixed size, so that nothing moves
    // when a run starts or ends.
    auto* flags = new QWidget(central);
    runningLabel_->setParent(flags);
    traceOnLabel_->setParent(flags);
    QSize flagSize = traceOnLabel_->sizeHint();
    // RUNNING and TRACING are both measured, and expandedTo keeps the larger width and the larger
    // height, so the fixed box holds whichever of the three texts is the widest in the current
    // font.
    for (const char* text : {"RUNNING", "TRACING"}) {
        runningLabel_->setText(QString::fromLatin1(text));
        flagSize = flagSize.expandedTo(runningLabel_->sizeHint());
    }
    flags->setFixedSize(flagSize);
    runningLabel_->setGeometry(0, 0, flagSize.width(), flagSize.height());
    traceOnLabel_->setGeometry(0, 0, flagSize.width(), flagSize.height());
    // Both labels fill the same rectangle. The run label lies on top, so it covers TRACE ON when
    // both are shown.
    runningLabel_->raise();
    for (QLabel* l : {programLabel_, languageLabel_})
        l->setFixedHeight(flagSize.height());
    auto* top = new QHBoxLayout;
    top->addWidget(programLabel_, 1);
    // Half the box's width is taken off the gap, so the middle of the flag stays in one place
    // whatever the font. With a box 80 wide the gap is 65 - 40 = 25 and the middle lies at 25 + 40
    // = 65, apart from the layout's own spacing.
    top->addSpacing(65 - flagSize.width() / 2);
    top->addWidget(flags);
    runNote_ = new QLabel(central);
    runNote_->setObjectName(QStringLiteral("runNote"));
    runNote_->setAccessibleName(QStringLiteral("Run state"));
    runNote_->setFixedHeight(flagSize.height());
    top->addSpacing(4);
    top->addWidget(runNote_);
    top->addSpacing(12);
    top->addWidget(languageLabel_);
    // The stepping buttons sit on the name row, just above RUN: the RUN row is as wide as the
    // narrow editor allows already. A long program name gives way to them.
    programLabel_->setMinimumWidth(1);
    // With the Ignored policy the text's width is no longer a wish the layout has to meet. The
    // label takes what is left over through its stretch of 1, so a long program name cannot widen
    // the window.
    programLabel_->setSizePolicy(QSizePolicy::Ignored, programLabel_->sizePolicy().verticalPolicy());
    watchButtons_ = new QHBoxLayout;
    watchButtons_->setSpacing(2);
    top->addSpacing(8);
    top->addLayout(watchButtons_);

    runButton_ = new QPushButton(QStringLiteral(" RUN "), central);
    runButton_->setFont(bold);
    runButton_->setFixedWidth(64);
    pauseButton_ = new QPushButton(QStringLiteral("Pause"), central);
    continueButton_ = new QPushButton(QStringLiteral("Continue"), central);
    pauseButton_->setFixedWidth(76);
    continueButton_->setFixedWidth(76);
    pauseButton_->hide();
    continueButton_->hide();

    keySink_ = new QLineEdit(central);
    // A line edit of no size can still hold the keyboard focus, which is all it is here for: it
    // receives the keys of a running program without showing anything.
    keySink_->setFixedSize(0, 0);
    keySink_->setFrame(false);
    // Text that gets into the box, by whatever way, is thrown away at once. clear() sends
    // textChanged a second time with an empty string, and the test for emptiness ends the
    // recursion there.
    connect(keySink_, &QLineEdit::textChanged, keySink_, [this](const QString& t) {
        if (!t.isEmpty())
            keySink_->clear();
    });

    // The buttons keep one width whichever of them shows, so the row never changes size.
    auto* buttons = new QWidget(central);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(runButton_);
    buttonRow->addWidget(pauseButton_);
    buttonRow->addWidget(continueButton_);
    buttonRow->addWidget(keySink_);
    buttonRow->addStretch();
    // Room for RUN and one of the other two: 64 + 76 = 140, with 10 left for the gap. Pause and
    // Continue are not meant to show together.
    buttons->setFixedWidth(150);
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(buttons);
    row->addStretch();
    static const char* const captions[] = {"x", "y", "dir", "w", "c"};
    // The loop runs over status_, so captions needs an entry for every element of it. The last
    // field, at index 4, is narrower than the others and has its background filled.
    for (size_t i = 0; i < status_.size(); ++i) {
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), central);
        statusCaptions_[i] = caption;
        status_[i] = new QLabel(central);
        status_[i]->setFrameShape(QFrame::Panel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        // Wide enough for a five-digit value with its sign (x = -10591).
        const int valueWidth = status_[i]->fontMetrics().horizontalAdvance(QStringLiteral("-00000"));
        status_[i]->setFixedWidth(i == 4 ? 20 : valueWidth + 2 * status_[i]->frameWidth() + 3);
        status_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(caption);
        row->addWidget(status_[i]);
    }
    // A label leaves its background unpainted by default; without this a colour set in the palette
    // would not be seen.
    status_[4]->setAutoFillBackground(true);

    editorTabs_ = new QTabWidget(central);
    // Named before a screen reader first asks about it: its hidden tabs are told as hidden.
    editorTabs_->tabBar()->setObjectName(QStringLiteral("programTabBar"));
    editorTabs_->setTabPosition(QTabWidget::South);
    // The tabs are added in slot order to an empty tab widget, so a tab's index is its slot
    // number, and other code relies on that. Slot 0 has an editor and a tab too, but the tab stays
    // hidden because 0 stands for no open program.
    for (int s = 0; s < SlotCount; ++s) {
        editors_[static_cast<size_t>(s)] = new SourceEditor(editorTabs_);
        editorTabs_->addTab(editors_[static_cast<size_t>(s)], QString());
        editorTabs_->setTabVisible(s, s == 1);
    }

    errorBox_ = new ErrorBox(central);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(row);
    left->addWidget(editorTabs_, 1);
    findBar_ = new FindBar(central);
    left->addWidget(findBar_);
    left->addWidget(errorBox_);

    areaTabs_ = new QTabWidget(central);
    areaTabs_->tabBar()->setObjectName(QStringLiteral("tabSetBar"));
    areaTabs_->setTabPosition(QTabWidget::South);
    canvasTab_ = new QWidget(areaTabs_);
    canvasPanel_ = new CanvasPanel(bench_.machine, canvasTab_);
    console_ = new QPlainTextEdit(canvasTab_);
    console_->setReadOnly(true);
    console_->setMinimumHeight(70);
    auto* canvasLayout = new QVBoxLayout(canvasTab_);
    canvasLayout->setContentsMargins(2, 2, 2, 2);
    canvasLayout->addWidget(canvasPanel_, 0, Qt::AlignLeft | Qt::AlignTop);
    // The values where a run is paused, under the drawing, so that both are watched together.
    watchStrip_ = new QPlainTextEdit(canvasTab_);
    watchStrip_->setObjectName(QStringLiteral("watchStrip"));
    watchStrip_->setAccessibleName(QStringLiteral("Watched values"));
    watchStrip_->setAccessibleDescription(QStringLiteral("Where the paused run stands and its variables' values"));
    watchStrip_->setReadOnly(true);
    // A click gives the strip the focus, for selecting or scrolling its text, while the Tab key
    // passes it by.
    watchStrip_->setFocusPolicy(Qt::ClickFocus);
    {
        QFont f = defaultFont();
        f.setPointSize(9);
        watchStrip_->setFont(f);
        const int lines = 3;
        // Three text lines, the frame above and below, and 8 pixels of margin. With a line spacing
        // of 14 and a frame of 1 that gives 42 + 2 + 8 = 52. The height is fixed, so longer lists
        // of values scroll instead of squeezing the console.
        watchStrip_->setFixedHeight(QFontMetrics(f).lineSpacing() * lines + 2 * watchStrip_->frameWidth() + 8);
    }
    watchStrip_->hide();
    canvasLayout->addWidget(watchStrip_);
    canvasLayout->addWidget(console_, 1);
    // Qt reads a single ampersand in a caption as the mark of a shortcut letter; the doubled one
    // shows as one.
    areaTabs_->addTab(canvasTab_, QStringLiteral("Canvas && Console"));

    outputTab_ = new QWidget(areaTabs_);
    output_ = new QPlainTextEdit(outputTab_);
    output_->setReadOnly(true);
    wordwrap_ = new QCheckBox(QStringLiteral("Wordwrap"), outputTab_);
    connect(wordwrap_, &QCheckBox::toggled, this, [this](bool on) {
        bench_.settings.outputWordwrap = on;
        const auto mode = on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
        output_->setLineWrapMode(mode);
        console_->setLineWrapMode(mode);
    });
    auto* outputLayout = new QVBoxLayout(outputTab_);
    outputLayout->setContentsMargins(2, 2, 2, 2);
    outputLayout->addWidget(output_, 1);
    outputLayout->addWidget(wordwrap_);
    areaTabs_->addTab(outputTab_, QStringLiteral("Output"));
    // The right side is as wide as the canvas needs and never wider, so extra window width goes to
    // the editor column, which has the stretch.
    areaTabs_->setFixedWidth(canvasPanel_->minimumWidth() + 16);

    // setChecked sends toggled only when the state changes. With the setting off the box is
    // unchecked already and the handler above does not run, so the wrap mode of both panes is set
    // by hand; otherwise they would keep Qt's default of wrapping.
    wordwrap_->setChecked(bench_.settings.outputWordwrap);
    const auto mode = bench_.settings.outputWordwrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
    output_->setLineWrapMode(mode);
    console_->setLineWrapMode(mode);
    for (QPlainTextEdit* pane : {console_, output_})
        pane->setFont(defaultFont());
    for (QPlainTextEdit* pane : std::initializer_list<QPlainTextEdit*>{console_, output_})
        keepLight(pane);
    for (SourceEditor* e : editors_)
        keepLight(e);
    keepLight(watchStrip_);

    // While the program reads a line the console shows where the typed text goes. The console
    // never has the focus during a run (the key box has it), so its own caret would not show.
    consoleCaret_ = new QWidget(console_->viewport());
    consoleCaret_->setObjectName(QStringLiteral("consoleCaret"));
    consoleCaret_->setAutoFillBackground(true);
    QPalette caretColour = consoleCaret_->palette();
    caretColour.setColor(QPalette::Window, Qt::black);
    consoleCaret_->setPalette(caretColour);
    consoleCaret_->hide();

    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addWidget(areaTabs_);
    buildViewWidgets();
    // Needs the tab widget that it is given. Until this line has run, analysis() and quickHelp()
    // return null.
    glassBox_ = new GlassBox(bench_, *this, areaTabs_, this);
}

// The null test covers calls made while the window is still being built. tablesFilled below has no
// such test and needs the glass box to exist.
AnalysisTabs* MainWindow::analysis() const { return glassBox_ ? glassBox_->analysis() : nullptr; }
QuickHelp* MainWindow::quickHelp() const { return glassBox_ ? glassBox_->quickHelp() : nullptr; }
void MainWindow::tablesFilled() { glassBox_->tablesFilled(); }

// The shortcuts are gathered from the items present at the end, so an item added to the File menu
// later is not claimed from the editor by claimsShortcut. The printing items stay out of
// idleOnly_, and updateMenus therefore does not switch them on and off in its loop.
void MainWindow::buildFileMenu(QMenu* file)
{
    for (QAction* a : files_->addMenuItems(file))
        idleOnly_.push_back(a);
    printing_->addMenuItems(file);
    glassBox_->addTablePrintingItems(file);
    for (QAction* a : file->actions())
        if (!a->shortcut().isEmpty())
            fileShortcuts_.push_back(a);
}

// Before a key press Qt asks the focused widget whether it wants the keys for itself, and a text
// editor may say yes. The answer here is whether an enabled File item has exactly this
// combination: for Ctrl+K, the skeleton program, the menu wins over the editor. A disabled item
// claims nothing.
bool MainWindow::claimsShortcut(QObject* watched, const QKeyEvent* event) const
{
    auto* w = qobject_cast<QWidget*>(watched);
    // Widgets in other top-level windows, such as dialogs, keep their own use of the keys.
    if (!w || w->window() != this)
        return false;
    const QKeySequence keys(event->keyCombination());
    for (const QAction* a : fileShortcuts_)
        if (a->isEnabled() && a->shortcut() == keys)
            return true;
    return false;
}

bool MainWindow::openFile(const QString& path, bool fromExampleFolder) { return files_->openFile(path, fromExampleFolder); }

std::optional<QString> MainWindow::fileDialog(FileKind kind, const std::string& dir, const std::string& name)
{
    return files_->fileDialog(kind, dir, name);
}

// The name becomes the object name by which action() finds the item, so it has to be unique within
// the window. The slot is called without the checked state that triggered carries; a slot that
// needs it reads the settings.
QAction* MainWindow::addAction(QMenu* menu, const char* name, const QString& caption, const QString& shortcut,
                               std::function<void()> slot)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    return a;
}

// The tick and the setting are tied in both directions: a toggle writes the flag, and updateMenus
// ticks the item from the flag through the pair kept in toggles_. That setChecked may fire toggled
// again, which merely writes back the value just read.
QAction* MainWindow::addToggle(QMenu* menu, const char* name, const QString& caption, bool Settings::*flag)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setChecked(bench_.settings.*flag);
    connect(a, &QAction::toggled, this, [this, flag](bool on) { bench_.settings.*flag = on; });
    idleOnly_.push_back(a);
    toggles_.emplace_back(a, flag);
    return a;
}

// Searches the whole tree of children, submenus included, and gives null for an unknown name, so
// callers must test the result.
QAction* MainWindow::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// Items that must rest during a run are collected in idleOnly_, which updateMenus enables or
// disables as a group. An item left out of the list stays usable while a program runs, unless
// other code disables it.
void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    buildFileMenu(file);
    file->addSeparator();
    addAction(file, "exit", QStringLiteral("E&xit Skelmar System"), {}, [this] { close(); });

    editMenu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Undo, Cut, Copy, Paste and Select All act on the output pane when it has the focus.
    auto target = [this]() -> QPlainTextEdit* {
        if (output_->hasFocus())
            return output_;
        // Null when no program is open; the edit wrapper below then does nothing.
        return bench_.currentSlot != 0 ? editor(bench_.currentSlot) : nullptr;
    };
    // Makes a menu slot out of an editor operation. The target is looked up when the item is
    // chosen, not now, because focus and current slot change. target is captured by copy, as the
    // local variable is gone once the menus are built.
    auto edit = [this, target](void (QPlainTextEdit::*op)()) {
        return [this, target, op] {
            if (!idle())
                return;
            if (QPlainTextEdit* t = target())
                (t->*op)();
        };
    };
    idleOnly_.push_back(addAction(editMenu_, "undo", QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"),
                                  edit(&QPlainTextEdit::undo)));
    // Redo goes round the shared target: with the focus in the output pane it does nothing, while
    // the other items act on that pane.
    idleOnly_.push_back(addAction(editMenu_, "redo", QStringLiteral("&Redo"), QStringLiteral("Ctrl+Y"), [this] {
        if (idle() && !output_->hasFocus() && bench_.currentSlot != 0)
            editor(bench_.currentSlot)->redo();
    }));
    editMenu_->addSeparator();
    idleOnly_.push_back(
        addAction(editMenu_, "cut", QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), edit(&QPlainTextEdit::cut)));
    idleOnly_.push_back(
        addAction(editMenu_, "copy", QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), edit(&QPlainTextEdit::copy)));
    idleOnly_.push_back(addAction(editMenu_, "paste", QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"),
                                  edit(&QPlainTextEdit::paste)));
    idleOnly_.push_back(addAction(editMenu_, "selectAll", QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"),
                                  edit(&QPlainTextEdit::selectAll)));
    editMenu_->addSeparator();
    idleOnly_.push_back(programs_->addMenuItems(editMenu_));
    editMenu_->addSeparator();
    idleOnly_.push_back(formatting_->addMenuItem(editMenu_));

    // Takes the glass box and the help menu object, so both must have been made before the menus
    // are built.
    languages_ = new LanguageMenu(bench_, *this, *glassBox_, *help_, languageLabel_, this);
    for (QAction* a : languages_->build(menuBar()))
        idleOnly_.push_back(a);

    QMenu* compileMenu = menuBar()->addMenu(QStringLiteral("&Compile"));
    compileMenu_ = compileMenu;
    idleOnly_.push_back(addAction(compileMenu, "compilePCode", QStringLiteral("Compile to &Pcode"), {},
                                  [this] { if (idle()) compile(true, true, true); }));
    idleOnly_.push_back(addAction(compileMenu, "savePCode", QStringLiteral("&Save PCode file"), {}, [this] { files_->savePCode(); }));
    compileMenu->addSeparator();
    addToggle(compileMenu, "defaultKeyBuffer", QStringLiteral("Automatically set up default key buffer (length 32)"),
              &Settings::defaultKeyBuffer);
    addToggle(compileMenu, "turtleGlobals", QStringLiteral("Treat Turtle attributes as global variables"),
              &Settings::turtleGlobals);
    addToggle(compileMenu, "initializeLocals", QStringLiteral("Initialize local variables (to zero/false)"),
              &Settings::initializeLocals);

    runMenu_ = menuBar()->addMenu(QStringLiteral("&Run"));
    idleOnly_.push_back(runControl_->addMenuItems(runMenu_));
    runMenu_->addSeparator();
    // Run Options and Trace on run are not added to idleOnly_, so the loop in updateMenus does not
    // disable them during a run.
    addAction(runMenu_, "runOptions", QStringLiteral("Run &Options  (screen updating / trace display / memory)"), {},
              [this] { runOptions(); });
    // addAction connects to triggered, which setChecked does not send. updateTraceLabel and
    // updateMenus can therefore set the tick without toggling the setting again.
    traceAction_ = addAction(runMenu_, "traceOnRun", QStringLiteral("&Trace on run"), {}, [this] { toggleTraceOnRun(); });
    traceAction_->setCheckable(true);
    runMenu_->addSeparator();
    addToggle(runMenu_, "showCanvas", QStringLiteral("Show &Canvas on RUN"), &Settings::showCanvas);
    // The item is hidden but stays tied to its setting, which firstActivation and setStartCanvas
    // read when they reset the canvas.
    addToggle(runMenu_, "blankCanvas", QStringLiteral("&Blank Canvas on RUN"), &Settings::blankCanvas)->setVisible(false);
    addToggle(runMenu_, "showOutput", QStringLiteral("Show &Output tab when text output is generated"),
              &Settings::showOutput);
    runMenu_->addSeparator();
    addToggle(runMenu_, "autoDelStrings", QStringLiteral("Auto-delete temporary Heap strings (&& HCLR)"),
              &Settings::autoDelStrings);
    addToggle(runMenu_, "preventCollision", QStringLiteral("Prevent memory stack collision with Heap"),
              &Settings::preventCollision);
    addToggle(runMenu_, "checkArrays", QStringLiteral("Range-check all references to array elements"),
              &Settings::checkArrays);

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&View"));
    buildViewMenu(viewMenu_);
    tabsMenu_ = menuBar()->addMenu(QStringLiteral("&Tabs"));
    tabSet_->buildMenu(tabsMenu_);

    optionsMenu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    canvasGroup_ = new QActionGroup(this);
    // The object name carries the size, for instance canvas1000. updateMenus builds the same name
    // from startCanv to find the item to tick, so the two spellings must stay alike.
    for (int size : {500, 1000, 2000}) {
        const QString caption = QStringLiteral("%1x%1").arg(size);
        QAction* a = addAction(optionsMenu_, ("canvas" + std::to_string(size)).c_str(), caption, {},
                               [this, size] { setStartCanvas(size); });
        a->setCheckable(true);
        a->setChecked(bench_.settings.startCanv == size);
        canvasGroup_->addAction(a);
        idleOnly_.push_back(a);
    }
    optionsMenu_->addSeparator();
    // These four do not use addToggle, because some of them depend on one another and setLoading
    // keeps them consistent. Each slot turns the setting round and leaves the tick to
    // updateLoadingTicks.
    autoCompile_ = addAction(optionsMenu_, "autoCompile", QStringLiteral("Auto-&Compile on loading"), {},
                             [this] { setLoading(&Settings::autoCompile, !bench_.settings.autoCompile); });
    autoRun_ = addAction(optionsMenu_, "autoRun", QStringLiteral("Auto-&Run on loading"), {},
                         [this] { setLoading(&Settings::autoRun, !bench_.settings.autoRun); });
    autoFormat_ = addAction(optionsMenu_, "autoFormat", QStringLiteral("Auto-&Format on loading"), {},
                            [this] { setLoading(&Settings::autoFormat, !bench_.settings.autoFormat); });
    autoPCode_ = addAction(optionsMenu_, "autoPCode", QStringLiteral("Auto-save &PCode on compiling"), {},
                           [this] { setLoading(&Settings::autoPCode, !bench_.settings.autoPCode); });
    for (QAction* a : {autoCompile_, autoRun_, autoFormat_, autoPCode_}) {
        a->setCheckable(true);
        idleOnly_.push_back(a);
    }
    optionsFile_->addMenuItems(optionsMenu_);
    idleOnly_.push_back(help_->build(menuBar()));

    file->setObjectName(QStringLiteral("fileMenu"));
    editMenu_->setObjectName(QStringLiteral("editMenu"));
    compileMenu->setObjectName(QStringLiteral("compileMenu"));
    runMenu_->setObjectName(QStringLiteral("runMenu"));
    optionsMenu_->setObjectName(QStringLiteral("optionsMenu"));
    // The ticks and enabled states are refreshed whenever one of these menus opens, which picks up
    // settings changed elsewhere since the last time.
    for (QMenu* m : {file, editMenu_, compileMenu, runMenu_, viewMenu_, tabsMenu_, optionsMenu_})
        connect(m, &QMenu::aboutToShow, this, [this] { updateMenus(); });
}

// ---- state shown in the window ----------------------------------------------------------

bool MainWindow::idle() const { return bench_.machine.state == machine::Idle; }

// Needs the run control and the finished menus, so the constructor calls it only near its end.
void MainWindow::showMachineState(int state)
{
    runControl_->showMachineState(state);
    updateMenus();
}

// The settings are the source and the ticks follow them. Qt flips a checkable item before its slot
// runs, so a slot that refuses a change calls this to put the tick back. applyMenuRules comes
// last, so nothing done here overwrites what it sets.
void MainWindow::updateMenus()
{
    const bool isIdle = idle();
    for (QAction* a : idleOnly_)
        a->setEnabled(isIdle);
    runControl_->updateMenuItems();
    traceAction_->setChecked(bench_.settings.traceOnRun);
    for (QAction* a : canvasGroup_->actions())
        a->setChecked(a->objectName() == QStringLiteral("canvas%1").arg(bench_.settings.startCanv));
    for (const auto& [a, flag] : toggles_)
        a->setChecked(bench_.settings.*flag);
    optionsFile_->tickDirectoryMode();
    updateLoadingTicks();
    updateViewMenu();
    tabSet_->updateTabsMenu();
    applyMenuRules();
}

void MainWindow::updateLoadingTicks()
{
    const Settings& s = bench_.settings;
    autoCompile_->setChecked(s.autoCompile);
    autoRun_->setChecked(s.autoRun);
    autoFormat_->setChecked(s.autoFormat);
    autoPCode_->setChecked(s.autoPCode);
}

// One setting shows in three places: the red label, the menu tick and the analysis tabs. Code that
// changes traceOnRun has to call this, or they disagree.
void MainWindow::updateTraceLabel()
{
    traceOnLabel_->setVisible(bench_.settings.traceOnRun);
    traceAction_->setChecked(bench_.settings.traceOnRun);
    analysis()->traceOnRunChanged();
}

std::string MainWindow::editorText(int slot) const { return fromEditor(editor(slot)->toPlainText()); }

// The breakpoints belong to lines of the old text, so they go before it is replaced. setPlainText
// also empties the undo history, and clearing the modified flag makes the new text count as
// unchanged until it is edited.
void MainWindow::setEditorText(int slot, const std::string& text)
{
    SourceEditor* e = editor(slot);
    e->clearBreakpoints();
    e->setPlainText(latin1(text));
    e->document()->setModified(false);
}

void MainWindow::showOutputTab(bool bringToFront)
{
    const int i = areaTabs_->indexOf(outputTab_);
    areaTabs_->setTabVisible(i, true);
    if (bringToFront)
        areaTabs_->setCurrentIndex(i);
}

void MainWindow::showCanvasTab()
{
    // A detached canvas is always in sight; the tab stays as the learner left it.
    if (bench_.settings.integratedCanvas)
        areaTabs_->setCurrentWidget(canvasTab_);
}

// ---- progs and languages ----------------------------------------------------------------

bool MainWindow::walksProgramTabs(QObject* watched, const QKeyEvent* event)
{
    // The tab widget's own Ctrl+Tab would walk into the hidden slots as well.
    const int key = event->key();
    // Shift+Tab usually arrives as Backtab, but Tab with the Shift modifier is understood as well;
    // either one steps backwards.
    if (!(event->modifiers() & Qt::ControlModifier) || (key != Qt::Key_Tab && key != Qt::Key_Backtab))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !editorTabs_->isAncestorOf(w))
        return false;
    if (bench_.machine.state == machine::Idle)
        switchProgramTab(key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
    // The keys are swallowed even when a run forbids switching; passed on, they would let the tab
    // widget change the program by itself.
    return true;
}

void MainWindow::setLanguage(int language) { languages_->setLanguage(language); }
QWidget* MainWindow::areaPage(AreaTab tab) const { return tabSet_->page(tab); }
void MainWindow::setAreaPage(AreaTab tab, QWidget* page) { tabSet_->setPage(tab, page); }
void MainWindow::showTab(AreaTab tab) { tabSet_->showTab(tab); }

void MainWindow::updateTabCaption(int slot) { programs_->updateTabCaption(slot); }
void MainWindow::setProgramLabel(const std::string& name) { programs_->setProgramLabel(name); }
void MainWindow::putSkeleton(int slot) { programs_->putSkeleton(slot); }
bool MainWindow::findSlot(bool reuseNearlyEmpty) { return programs_->findSlot(reuseNearlyEmpty); }
bool MainWindow::closeProgram() { return programs_->closeProgram(); }

// ---- start-up and closing ---------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event)
{
    // The zero timer puts the start-up work off until the event loop is running, so the window is
    // up before a message or a file load needs it. A second showing before the timer fires queues
    // a second call, which firstActivation turns away by its flag.
    QMainWindow::showEvent(event);
    if (!activated_) {
        activateWindow();
        QTimer::singleShot(0, this, [this] { firstActivation(); });
    }
}

// The rest of the start, done once. The order matters: the options are read first, a named file
// may then overrule the language, the native tables are rebuilt for the language that results, and
// the settings are applied to the window. The argument is opened last, so that loading it follows
// the learner's options.
void MainWindow::firstActivation()
{
    if (activated_)
        return;
    activated_ = true;
    indexActions(); // with whatever other parts of the window added since
    fitToScreen();
    // The learner's own options, else the school's for everyone (settingspaths.h).
    std::string moveError;
    // The home directory's Default.sko is offered as a second choice only when the options file
    // has a place of its own; otherwise an empty name is passed.
    const std::string defaults =
        startupOptionsFile(bytes(optionsFile_->defaultOptionsFile()), bench_.optionsFile.empty() ? "" : bench_.homeDir + "Default.sko",
                           configFolders(), moveError);
    // A failed move is only logged. The start goes on with the file name that was returned.
    if (!moveError.empty())
        qWarning("skelmar: the options file stays where it was: %s", moveError.c_str());
    if (!defaults.empty()) {
        std::string error;
        if (!readOptionsFile(defaults, bench_.settings, error))
            showMessage(error);
    }
    // A file named on the command line decides the language even over the options file.
    if (fileNamed_ && startLanguage(bytes(fileArgument_)).fileNamed)
        bench_.settings.language = startLanguage_;
    bench_.tables.symbols.rebuildNatives(static_cast<compiler::Language>(bench_.language()));
    optionsFile_->applySettings();
    bench_.machine.resetCanvas(bench_.settings.blankCanvas);
    host_.flush();
    if (fileNamed_)
        openArgument();
    // Where to begin, shown in the empty editor until the first character is typed; it is not
    // program text.
    if (bench_.currentSlot != 0 && editor(bench_.currentSlot)->document()->isEmpty())
        editor(bench_.currentSlot)->setPlaceholderText(
            QStringLiteral("Type your program here, or begin with one of the examples of the Help menu, "
                           "or with File > Skeleton program (Ctrl+K)."));
    if (bench_.currentSlot != 0)
        editor(bench_.currentSlot)->setFocus();
    if (qEnvironmentVariableIsSet("SKELMAR_GRAB"))
        grabForReview();
}

void MainWindow::grabForReview()
{
    // For reviewing the layout on screens of several sizes: SKELMAR_GRAB=DIR writes a picture of
    // each window and of the whole screen to DIR, after the menu items named (by object name,
    // comma-separated) in SKELMAR_GRAB_ACTIONS have been chosen (or the tabs named by their
    // captions brought forward), and then ends the program.
    const QString dir = qEnvironmentVariable("SKELMAR_GRAB");
    const QStringList actions = qEnvironmentVariable("SKELMAR_GRAB_ACTIONS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The first delay lets the window settle, the second lets the chosen actions show their effect
    // before the pictures are taken. DIR must exist already, since nothing here creates it.
    QTimer::singleShot(800, this, [this, dir, actions] {
        for (const QString& name : actions) {
            // Each name is tried both as an action and as a tab caption, and the pending events
            // are handled before the next name, so later names can build on what earlier ones
            // opened.
            if (QAction* a = action(name))
                a->trigger();
            for (int i = 0; i < areaTabs_->count(); ++i) // or the caption of a tab to bring forward
                if (areaTabs_->tabText(i) == name)
                    areaTabs_->setCurrentIndex(i);
            QCoreApplication::processEvents();
        }
        QTimer::singleShot(800, this, [this, dir] {
            QFile geometry(dir + QStringLiteral("/geometry.txt"));
            if (geometry.open(QIODevice::WriteOnly | QIODevice::Text))
                geometry.write(QStringLiteral("screen %1x%2 available %3,%4 %5x%6 scale %7\n")
                                   .arg(screen()->geometry().width())
                                   .arg(screen()->geometry().height())
                                   .arg(screen()->availableGeometry().x())
                                   .arg(screen()->availableGeometry().y())
                                   .arg(screen()->availableGeometry().width())
                                   .arg(screen()->availableGeometry().height())
                                   .arg(screen()->devicePixelRatio())
                                   .toUtf8());
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                const QString name = top == this ? QStringLiteral("main") : top->objectName();
                // The object name serves as the file name, which keeps the pictures of different
                // windows apart; a window without one is saved as window.png.
                top->grab().save(dir + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("window") : name) + ".png");
                const QRect f = top->frameGeometry();
                geometry.write(QStringLiteral("%1 %2,%3 %4x%5\n").arg(name).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toUtf8());
            }
            screen()->grabWindow(0).save(dir + QStringLiteral("/screen.png"));
            geometry.close();
            // Leaves the event loop directly, without a close event, so closeEvent does not run
            // and no program is closed one by one.
            QCoreApplication::exit(0);
        });
    });
}

void MainWindow::openArgument()
{
    // A name typed in a terminal means the file there; a bare name that is not found there may
    // still be one of the home directory's.
    QString path = QFileInfo(fileArgument_).absoluteFilePath();
    // The home directory is tried only for a bare name not found in the working directory. For
    // demo.skc started in /work, /work/demo.skc is tested first and then homeDir + demo.skc;
    // sub/demo.skc never gets the second chance.
    if (!QFileInfo::exists(path) && !hasDirectory(bytes(fileArgument_)) &&
        QFileInfo::exists(qpath(bench_.homeDir) + fileArgument_))
        path = qpath(bench_.homeDir) + fileArgument_;
    // Refuses a directory as well as a missing file.
    if (!QFileInfo(path).isFile()) {
        showMessageBox(QStringLiteral("The file \"%1\" named on the command line cannot be found.").arg(fileArgument_));
        return;
    }
    if (FileCommands::isCompiledFile(path)) {
        files_->loadCompiled(path);
        return;
    }
    // The tests run from left to right, so a file that is refused as source does not take up a
    // slot, and without a free slot nothing is opened.
    if (!files_->refusesAsSource(path) && findSlot(true))
        openFile(path);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    runControl_->requestHalt();
    // closeProgram is repeated until it returns false, which happens when no program is left or
    // when one stays open. The slot number tells the two apart: anything but 0 means a program
    // remains, so the window stays and closing_ is taken back.
    while (closeProgram()) {
    }
    if (bench_.currentSlot != 0) {
        closing_ = false;
        event->ignore();
        return;
    }
    // The canvas and the tab set go home before the window goes.
    bench_.settings.integratedCanvas = true;
    // Both settings are changed only once it is certain that the window closes, so a close that
    // was called off leaves the layout alone.
    bench_.settings.narrowEditor = true;
    applyCanvasLayout(false);
    event->accept();
}

void MainWindow::afterLoad()
{
    host_.flush();
    // Nothing follows a load while the machine is busy or when no program is open.
    if (!idle() || bench_.currentSlot == 0)
        return;
    // Exactly one branch is taken, in the order format, run, compile. With formatting and running
    // both on, the first branch does the formatting, the compile and the run, and startRun is not
    // reached.
    const Settings& s = bench_.settings;
    if (s.autoFormat) {
        // The formatter replaces the text first; the compile after a format is always forced.
        formatting_->formatProgram(false);
        // Calls the bench directly because the auto-run flag goes along as a further argument, for
        // which compile() has no parameter. compiled(ok) therefore has to be called here, as
        // compile() does for its own callers.
        const bool ok = bench_.compile(editorText(bench_.currentSlot), true, false, true, s.autoRun);
        compiled(ok);
        if (ok && s.autoRun) {
            // Remembers whose program is running; showRuntimeError uses it to mark the error in
            // the right editor.
            bench_.canvasSlot = bench_.currentSlot;
            runWatch_->runStarting();
            bench_.run();
            runWatch_->runEnded();
            runControl_->runFinished();
        }
    } else if (s.autoRun) {
        runControl_->startRun();
    } else if (s.autoCompile) {
        compile(false, true, true);
    }
}

// ---- compile and run --------------------------------------------------------------------

void MainWindow::showWatchValues(const QString& where, const QString& values)
{
    watchStrip_->setPlainText(values.isEmpty() ? where : where + QLatin1Char('\n') + values);
    watchStrip_->show();
}

void MainWindow::clearWatchValues()
{
    watchStrip_->clear();
    watchStrip_->hide();
    if (AnalysisTabs* a = analysis())
        a->clearRunValues(); // the Variables grid keeps the last values as long
}

bool MainWindow::compile(bool force, bool allowPCodeSave, bool reportErrors)
{
    if (bench_.currentSlot == 0)
        return false;
    // The values shown belong to the last run of the old code and would mislead beside a newly
    // compiled program, so they go even if the compile fails. The same holds for what the travel
    // watch has kept; that object does not exist yet early in construction, hence the test.
    clearWatchValues();
    if (travelWatch_)
        travelWatch_->forget();
    const bool ok = bench_.compile(editorText(bench_.currentSlot), force, allowPCodeSave, reportErrors);
    compiled(ok);
    return ok;
}

// ---- editing, options -------------------------------------------------------------------

void MainWindow::setStartCanvas(int size)
{
    // The click has already moved the tick to the new size, so a refused change must restore it
    // from the settings.
    if (!idle()) {
        updateMenus();
        return;
    }
    bench_.settings.startCanv = size;
    // Resetting at once makes the new size take effect now and not only at the next run.
    bench_.machine.resetCanvas(bench_.settings.blankCanvas);
    updateMenus();
    host_.flush();
}

void MainWindow::blankCanvas()
{
    if (!idle())
        return;
    // Clears whatever the setting for blanking on RUN says, whereas setStartCanvas passes that
    // setting on.
    bench_.machine.resetCanvas(true);
    host_.consoleClear();
    host_.outputClear();
    host_.consoleBackground(0xFFFFFF);
    host_.outputBackground(0xFFFFFF);
    host_.flush();
}

void MainWindow::setLoading(bool Settings::*flag, bool on)
{
    if (!idle())
        return;
    Settings& s = bench_.settings;
    s.*flag = on;
    // Running or formatting on loading includes compiling, and these two tests keep the flags so.
    // Turning autoCompile off clears autoRun and autoFormat; turning autoRun on while autoCompile
    // is off sets autoCompile too. autoPCode stands apart from the rule.
    if (flag == &Settings::autoCompile && !on)
        s.autoRun = s.autoFormat = false;
    if ((flag == &Settings::autoRun || flag == &Settings::autoFormat) && on)
        s.autoCompile = true;
    updateLoadingTicks();
}

void MainWindow::toggleTraceOnRun()
{
    // Reached from the menu and from a click on the label. Should one of the updates below lead
    // back here, the flag stops a second flip that would undo the first.
    if (applyingTrace_)
        return;
    applyingTrace_ = true;
    bench_.settings.traceOnRun = !bench_.settings.traceOnRun;
    updateTraceLabel();
    applyingTrace_ = false;
}

void MainWindow::runOptions()
{
    // Without the power menu setting the command does nothing.
    if (!bench_.settings.powerMenu)
        return;
    RunOptionsDialog d(bench_.settings, this);
    if (dialogResult(d) != QDialog::Accepted)
        return;
    // The dialog's choices reach the settings only after it was accepted. The trace heading is
    // then written anew, as the trace display is among the options.
    d.store(bench_.settings);
    host_.traceHeading(bench_.machine.traceHeading());
}

// ---- dialogs ----------------------------------------------------------------------------

int MainWindow::dialogResult(QDialog& dialog)
{
    // Pending output is brought to the screen first, so the learner sees what led to the question.
    host_.flush();
    // A question asked during a compile must not wear the hourglass.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Qt keeps override cursors on a stack. The arrow is pushed only over an existing one and
    // popped under the same condition, so the hourglass returns afterwards and the stack stays
    // balanced.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    // A dialog larger than a small screen shrinks to it; Qt centres it inside the screen.
    dialog.adjustSize();
    const QRect area = screen()->availableGeometry();
    // Limits a dialog that is too large in either direction. One of 600x900 on an available area
    // of 1024x768 becomes 600x736; the 32 pixels are kept back because resize does not count the
    // window frame and its title bar.
    if (dialog.width() > area.width() || dialog.height() > area.height())
        dialog.resize(std::min(dialog.width(), area.width()), std::min(dialog.height(), area.height() - 32));
    const int result = runModal(dialog);
    if (busy)
        QApplication::restoreOverrideCursor();
    return result;
}

void MainWindow::showErrorDialog(const compiler::ErrorDialog& error)
{
    // Filled before the dialog opens, so the text remains in the window after the dialog is
    // closed.
    errorBox_->setText(latin1(error.errorBox));
    // A run-time error is not marked here: showRuntimeError has marked it already, perhaps in
    // another slot than the current one.
    if (error.kind != compiler::ErrorKind::RunTime)
        formatting_->markCompileError(bench_.currentSlot);
    ErrorDialog d(error, this);
    dialogResult(d);
}

void MainWindow::showMessage(const std::string& text) { showMessageBox(latin1(text)); }

void MainWindow::showMessageBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, this);
    dialogResult(box);
}

void MainWindow::showRuntimeError(int location, const std::string& text)
{
    const compiler::CompilerTables& t = bench_.tables;
    const int language = static_cast<int>(t.language);
    // The learner may have changed tabs since the run began, so the mark goes to the slot that was
    // run. The current slot serves when none is recorded, that is when canvasSlot is 0.
    formatting_->markRuntimeError(bench_.canvasSlot != 0 ? bench_.canvasSlot : bench_.currentSlot, location);
    // The position is worked out from the lexemes, text and language held in the compiler tables,
    // not from the editor or the language setting, which may have changed since the compile.
    showErrorDialog(compiler::locateRuntimePosition(t.currentLexemes(), t.text, languageRow(language).dialect,
                                                    location, text));
}

bool MainWindow::choosePCodeFile(const Tprog& slot, std::string& path)
{
    const std::string dir = bench_.directoryFor(bench_.currentSlot, slot.pcodeDir);
    const std::optional<QString> chosen = fileDialog(FileKind::SavePCode, dir, {});
    // On cancel path is left untouched, so the caller must look at the return value before using
    // it.
    if (!chosen)
        return false;
    path = bytes(*chosen);
    return true;
}

// ---- keyboard ---------------------------------------------------------------------------

bool MainWindow::inSourceEditor(QObject* watched) const
{
    // Events often go to a child such as the editor's viewport, so the parents are searched up to
    // the top.
    for (QObject* o = watched; o; o = o->parent())
        if (qobject_cast<SourceEditor*>(o))
            return true;
    return false;
}

// Called for events of every widget in the application, so most kinds are turned away early.
// Returning true swallows the event; false lets it go its normal way.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched == traceOnLabel_) {
        toggleTraceOnRun();
        return true;
    }
    if (type == QEvent::ShortcutOverride && claimsShortcut(watched, static_cast<QKeyEvent*>(event))) {
        // Not accepted: the menu's shortcut fires instead of the editor's own use of the keys.
        event->ignore();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Tested before the check for an idle machine, because stepping through the program tabs works
    // just when nothing is running.
    if (type == QEvent::KeyPress && walksProgramTabs(watched, static_cast<QKeyEvent*>(event)))
        return true;
    const int state = bench_.machine.state;
    if (state == machine::Idle)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !routesKeys(w))
        return false;
    // A running program gets the key and the widget does not see it.
    if (state == machine::Running) {
        routeKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    // In the remaining states, such as a pause, the keys are held back from the source editors
    // alone, so the program text cannot change under a run that may continue. Other widgets work
    // as usual.
    return inSourceEditor(watched);
}

void MainWindow::routeKey(QKeyEvent* event)
{
    machine::Machine& m = bench_.machine;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int code = virtualKeyCode(event->key(), mods & Qt::KeypadModifier);
    if (event->type() == QEvent::KeyRelease) {
        // While a key is held down Qt sends releases in between the repeated presses. They are
        // skipped, so the machine sees the key go up once, when it is really let go. Code 0 means
        // the key has no virtual code.
        if (!event->isAutoRepeat() && code != 0)
            m.keyUp(code);
        return;
    }
    // A modifier key counts as held while it is being pressed.
    const bool shift = (mods & Qt::ShiftModifier) || code == 16;
    const bool ctrl = (mods & Qt::ControlModifier) || code == 17;
    const bool alt = (mods & Qt::AltModifier) || code == 18;
    // The key code is reported before the characters. A letter gives both a keyDown and a
    // charTyped, an arrow key has no text and gives the keyDown only.
    if (code != 0)
        m.keyDown(code, shift, alt, ctrl);
    // One key event can carry several characters. Those from 1 to 255 fit the machine's one-byte
    // text and are passed on; a euro sign, at 8364, is left out.
    for (const QChar ch : event->text())
        if (ch.unicode() >= 1 && ch.unicode() <= 255)
            m.charTyped(ch.unicode());
}

} // namespace skelmar::environment
