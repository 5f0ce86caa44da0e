/*
 * Gives the window's controls names, descriptions, tooltips and a tab order, so that a screen
 * reader can announce them. Two factories replace Qt's stock accessible objects: the canvas
 * becomes a graphic, and two particular tab bars become lists whose hidden tabs are reported as
 * invisible. nameControls() installs the factories before it touches a control, then labels the
 * controls and names every editor slot through nameEditor(). After that, nameEditor(),
 * describeTurtle() and describeStatus() refresh single texts as the program, the turtle or the
 * status fields change.
 */
#include "accessibility.h"

#include "canvasform.h"
#include "canvasview.h"
#include "errorbox.h"
#include "languages.h"
#include "sourceeditor.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace skelmar::environment {

namespace {

// The length is passed on, so a zero byte inside the string does not end it early; each byte
// becomes one character.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// What the status fields show, in their order x, y, dir, w, c.
constexpr const char* statusNames[] = {"Turtle x", "Turtle y", "Turtle direction", "Turtle pen thickness",
                                       "Turtle colour"};

// The arguments fill the places in order: 500, 400 and 90 give "Turtle at x 500, y 400, heading
// 90".
QString turtleDescription(int x, int y, int direction)
{
    return QStringLiteral("Turtle at x %1, y %2, heading %3").arg(x).arg(y).arg(direction);
}

// The canvas is a picture to a screen reader, not an empty panel.
QAccessibleInterface* canvasAccessible(const QString& className, QObject* object)
{
    // Qt tries each installed factory with an object's class name, so a null answer leaves every
    // other object to the next factory or to Qt's own. The name comes from the meta object, which
    // keeps the comparison right if the class is renamed or moved to another namespace.
    if (className == QLatin1String(CanvasView::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// A tab of a tab bar whose hidden tabs a screen reader must not be told about as shown (the
// unused program slots, the tabs the tab set hides): such a tab is invisible to it.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The tab is known by its position only. If tabs are moved, inserted or removed, the same
    // object speaks for whatever tab now stands at that index.
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // Fails once the bar is destroyed, which clears the QPointer, or once the bar has shrunk below
    // this index. The methods that read the tab's data check this first.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    // A tab is no QObject, so Qt cannot find its interface by object. That is why
    // TabBarAccessible::child() registers it and keeps the id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        if (t == QAccessible::Description)
            return bar_->tabToolTip(index_);
        QString caption = bar_->tabText(index_);
        // A tab caption marks its shortcut letter with "&" and writes a real ampersand as "&&".
        // The pairs are parked as \x01 while the single marks are removed: "R&&D &Log" becomes
        // "R\x01D &Log", then "R\x01D Log", then "R&D Log".
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return caption;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // A hidden tab takes up no place on the screen, so it gets an empty rectangle.
        if (!isValid() || !bar_->isTabVisible(index_))
            return {};
        const QRect r = bar_->tabRect(index_);
        // tabRect() counts from the bar's corner, while accessibility clients expect screen
        // coordinates.
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        // The current tab counts as the focused one, in step with TabBarAccessible::focusChild().
        s.selected = s.focused = index_ == bar_->currentIndex();
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        s.disabled = !bar_->isTabEnabled(index_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast is needed because the result travels as void*: the action interface is the
        // second base class, so its address may differ from that of this object.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // A screen reader may still hold a tab that has since been hidden or removed; pressing it
        // does nothing.
        if (name == pressAction() && isValid() && bar_->isTabVisible(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// Builds its tab children on demand and keeps one per index, so repeated questions about a tab get
// the same object and the same id.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        // Registering handed the tab objects to Qt's accessibility cache, so they are deleted by
        // id there and not with delete.
        for (const auto& [index, id] : tabs_)
            QAccessible::deleteAccessibleInterface(id);
    }
    QTabBar* bar() const { return static_cast<QTabBar*>(object()); }
    // Hidden tabs are counted too, which keeps child numbers equal to QTabBar's own indexes; their
    // state tells the reader that they are invisible.
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        if (const auto found = tabs_.find(index); found != tabs_.end())
            return QAccessible::accessibleInterface(found->second);
        auto* tab = new TabAccessible(bar(), index);
        // child() is const in Qt's interface, hence the mutable map that is filled here.
        tabs_[index] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only tabs already handed out by child() can be found; any other interface gives -1.
        for (const auto& [index, id] : tabs_)
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        return -1;
    }
    // An empty bar has the current index -1, for which child() returns null.
    QAccessibleInterface* focusChild() const override { return child(bar()->currentIndex()); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // tabAt() gives -1 for a point beside the tabs, so the index is tested before it is used.
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 && bar()->isTabVisible(index) ? child(index) : nullptr;
    }

private:
    mutable std::map<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* tabBarAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("QTabBar") || !object)
        return nullptr;
    // Only the bars with these two object names get the special treatment. The name must be set
    // before the bar's interface is first asked for, since Qt keeps the interface it made then.
    const QString name = object->objectName();
    if (name != QLatin1String("programTabBar") && name != QLatin1String("tabSetBar"))
        return nullptr;
    return new TabBarAccessible(static_cast<QTabBar*>(object));
}

} // namespace

Accessibility::Accessibility(const Workbench& bench, WindowServices& window, NamedControls controls)
    : bench_(bench), window_(window), c_(controls)
{
}

void Accessibility::nameControls()
{
    // A static initialiser runs once per process, however often nameControls() is called. It comes
    // first because Qt may build and keep a control's interface as soon as its name changes, and a
    // factory installed later would not be asked for it.
    static const bool installed = [] {
        QAccessible::installFactory(canvasAccessible);
        QAccessible::installFactory(tabBarAccessible);
        return true;
    }();
    (void)installed;

    c_.editorTabs->setAccessibleName(QStringLiteral("Programs"));
    c_.editorTabs->tabBar()->setAccessibleName(QStringLiteral("Program tabs"));
    for (int s = 0; s < SlotCount; ++s)
        nameEditor(s);

    // The error box only paints its text; with the focus a screen reader reads it out.
    c_.errorBox->setFocusPolicy(Qt::TabFocus);

    c_.console->setAccessibleName(QStringLiteral("Console"));
    c_.console->setAccessibleDescription(QStringLiteral("Text the running program writes beside the canvas"));
    c_.output->setAccessibleName(QStringLiteral("Output"));
    c_.output->setAccessibleDescription(QStringLiteral("Text output of the running program"));
    c_.wordwrap->setAccessibleName(QStringLiteral("Wordwrap"));
    c_.wordwrap->setAccessibleDescription(QStringLiteral("Wrap long lines of the output and the console"));
    c_.areaTabs->setAccessibleName(QStringLiteral("Tab set"));
    c_.areaTabs->tabBar()->setAccessibleName(QStringLiteral("Tab set tabs"));

    CanvasView* canvas = c_.canvasPanel->view();
    canvas->setAccessibleName(QStringLiteral("Canvas"));
    // Tab stops at the canvas so that a screen reader says where the turtle is; a click on it stays
    // a click for the running program.
    canvas->setFocusPolicy(Qt::TabFocus);
    // The first five labels belong to x and the other five to y, each numbered from 1: label 7
    // becomes "Canvas y coordinate 3".
    for (int i = 0; i < 10; ++i)
        c_.canvasPanel->coordinateLabel(i)->setAccessibleName(
            QStringLiteral("Canvas %1 coordinate %2").arg(i < 5 ? QStringLiteral("x") : QStringLiteral("y")).arg(i % 5 + 1));

    // The RUN button's caption (RUN, WAIT, HALT) is its name, so the name follows the state.
    c_.runButton->setAccessibleDescription(QStringLiteral("Runs the program (Ctrl+R); halts a running program (Ctrl+H)"));
    c_.pauseButton->setAccessibleDescription(QStringLiteral("Pauses the running program (Ctrl+P)"));
    c_.continueButton->setAccessibleDescription(QStringLiteral("Lets the paused program go on (Ctrl+P)"));
    c_.keySink->setAccessibleName(QStringLiteral("Keys for the running program"));
    c_.keySink->setAccessibleDescription(QStringLiteral("Holds the focus during a run: keys typed go to the program"));
    // It takes the focus when a run starts; Tab never stops at an invisible box.
    c_.keySink->setFocusPolicy(Qt::ClickFocus);

    // A sighted learner hovering over them is told the same.
    c_.runButton->setToolTip(QStringLiteral("RUN compiles and runs the program (Ctrl+R); while it runs, HALT stops it (Ctrl+H)"));
    c_.pauseButton->setToolTip(QStringLiteral("Pause the running program (Ctrl+P)"));
    c_.continueButton->setToolTip(QStringLiteral("Continue the paused program (Ctrl+P)"));
    static constexpr const char* statusTips[] = {
        "The turtle's x coordinate", "The turtle's y coordinate", "The turtle's direction in degrees (0 is up)",
        "The thickness of the turtle's pen", "The colour of the turtle's pen"};
    // statusNames and statusTips hold five texts each, in the order of the status fields, so a new
    // field needs an entry in both. A field may lack a caption label, hence the null test.
    for (size_t i = 0; i < c_.status.size(); ++i) {
        c_.status[i]->setAccessibleName(QString::fromLatin1(statusNames[i]));
        c_.status[i]->setToolTip(QString::fromLatin1(statusTips[i]));
        if (QLabel* caption = c_.statusCaptions[i])
            caption->setToolTip(QString::fromLatin1(statusTips[i]));
    }
    c_.programLabel->setAccessibleDescription(QStringLiteral("Name of the current program"));
    c_.languageLabel->setAccessibleDescription(QStringLiteral("Current language"));

    // Where the menu bar is too narrow for its menus, Qt's button at its end opens the rest.
    for (QMenuBar* bar : {c_.menuBar, c_.canvasForm->menuBar()})
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
            more->setAccessibleName(QStringLiteral("More menus"));
    // The window title is copied as it stands at this moment; the accessible name does not follow
    // it by itself.
    c_.canvasForm->setAccessibleName(c_.canvasForm->windowTitle());
    c_.canvasForm->setAccessibleDescription(QStringLiteral("The canvas in a window of its own"));
    c_.tabsForm->setAccessibleName(c_.tabsForm->windowTitle());
    c_.tabsForm->setAccessibleDescription(QStringLiteral("The tab set in a window of its own"));

    // Tab walks the window as it is laid out: the run controls above the editor, the editor, its
    // error line, then the tab set beside them. The stepping controls leave the focus where it is
    // (their commands are the Run menu's F8 items).
    QWidget::setTabOrder(c_.runButton, c_.pauseButton);
    // Each call places its second widget after its first, so the pairs have to be made in walking
    // order, each starting where the previous one ended.
    QWidget::setTabOrder(c_.pauseButton, c_.continueButton);
    QWidget::setTabOrder(c_.continueButton, c_.editorTabs);
    QWidget::setTabOrder(c_.editorTabs, c_.errorBox);
    QWidget::setTabOrder(c_.errorBox, c_.areaTabs);
}

// Slot 3 holding a program named "spiral" reads "Program editor 3: spiral", and without a name
// just "Program editor 3". Slot 0 keeps its fixed text even if its program has a name.
void Accessibility::nameEditor(int slot)
{
    const Tprog& p = bench_.progs[static_cast<size_t>(slot)];
    SourceEditor* e = window_.editor(slot);
    QString name = slot == 0 ? QStringLiteral("Program editor, scratch slot") : QStringLiteral("Program editor %1").arg(slot);
    if (slot != 0 && !p.name.empty())
        name += QStringLiteral(": ") + latin1(p.name);
    // Setting a name notifies screen readers, so an unchanged one is left alone; the description
    // below is treated alike.
    if (e->accessibleName() != name)
        e->setAccessibleName(name);
    // The language is checked before its table row is looked up; an invalid one leaves the
    // description empty.
    const QString description =
        validLanguage(p.language) ? QStringLiteral("%1 source").arg(QString::fromLatin1(languageRow(p.language).name))
                                  : QString();
    if (e->accessibleDescription() != description)
        e->setAccessibleDescription(description);
}

// The view gets the position on every call, while the spoken description is set only when its text
// differs.
void Accessibility::describeTurtle(int x, int y, int direction)
{
    CanvasView* canvas = c_.canvasPanel->view();
    canvas->setTurtle(x, y, direction); // the turtle drawn over the picture goes there too
    const QString d = turtleDescription(x, y, direction);
    if (canvas->accessibleDescription() != d)
        canvas->setAccessibleDescription(d);
}

// The index follows the order of statusNames and must lie within the status fields, as it is not
// checked here. The field keeps its name from nameControls(), and the value becomes its
// description.
void Accessibility::describeStatus(int i, const QString& value)
{
    c_.status[static_cast<size_t>(i)]->setAccessibleDescription(value);
}

} // namespace skelmar::environment
