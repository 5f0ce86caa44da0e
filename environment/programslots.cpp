/*
 * Keeps the tab widget, the name label and the workbench's record of the current program in step,
 * a tab's index being its slot number. Changes made in code go through makeCurrent(), while a tab
 * chosen by the user arrives in tabActivated(), which either accepts it or puts the current tab
 * back. The two share switchingTabs_, raised around tab changes made here so that tabActivated()
 * ignores them. Loading asks findSlot() for a place, and closing asks discardQuestion() first.
 * Slot 0 stands for no program.
 */
#include "programslots.h"

#include "accessibility.h"
#include "confirmdialog.h"
#include "errorbox.h"
#include "languages.h"
#include "sourceeditor.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

namespace skelmar::environment {

namespace {
// Maps each byte to the character of the same code, so 0xE9 becomes U+00E9. Passing the size keeps
// text that follows a zero byte.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

ProgramSlots::ProgramSlots(Workbench& bench, WindowServices& window, Accessibility& accessibility, QTabWidget* tabs,
                           QLabel* label, ErrorBox* errors, QObject* parent)
    : QObject(parent), bench_(bench), window_(window), accessibility_(accessibility), tabs_(tabs), label_(label),
      errors_(errors)
{
}

QAction* ProgramSlots::addMenuItems(QMenu* edit)
{
    QAction* store = edit->addAction(QStringLiteral("&Store copy of program"));
    store->setObjectName(QStringLiteral("store"));
    connect(store, &QAction::triggered, this, [this] { storeCopy(); });
    QAction* restore = edit->addAction(QStringLiteral("Restore previous &version"));
    restore->setObjectName(QStringLiteral("restore"));
    connect(restore, &QAction::triggered, this, [this] { restoreCopy(); });
    return store;
}

void ProgramSlots::updateTabCaption(int slot)
{
    const Tprog& p = bench_.progs[static_cast<size_t>(slot)];
    tabs_->setTabText(slot, latin1(tabCaption(slot, p.language, bench_.settings.languageMenu)));
    accessibility_.nameEditor(slot);
}

void ProgramSlots::setProgramLabel(const std::string& name)
{
    label_->setText(latin1(name));
    label_->setToolTip(latin1(name)); // the whole name, where the label has to cut it
    for (int s = 0; s < SlotCount; ++s)
        accessibility_.nameEditor(s);
}

// Unlike tabActivated(), this leaves the language and the error box alone; a caller that needs
// them changed must do so itself.
void ProgramSlots::makeCurrent(int slot)
{
    bench_.currentSlot = slot;
    // Selecting a tab can call back into tabActivated(), which would treat it as the user's choice
    // and might refuse it while a program runs.
    switchingTabs_ = true;
    tabs_->setTabVisible(slot, true);
    tabs_->setCurrentIndex(slot);
    switchingTabs_ = false;
    setProgramLabel(bench_.progs[static_cast<size_t>(slot)].name);
}

void ProgramSlots::tabActivated(int index)
{
    if (switchingTabs_)
        return;
    // The lower bound also catches -1, which a tab widget reports when no tab is current, before
    // the index is used on progs.
    if (index < 1 || index >= SlotCount || !bench_.progs[static_cast<size_t>(index)].inUse) {
        // Only a slot in use may be shown: the shown editor is always the current slot's.
        if (bench_.currentSlot != 0 && index != bench_.currentSlot) {
            switchingTabs_ = true;
            tabs_->setCurrentIndex(bench_.currentSlot);
            switchingTabs_ = false;
        }
        return;
    }
    if (!window_.idle()) {
        // The running program's slot stays current.
        switchingTabs_ = true;
        tabs_->setCurrentIndex(bench_.currentSlot);
        switchingTabs_ = false;
        return;
    }
    // Must come before currentSlot is assigned, because afterwards the two would be equal and an
    // old message would stay.
    if (index != bench_.currentSlot)
        errors_->clear(); // the message was about another program
    bench_.currentSlot = index;
    const Tprog& p = bench_.progs[static_cast<size_t>(index)];
    setProgramLabel(p.name);
    window_.setLanguage(p.language);
}

void ProgramSlots::putSkeleton(int slot)
{
    // The workbench's slot is filled first, since the caption and the label below are read back
    // from it.
    bench_.putSkeleton(slot);
    window_.setEditorText(slot, skeletonText(bench_.language()));
    updateTabCaption(slot);
    if (slot == bench_.currentSlot)
        setProgramLabel(bench_.progs[static_cast<size_t>(slot)].name);
}

// Three outcomes: the current slot is reused after the discard question, whose answer is returned;
// an unused slot is opened and made current; or, with neither flag set, the current slot stays as
// it is and the result is true.
bool ProgramSlots::findSlot(bool reuseNearlyEmpty)
{
    const int current = bench_.currentSlot;
    const int length = current != 0 ? static_cast<int>(window_.editor(current)->toPlainText().size()) : 0;
    const Workbench::SlotChoice c = bench_.chooseSlot(reuseNearlyEmpty, length);
    if (c.askDiscard)
        return discardQuestion(current);
    if (c.newTab) {
        Tprog& p = bench_.progs[static_cast<size_t>(c.slot)];
        // The language is stored before the caption is made, as updateTabCaption() reads it from
        // the slot.
        p.inUse = true;
        p.language = bench_.language();
        updateTabCaption(c.slot);
        makeCurrent(c.slot);
    }
    return true;
}

bool ProgramSlots::discardQuestion(int slot)
{
    const SourceEditor* e = window_.editor(slot);
    // Nothing would be lost with an empty or unmodified text, so the answer is yes without a
    // dialog.
    if (e->toPlainText().isEmpty() || !e->document()->isModified())
        return true;
    const QString title = QStringLiteral("DISCARD \"%1\"?").arg(latin1(bench_.progs[static_cast<size_t>(slot)].name));
    ConfirmDialog d(title,
                    QStringLiteral("If you continue, you will lose your current program unless you have previously "
                                   "saved it.  Do you still want to continue?"),
                    window_.windowWidget());
    // The program asked about is in view while the question is asked, its tab marked: at close
    // the questions come one program after another.
    if (window_.idle() && slot != bench_.currentSlot && bench_.progs[static_cast<size_t>(slot)].inUse)
        makeCurrent(slot);
    QTabBar* bar = tabs_->tabBar();
    // repaint() draws the red caption at once instead of waiting for the event loop. The invalid
    // QColor() set after the dialog gives the tab its default colour back.
    bar->setTabTextColor(slot, QColor(192, 0, 0));
    tabs_->repaint();
    const bool discard = window_.runDialog(d) == QDialog::Accepted;
    bar->setTabTextColor(slot, QColor());
    return discard;
}

bool ProgramSlots::closeProgram()
{
    const int s = bench_.currentSlot;
    if (s == 0 || !discardQuestion(s))
        return false;
    // Cleared before the search below, which would otherwise find the closed slot again. The
    // lowest slot in use becomes current: with 2, 3 and 5 open, closing 3 shows 2.
    bench_.progs[static_cast<size_t>(s)].inUse = false;
    if (bench_.canvasSlot == s)
        bench_.canvasSlot = 0;
    // Hiding the current tab makes the widget select another by itself; the flag keeps
    // tabActivated() out of that, and makeCurrent() then decides.
    switchingTabs_ = true;
    tabs_->setTabVisible(s, false);
    switchingTabs_ = false;
    for (int n = 1; n < SlotCount; ++n) {
        if (bench_.progs[static_cast<size_t>(n)].inUse) {
            makeCurrent(n);
            return true;
        }
    }
    bench_.currentSlot = 0;
    label_->setText(QStringLiteral("No programs loaded"));
    return false;
}

void ProgramSlots::storeCopy()
{
    const int s = bench_.currentSlot;
    if (!window_.idle() || s == 0)
        return;
    Tprog& p = bench_.progs[static_cast<size_t>(s)];
    // An empty string means that no copy is stored, so the question comes up only when a copy
    // would be overwritten.
    if (!p.storedCopy.empty()) {
        ConfirmDialog d(QStringLiteral("Are You Sure?"),
                        QStringLiteral("A previous version has already been stored.  Do you want to continue, "
                                       "which will replace this previous version?"),
                        window_.windowWidget());
        if (window_.runDialog(d) != QDialog::Accepted)
            return;
    }
    p.storedCopy = window_.editorText(s);
}

void ProgramSlots::restoreCopy()
{
    const int s = bench_.currentSlot;
    if (!window_.idle() || s == 0)
        return;
    Tprog& p = bench_.progs[static_cast<size_t>(s)];
    if (p.storedCopy.empty())
        return;
    // Taken before the text is replaced, because the two change places: with B in the editor and A
    // stored, A is shown and B is stored, and a second restore brings B back.
    std::string now = window_.editorText(s);
    // An edit rather than a new text: it can be undone, and the editor stays marked as modified,
    // so the discard question still protects what went into the stored copy.
    QTextCursor c(window_.editor(s)->document());
    c.select(QTextCursor::Document);
    c.insertText(latin1(p.storedCopy));
    p.storedCopy = std::move(now);
}

} // namespace skelmar::environment
