// The main window's view: the View and Tabs menus, where the canvas and the tab set live, the
// tabs shown and their captions, fonts, the power user policy and the menu rules, and the one
// routine that applies all of it. What the settings mean is decided in viewpolicy; here it is
// put on the widgets.

#include "mainwindow.h"

#include "editorcommands.h"
#include "glassbox.h"
#include "languagemenu.h"
#include "optionsfilecommands.h"
#include "runcontrol.h"
#include "tabset.h"

#include "analysistabs.h"
#include "canvasform.h"
#include "canvasview.h"
#include "errorbox.h"
#include "languages.h"
#include "optionsfile.h"
#include "sourceeditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace skelmar::environment {

namespace {

using machine::Settings;

QString text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Made on first use rather than at program start, because a QFont needs the application object to
// exist.
const QFont& builtInFont()
{
    static const QFont f("Courier New", 10);
    return f;
}

} // namespace

// ---- building ---------------------------------------------------------------------------

void MainWindow::buildViewWidgets()
{
    QWidget* central = content_;
    auto* layout = static_cast<QBoxLayout*>(central->layout());

    // The tab set sits on a panel of its own, which the tabs window can take.
    tabPanel_ = new QWidget(central);
    tabPanel_->setObjectName(QStringLiteral("tabPanel"));
    layout->removeWidget(areaTabs_);
    auto* panelLayout = new QVBoxLayout(tabPanel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    areaTabs_->setParent(tabPanel_);
    panelLayout->addWidget(areaTabs_);
    layout->addWidget(tabPanel_);

    tabSet_ = new TabSet(bench_, areaTabs_, canvasTab_, outputTab_, this);

    // While the canvas is detached its place in the Canvas tab offers the way back.
    // The caption is longer than the tab is wide: a label inside the button wraps it.
    const QString restoreCaption =
        QStringLiteral("To restore the Canvas to this position, close the Canvas Form, use the View menu, or click here");
    restoreCanvas_ = new QPushButton(canvasTab_);
    restoreCanvas_->setObjectName(QStringLiteral("restoreCanvas"));
    restoreCanvas_->setAccessibleName(restoreCaption);
    auto* restoreLabel = new QLabel(restoreCaption, restoreCanvas_);
    restoreLabel->setWordWrap(true);
    restoreLabel->setAlignment(Qt::AlignCenter);
    restoreLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* restoreLayout = new QVBoxLayout(restoreCanvas_);
    restoreLayout->setContentsMargins(8, 6, 8, 6);
    restoreLayout->addWidget(restoreLabel);
    restoreCanvas_->setMinimumHeight(restoreLabel->heightForWidth(CanvasPanel::Frame) + 16);
    restoreCanvas_->hide();
    connect(restoreCanvas_, &QPushButton::clicked, this, [this] { setIntegratedCanvas(true); });
    static_cast<QBoxLayout*>(canvasTab_->layout())->insertWidget(1, restoreCanvas_);

    canvasForm_ = new CanvasForm(this);
    connect(canvasForm_, &CanvasForm::runStop, this, [this] { runControl_->runButton(); });
    connect(canvasForm_, &CanvasForm::closedByUser, this, [this] { setIntegratedCanvas(true); });
    tabsForm_ = new TabsForm(this);
    connect(tabsForm_, &TabsForm::closedByUser, this, [this] {
        bench_.settings.integratedCanvas = true;
        bench_.settings.narrowEditor = true;
        applyCanvasLayout(true);
    });

    // With every tab shown the tab set's captions are short (Help1, Canvas); a compact bar then
    // shows all ten without scrolling.
    areaTabs_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 4px; min-width: 8px; }"));

    // Eight program tabs must fit beside the tab set: a compact bar that never scrolls.
    QTabBar* bar = editorTabs_->tabBar();
    bar->setObjectName(QStringLiteral("programTabBar"));
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 1px; min-width: 8px; }"));
    editorTabs_->setUsesScrollButtons(false);
    editorTabs_->setElideMode(Qt::ElideNone);
    int widest = 0;
    for (int s = 1; s < SlotCount; ++s)
        widest = std::max({widest, bar->fontMetrics().horizontalAdvance(text(tabCaption(s, Python, true))),
                           bar->fontMetrics().horizontalAdvance(text(tabCaption(s, Python, false)))});
    editorTabs_->setMinimumWidth(8 * (widest + 8) + 8);

    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    connect(next, &QShortcut::activated, this, [this] { switchProgramTab(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(previous, &QShortcut::activated, this, [this] { switchProgramTab(-1); });
}

void MainWindow::buildViewMenu(QMenu* view)
{
    view->setObjectName(QStringLiteral("viewMenu"));
    auto check = [](QAction* a) {
        a->setCheckable(true);
        return a;
    };
    check(addAction(view, "integrated", QStringLiteral("&Integrated canvas"), QStringLiteral("Ctrl+I"),
                    [this] { setIntegratedCanvas(true); }));
    check(addAction(view, "detached", QStringLiteral("&Detached resizable canvas"), QStringLiteral("Ctrl+D"),
                    [this] { setIntegratedCanvas(false); }));
    addAction(view, "middle", QStringLiteral("(&Middle of screen, integrated canvas)"), QStringLiteral("Ctrl+M"),
              [this] { middleOfScreen(); });
    addAction(view, "large", QStringLiteral("(&Large detached canvas - up to 1000x1000 pixels)"),
              QStringLiteral("Ctrl+L"), [this] { largeCanvas(); });
    view->addSeparator();
    check(addAction(view, "narrow", QStringLiteral("&Narrow editor, integrated tabs"), QStringLiteral("Ctrl+N"),
                    [this] { setNarrowEditor(true); }));
    check(addAction(view, "wide", QStringLiteral("&Wide editor, tabs in separate window"), QStringLiteral("Ctrl+W"),
                    [this] { setNarrowEditor(false); }));
    view->addSeparator();
    addAction(view, "programFont", {}, QStringLiteral("Ctrl+Alt+F"), [this] { chooseFont(FontTarget::Program); });
    addAction(view, "consoleFont", {}, QStringLiteral("Ctrl+Alt+C"), [this] { chooseFont(FontTarget::Console); });
    addAction(view, "outputFont", {}, QStringLiteral("Ctrl+Alt+O"), [this] { chooseFont(FontTarget::Output); });
    check(addAction(view, "tabsAtTop", QStringLiteral("Place &Tabs at top rather than bottom"), {},
                    [this] { toggleTabsAtTop(); }));
    view->addSeparator();
    idleOnly_.push_back(addAction(view, "blank", QStringLiteral("&Blank white Canvas, clear Console and Output"),
                                  QStringLiteral("Ctrl+B"), [this] { blankCanvas(); }));
    view->addSeparator();
    check(addAction(view, "displayLanguageMenu", QStringLiteral("Display L&anguage Menu"), {},
                    [this] { toggleLanguageMenu(); }));
    check(addAction(view, "powerMenu", QStringLiteral("Display &Power User Menu"), {}, [this] { togglePowerMenu(); }));
    addAction(view, "disablePower", QStringLiteral("Di&sable Power User Options (interactively irreversible)"), {},
              [this] { disablePower(); });
    updateViewMenu();

    // A focused "Trace on Run" check box would take the keys meant for the program that the
    // Run menu is about to start; the invisible edit box holds them instead.
    connect(runMenu_, &QMenu::aboutToShow, this, [this] {
        if (glassBox_->traceBoxHasFocus())
            keySink_->setFocus();
    });
}

QMenu* MainWindow::menu(const QString& objectName) const { return findChild<QMenu*>(objectName); }

// ---- canvas and tab set placement -------------------------------------------------------

void MainWindow::applyCanvasLayout(bool activateCanvasTab)
{
    const Settings& s = bench_.settings;
    CanvasView* view = canvasPanel_->view();
    if (!s.integratedCanvas) {
        canvasForm_->setHoldsCanvas(true);
        if (view->parentWidget() != canvasForm_->holder())
            canvasForm_->holder()->layout()->addWidget(view);
        view->show();
        if (!canvasForm_->isVisible()) {
            // Centred on the main window when it appears.
            const QRect main = frameGeometry();
            canvasForm_->move(main.center() - QPoint(canvasForm_->width() / 2, canvasForm_->height() / 2));
            canvasForm_->show();
            placeInsideScreen(canvasForm_);
        }
        canvasForm_->holder()->layout()->activate();
    } else {
        canvasForm_->setHoldsCanvas(false);
        canvasForm_->hide();
        canvasPanel_->reclaimView();
    }
    canvasPanel_->setVisible(s.integratedCanvas);
    restoreCanvas_->setVisible(!s.integratedCanvas);

    auto* layout = static_cast<QBoxLayout*>(content_->layout());
    if (!s.narrowEditor) {
        if (tabPanel_->parentWidget() != tabsForm_) {
            layout->removeWidget(tabPanel_);
            tabPanel_->resize(tabPanel_->width(), content_->height() - 8);
            tabsForm_->hold(tabPanel_);
        }
        if (!tabsForm_->isVisible()) {
            // Beside the main window where the screen has room, else at the screen's right edge,
            // over the canvas's place rather than the wide editor's.
            const QRect main = frameGeometry();
            const QRect area = screen()->availableGeometry();
            const int x = main.right() + 1 + tabsForm_->width() <= area.right() + 1 ? main.right() + 1
                                                                                    : area.right() + 1 - tabsForm_->width();
            tabsForm_->move(x, main.top());
            tabsForm_->show();
            placeInsideScreen(tabsForm_);
        }
    } else {
        tabsForm_->hide();
        if (tabPanel_->parentWidget() != content_) {
            tabPanel_->setParent(content_);
            layout->addWidget(tabPanel_);
            tabPanel_->show();
        }
    }
    // Mouse positions are converted with the size the picture is shown at.
    bench_.machine.canvas.iw = view->imageRect().width();
    bench_.machine.canvas.ih = view->imageRect().height();
    if (activateCanvasTab)
        areaTabs_->setCurrentWidget(canvasTab_);
    updateViewMenu();
}

// The flag is also passed on as the wish to activate the Canvas tab: bringing the canvas back
// turns to its tab, while detaching it leaves the current tab alone.
void MainWindow::setIntegratedCanvas(bool integrated)
{
    bench_.settings.integratedCanvas = integrated;
    applyCanvasLayout(integrated);
}

void MainWindow::setNarrowEditor(bool narrow)
{
    bench_.settings.narrowEditor = narrow;
    applyCanvasLayout(false);
}

void MainWindow::middleOfScreen()
{
    // Both settings return to the one-window arrangement before the window is measured and moved.
    bench_.settings.integratedCanvas = true;
    bench_.settings.narrowEditor = true;
    applyCanvasLayout(true);
    const QRect screenArea = screen()->availableGeometry();
    // Only the horizontal position changes. A frame 1024 wide on an area 1366 wide starts (1366 -
    // 1024) / 2 = 171 pixels from its left edge.
    move(screenArea.left() + (screenArea.width() - frameGeometry().width()) / 2, y());
}

void MainWindow::largeCanvas()
{
    bench_.settings.integratedCanvas = false;
    applyCanvasLayout(false);
    canvasForm_->setClientSize(CanvasForm::FullSide, CanvasForm::FullSide);
    // The window system tells its frame once the window is shown.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QRect screenArea = canvasForm_->screen()->availableGeometry();
    const int frame = canvasForm_->frameGeometry().width() - canvasForm_->geometry().width();
    // Up to the full size: on a screen too low for it the canvas gets what the screen has, title
    // bar included.
    placeInsideScreen(canvasForm_);
    const int left = screenArea.right() + 1 - (canvasForm_->width() + frame);
    canvasForm_->move(left, screenArea.top());
    placeInsideScreen(canvasForm_);
    move(std::max(screenArea.left(), left - frameGeometry().width()), y());
}

void MainWindow::fitToScreen()
{
    // The start size of 1024 by 724 and the least height of 724 are the window's outer size,
    // frame and title included, so that the window fits a 1366 by 768 screen with its task bar;
    // a still smaller screen lowers them rather than cut the window off.
    const QRect area = screen()->availableGeometry();
    const QRect outer = frameGeometry(), inner = geometry();
    const int frameWidth = outer.width() - inner.width(), frameHeight = outer.height() - inner.height();
    setMinimumHeight(std::max(std::min(MinimumHeight, area.height()) - frameHeight, minimumSizeHint().height()));
    const int height = std::max(std::min(MinimumHeight, area.height()) - frameHeight, minimumHeight());
    int width = std::max(std::min(1024, area.width()) - frameWidth, minimumSizeHint().width());
    // Where the content scrolls up and down, its scroll bar gets room beside it, so that it need
    // not scroll sideways too.
    const QSize least = content_->minimumSizeHint();
    if (height - menuBar()->sizeHint().height() < least.height()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        width = std::min(area.width() - frameWidth, std::max(width, least.width() + bar + 2));
    }
    resize(width, height);
    const QRect placed = frameGeometry();
    move(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())),
         std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
}

void MainWindow::placeInsideScreen(QWidget* window)
{
    const QScreen* where = window->screen() ? window->screen() : screen();
    const QRect area = where->availableGeometry();
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    const int frameWidth = outer.width() - inner.width(), frameHeight = outer.height() - inner.height();
    const QSize most(area.width() - frameWidth, area.height() - frameHeight);
    if (inner.width() > most.width() || inner.height() > most.height())
        window->resize(std::max(window->minimumWidth(), std::min(inner.width(), most.width())),
                       std::max(window->minimumHeight(), std::min(inner.height(), most.height())));
    const QRect placed = window->frameGeometry();
    window->move(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())),
                 std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!activated_ || closing_)
        return;
    applyCanvasLayout(false);
    if (tabPanel_->parentWidget() == tabsForm_)
        tabsForm_->resize(tabsForm_->width(), content_->height() - 4);
    if (viewHooks_.heightChanged)
        viewHooks_.heightChanged();
}

// ---- tabs -------------------------------------------------------------------------------

void MainWindow::applyTabPosition()
{
    const auto position = bench_.settings.tabsAtTop ? QTabWidget::North : QTabWidget::South;
    editorTabs_->setTabPosition(position);
    areaTabs_->setTabPosition(position);
}

void MainWindow::toggleTabsAtTop()
{
    bench_.settings.tabsAtTop = !bench_.settings.tabsAtTop;
    applyTabPosition();
    updateViewMenu();
}

void MainWindow::switchProgramTab(int step)
{
    // Slot 0 takes no part in the stepping, neither as a start nor as a target.
    if (!idle() || bench_.currentSlot == 0)
        return;
    for (int n = 1; n < SlotCount - 1; ++n) {
        // Steps through slots 1 to SlotCount - 1 in a ring. The added multiple keeps the left side
        // of % from going negative. With SlotCount 9, slot 1 and step -1, the first try is (0 - 1
        // + 64) % 8 + 1 = 8. The loop tries every other slot once and changes nothing if none is
        // in use.
        const int s = (bench_.currentSlot - 1 + step * n + 8 * (SlotCount - 1)) % (SlotCount - 1) + 1;
        if (bench_.progs[static_cast<size_t>(s)].inUse) {
            editorTabs_->setCurrentIndex(s);
            return;
        }
    }
}

// ---- fonts and the Language menu --------------------------------------------------------

void MainWindow::chooseFont(FontTarget target)
{
    if (!idle())
        return; // a dialog opened during a run would hold the run until it closes
    Settings& s = bench_.settings;
    // The menu item works as a switch. With the default font in use it asks for another; with a
    // chosen font in use it goes back to the default at once and leaves the stored name and size
    // as they are.
    bool& isDefault = s.*fontDefaultFlag(target);
    if (isDefault) {
        const QFont current = target == FontTarget::Program ? editor(1)->font()
                              : target == FontTarget::Console ? console_->font()
                                                              : output_->font();
        QFontDialog d(current, this);
        // Cancelling leaves the flag and the stored font untouched.
        if (dialogResult(d) != QDialog::Accepted)
            return;
        const QFont chosen = d.currentFont();
        machine::FontSetting& f = s.*fontSetting(target);
        f.name = chosen.family().toStdString();
        // pointSize() is -1 for a font whose size was given in pixels; 10 is stored then, the size
        // of the built-in font.
        f.size = chosen.pointSize() > 0 ? chosen.pointSize() : 10;
        isDefault = false;
    } else {
        isDefault = true;
    }
    applyFont(target);
    updateViewMenu();
}

void MainWindow::applyFont(FontTarget target)
{
    const Settings& s = bench_.settings;
    const machine::FontSetting& f = s.*fontSetting(target);
    // The stored name and size count only while the default flag is off.
    const QFont font = s.*fontDefaultFlag(target) ? builtInFont() : QFont(QString::fromStdString(f.name), f.size);
    switch (target) {
    case FontTarget::Program:
        for (SourceEditor* e : editors_)
            e->setEditorFont(font);
        break;
    case FontTarget::Console: console_->setFont(font); break;
    case FontTarget::Output: output_->setFont(font); break;
    }
}

void MainWindow::applyLanguageMenu()
{
    const bool shown = bench_.settings.languageMenu;
    languages_->setShown(shown);
    for (int s = 0; s < SlotCount; ++s)
        updateTabCaption(s);
}

void MainWindow::toggleLanguageMenu()
{
    if (!bench_.settings.powerMenu)
        return;
    bench_.settings.languageMenu = !bench_.settings.languageMenu;
    applyLanguageMenu();
    updateViewMenu();
}

void MainWindow::updateViewMenu()
{
    // Each pair, integrated and detached or narrow and wide, is drawn from one flag, so exactly
    // one of the two is ticked. The View menu must exist before the first call, which can also
    // come through applyCanvasLayout.
    const Settings& s = bench_.settings;
    named("integrated")->setChecked(s.integratedCanvas);
    named("detached")->setChecked(!s.integratedCanvas);
    named("narrow")->setChecked(s.narrowEditor);
    named("wide")->setChecked(!s.narrowEditor);
    named("tabsAtTop")->setChecked(s.tabsAtTop);
    named("displayLanguageMenu")->setChecked(s.languageMenu);
    named("powerMenu")->setChecked(s.powerMenu);
    named("programFont")->setText(text(fontCaption(FontTarget::Program, s.defaultProgramFont)));
    named("consoleFont")->setText(text(fontCaption(FontTarget::Console, s.defaultConsoleFont)));
    named("outputFont")->setText(text(fontCaption(FontTarget::Output, s.defaultOutputFont)));
}

// ---- power user mode and the menu rules -------------------------------------------------

void MainWindow::togglePowerMenu()
{
    // The policy is applied only when switchPowerMode returns true. The menu is refreshed in both
    // cases, because the click has already flipped the item's tick.
    if (switchPowerMode(bench_.settings, !bench_.settings.powerMenu))
        applyPowerPolicy(true);
    updateViewMenu();
}

void MainWindow::disablePower()
{
    if (bench_.settings.disablePower)
        return;
    // Read before disablePowerMode changes the settings. It tells applyPowerPolicy whether this
    // was a switch out of power mode, which needs the extra refreshes.
    const bool wasPower = bench_.settings.powerMenu;
    disablePowerMode(bench_.settings);
    applyPowerPolicy(wasPower);
    applyMenuRules();
}

void MainWindow::applyPowerPolicy(bool userSwitched)
{
    Settings& s = bench_.settings;
    named("powerMenu")->setChecked(s.powerMenu);
    if (!s.powerMenu)
        environment::applyPowerPolicy(s);
    if (editorCommands_)
        editorCommands_->menuModeChanged();
    if (userSwitched) {
        updateTraceLabel();
        updateMenus();
        // What the simple mode forced shows at once: no printing buttons, no trace display.
        if (!s.powerMenu && viewHooks_.fileMenuTicks)
            viewHooks_.fileMenuTicks();
        if (!s.powerMenu && viewHooks_.traceDisplay)
            viewHooks_.traceDisplay();
    }
    applyCanvasLayout(false);
    applyMenuRules();
    tabSet_->applyTabs();
    if (viewHooks_.quickHelpFilter)
        viewHooks_.quickHelpFilter(s.powerMenu);
}

void MainWindow::applyMenuRules()
{
    const Settings& s = bench_.settings;
    const int slot = bench_.currentSlot;
    MenuContext c;
    c.power = s.powerMenu;
    c.disablePower = s.disablePower;
    c.idle = idle();
    c.running = bench_.machine.state == machine::Running;
    c.homeWritable = bench_.homeIsWritable;
    c.defaultFileExists = QFileInfo::exists(optionsFile_->defaultOptionsFile());
    c.pascal = bench_.language() == Pascal;
    c.outputFocus = output_->hasFocus();
    c.slotCurrent = slot != 0;
    c.storedCopy = slot != 0 && !bench_.progs[static_cast<size_t>(slot)].storedCopy.empty();
    for (const char* name : ruledMenuItems()) {
        QAction* a = named(name);
        if (!a)
            continue;
        const ItemState state = *menuItemState(name, c);
        a->setVisible(state.visible);
        a->setEnabled(state.enabled);
    }
    compileMenu_->menuAction()->setVisible(s.powerMenu);
    tabsMenu_->menuAction()->setVisible(s.powerMenu);
}

// ---- the whole view ---------------------------------------------------------------------

void MainWindow::applyViewState()
{
    const Settings& s = bench_.settings;
    showMachineState(bench_.machine.state);
    updateTraceLabel();
    applyPowerPolicy(false);
    applyCanvasLayout(true);
    if (viewHooks_.fileMenuTicks)
        viewHooks_.fileMenuTicks();
    applyTabPosition();
    applyLanguageMenu();
    updateViewMenu();
    tabSet_->updateTabsMenu();
    tabSet_->applyTabs();
    if (viewHooks_.traceDisplay)
        viewHooks_.traceDisplay();
    if (viewHooks_.tracePCodeLayout)
        viewHooks_.tracePCodeLayout();
    host_.traceHeading(bench_.machine.traceHeading()); // the trace table cleared, its heading set
    wordwrap_->setChecked(s.outputWordwrap);
    updateMenus(); // the Compile, Run and Options menus' ticks
    setLanguage(s.language);
    applyMenuRules(); // the Compile menu's Pascal-only items follow the language
    if (viewHooks_.helpMenu)
        viewHooks_.helpMenu();
}

void MainWindow::indexActions()
{
    // Once this is filled, named() searches only here, so it should run after the menus are built.
    // showTab also takes an empty index as the sign that the Tabs menu may not exist yet.
    actionIndex_.clear();
    for (QAction* a : findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            actionIndex_.emplace(a->objectName().toStdString(), a);
}

// Null for an unknown name; applyMenuRules tests for that, while the tick and caption updates rely
// on their items being there.
QAction* MainWindow::named(const char* name) const
{
    // Before the index is built the View and Tabs menus tick themselves as they are made.
    if (actionIndex_.empty())
        return findChild<QAction*>(QString::fromLatin1(name));
    const auto found = actionIndex_.find(name);
    return found != actionIndex_.end() ? found->second : nullptr;
}

bool MainWindow::routesKeys(const QWidget* w) const
{
    // A dialog is a window of its own, so a widget inside one gives false even if the dialog
    // belongs to the main window. The widget must not be null.
    const QWidget* top = w->window();
    return top == this || top == canvasForm_ || top == tabsForm_;
}

void MainWindow::compiled(bool ok)
{
    if (!ok)
        return;
    errorBox_->clear();
    const int s = bench_.currentSlot;
    if (s == 0)
        return;
    editor(s)->clearErrorMark();
    // A program that compiles in a language is a program of that language: the tab, the save
    // dialogs and a later return to the tab follow it.
    Tprog& p = bench_.progs[static_cast<size_t>(s)];
    if (validLanguage(bench_.memo.language) && p.language != bench_.memo.language) {
        p.language = bench_.memo.language;
        updateTabCaption(s);
    }
}

} // namespace skelmar::environment
