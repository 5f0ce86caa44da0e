/*
 * Searches the current editor's text, shades its matches and replaces them, and builds the bar's
 * widgets. The editor is fetched anew through the editor callback on every operation, so the bar
 * follows the current program; with no callback or no editor the searches find nothing. A change
 * of text or option renews the shading at once, while the slower count waits for countTimer_.
 * shaded_ remembers which editor carries the shading, so that it can be cleared when another
 * becomes current or the bar is hidden. Searching, counting and replacing all take their options
 * from flags(), so they agree on what a match is.
 */
#include "findbar.h"

#include "sourceeditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace skelmar::environment {

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(QStringLiteral("Find and replace"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(2);

    // No mnemonics here: Alt and a letter stay the menu bar's.
    auto button = [this](const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setToolTip(tip);
        b->setAccessibleName(caption);
        // Inside a dialog an auto-default button would take Return for itself; Return here belongs
        // to the two text boxes.
        b->setAutoDefault(false);
        return b;
    };
    auto* findRow = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("Find:"), this);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findText"));
    find_->setAccessibleName(QStringLiteral("Find"));
    findLabel->setBuddy(find_);
    QPushButton* next = button(QStringLiteral("Next"), QStringLiteral("Find the next match (F3, or Return)"));
    QPushButton* previous =
        button(QStringLiteral("Previous"), QStringLiteral("Find the previous match (Shift+F3, or Shift+Return)"));
    matchCase_ = new QCheckBox(QStringLiteral("Match case"), this);
    wholeWord_ = new QCheckBox(QStringLiteral("Whole word"), this);
    highlightAll_ = new QCheckBox(QStringLiteral("Highlight all"), this);
    highlightAll_->setChecked(true);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("findStatus"));
    // Room for a four-digit count is kept from the start, so the row does not shift as the message
    // changes.
    status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QStringLiteral("9999 matches")));
    auto* closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setToolTip(QStringLiteral("Close the find bar (Escape)"));
    closeButton->setAccessibleName(QStringLiteral("Close find bar"));
    findRow->addWidget(findLabel);
    findRow->addWidget(find_, 1);
    findRow->addWidget(next);
    findRow->addWidget(previous);
    findRow->addWidget(closeButton);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(matchCase_);
    optionRow->addWidget(wholeWord_);
    optionRow->addWidget(highlightAll_);
    optionRow->addStretch(1);
    optionRow->addWidget(status_);

    replaceRow_ = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(replaceRow_);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    auto* replaceLabel = new QLabel(QStringLiteral("Replace:"), replaceRow_);
    replaceText_ = new QLineEdit(replaceRow_);
    replaceText_->setObjectName(QStringLiteral("replaceText"));
    replaceText_->setAccessibleName(QStringLiteral("Replace with"));
    replaceLabel->setBuddy(replaceText_);
    QPushButton* one = button(QStringLiteral("Replace"), QStringLiteral("Replace this match and find the next"));
    QPushButton* all = button(QStringLiteral("Replace all"), QStringLiteral("Replace every match (one undo step)"));
    // The helper above made them children of the bar; as children of the replace row they are
    // shown and hidden together with it.
    one->setParent(replaceRow_);
    all->setParent(replaceRow_);
    replaceRow->addWidget(replaceLabel);
    replaceRow->addWidget(replaceText_, 1);
    replaceRow->addWidget(one);
    replaceRow->addWidget(all);
    // The two labels as wide as each other, so that the boxes line up.
    const int labelWidth = std::max(findLabel->sizeHint().width(), replaceLabel->sizeHint().width());
    findLabel->setFixedWidth(labelWidth);
    replaceLabel->setFixedWidth(labelWidth);

    rows->addLayout(findRow);
    rows->addWidget(replaceRow_);
    rows->addLayout(optionRow);

    // Counting searches the whole text, so it waits until 150 ms after the last change: start() on
    // a running timer begins the wait again. Four letters typed 100 ms apart cause one count, not
    // four.
    countTimer_ = new QTimer(this);
    countTimer_->setSingleShot(true);
    countTimer_->setInterval(150);
    connect(countTimer_, &QTimer::timeout, this, &FindBar::updateCount);

    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(one, &QPushButton::clicked, this, [this] { replace(); });
    connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(replaceText_, &QLineEdit::returnPressed, this, [this] { replace(); });
    // Shading is renewed with every letter, without waiting for the timer. open() comes through
    // here too when it puts the selection in the box.
    connect(find_, &QLineEdit::textChanged, this, [this] {
        updateShading();
        countTimer_->start();
    });
    for (QCheckBox* box : {matchCase_, wholeWord_, highlightAll_})
        connect(box, &QCheckBox::toggled, this, [this] {
            updateShading();
            countTimer_->start();
        });
    // Without this, Tab would go from the find box to the Next button, since the default order is
    // that of creation.
    setTabOrder(find_, replaceText_);
    // An explicit hide keeps the bar closed when its parent is shown; open() is what shows it.
    hide();
}

// Read from the check boxes at the moment of the search. The backward flag is left to find(),
// because counting and replacing run forward from the start of the text.
QTextDocument::FindFlags FindBar::flags() const
{
    QTextDocument::FindFlags f;
    if (matchCase_->isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (wholeWord_->isChecked())
        f |= QTextDocument::FindWholeWords;
    return f;
}

void FindBar::open(bool withReplace)
{
    if (SourceEditor* e = editor ? editor() : nullptr) {
        const QTextCursor c = e->textCursor();
        // Qt gives a line break within a selection as a paragraph separator, which a one-line find
        // box cannot hold; such a selection leaves the former search text in place.
        if (c.hasSelection() && !c.selectedText().contains(QChar::ParagraphSeparator))
            find_->setText(c.selectedText());
        // The matches are shaded in the editor searched now, not in one searched before.
        if (shaded_ && shaded_ != e)
            shaded_->setHighlightedText({}, {});
    }
    replaceRow_->setVisible(withReplace);
    // This has to come before updateShading(), which shades nothing while the bar is invisible.
    show();
    find_->setFocus(Qt::ShortcutFocusReason);
    // The whole text is selected, so typing replaces the former search.
    find_->selectAll();
    updateShading();
    // Counted directly rather than through the timer, so that the bar opens with its number.
    updateCount();
}

// Hiding the bar takes the focus from its boxes, so it is handed back to the editor, unless that
// is not on view.
void FindBar::close()
{
    SourceEditor* e = editor ? editor() : nullptr;
    hide();
    if (e && e->isVisible())
        e->setFocus(Qt::OtherFocusReason);
}

// The shading is removed here and not in close(), so it goes however the bar comes to be hidden.
// shaded_ is reset because an editor without shading needs no clearing later.
void FindBar::hideEvent(QHideEvent* event)
{
    if (shaded_)
        shaded_->setHighlightedText({}, {});
    shaded_ = nullptr;
    QWidget::hideEvent(event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier) &&
        find_->hasFocus()) {
        findPrevious();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A hidden bar has nothing to renew: hideEvent() has cleared the shading, and open() shades and
// counts afresh.
void FindBar::editorChanged()
{
    if (!isVisible())
        return;
    updateShading();
    countTimer_->start();
}

// Moves the shading to the current editor: the one shaded before is cleared first, then the new
// one gets the search text, or an empty string, which stands for no shading, when the bar is
// hidden or the box unticked. shaded_ is a plain pointer, so an editor must not be destroyed while
// it is recorded here.
void FindBar::updateShading()
{
    SourceEditor* e = editor ? editor() : nullptr;
    if (shaded_ && shaded_ != e)
        shaded_->setHighlightedText({}, {});
    shaded_ = e;
    if (e)
        e->setHighlightedText(isVisible() && highlightAll_->isChecked() ? find_->text() : QString(), flags());
}

// Each search starts at the end of the match before, so overlapping matches are not counted: "aa"
// occurs twice in "aaaa", not three times. An empty search text returns 0 early, as does a missing
// editor.
int FindBar::countMatches() const
{
    const SourceEditor* e = editor ? editor() : nullptr;
    const QString text = find_->text();
    if (!e || text.isEmpty())
        return 0;
    int n = 0;
    QTextCursor c(e->document());
    while (!(c = e->document()->find(text, c, flags())).isNull())
        ++n;
    return n;
}

void FindBar::updateCount()
{
    // An empty box shows no message at all, rather than "No match".
    if (find_->text().isEmpty()) {
        status_->clear();
        return;
    }
    const int n = countMatches();
    status_->setText(n == 0 ? QStringLiteral("No match") : n == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(n));
}

// Searches from the cursor and, failing that, once more from the opposite end. With the cursor at
// 40 and the single match at 10, the forward search finds nothing after 40, starts again at 0 and
// selects 10. A sole match that is already selected is found again in this way, so the result is
// still true.
bool FindBar::find(bool backward)
{
    SourceEditor* e = editor ? editor() : nullptr;
    const QString text = find_->text();
    if (!e || text.isEmpty())
        return false;
    // The current editor may have changed since the last search, so the shading is brought to it
    // before anything is selected.
    updateShading();
    QTextDocument::FindFlags f = flags();
    if (backward)
        f |= QTextDocument::FindBackward;
    QTextDocument* doc = e->document();
    QTextCursor from = e->textCursor();
    // Backward from a selected match starts before it, forward after it (the cursor's side).
    if (backward && from.hasSelection())
        from.setPosition(from.selectionStart());
    QTextCursor hit = doc->find(text, from, f);
    if (hit.isNull()) {
        // Round the end of the text to its other end.
        QTextCursor edge(doc);
        edge.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        hit = doc->find(text, edge, f);
    }
    if (hit.isNull()) {
        status_->setText(QStringLiteral("No match"));
        return false;
    }
    // The hit becomes the editor's selection; selectionIsMatch() relies on that when replace() is
    // called next.
    e->setTextCursor(hit);
    e->ensureCursorVisible();
    countTimer_->start();
    return true;
}

bool FindBar::findNext() { return find(false); }
bool FindBar::findPrevious() { return find(true); }

// Searches forward from the start of the selection and asks whether the hit covers exactly the
// same range. With "cat" sought, a selected "cat" passes, while a selected "cats" does not, as the
// hit ends one character earlier.
bool FindBar::selectionIsMatch(const SourceEditor* e) const
{
    const QTextCursor c = e->textCursor();
    if (!c.hasSelection())
        return false;
    // The document's own search decides, so that whole words and case agree with finding.
    QTextCursor from(e->document());
    from.setPosition(c.selectionStart());
    const QTextCursor hit = e->document()->find(find_->text(), from, flags());
    return !hit.isNull() && hit.selectionStart() == c.selectionStart() && hit.selectionEnd() == c.selectionEnd();
}

// The first call may replace nothing: if the selection is no match, it just moves to the next one
// and returns false, and a second call replaces that. An unset mayEdit counts as permission.
bool FindBar::replace()
{
    SourceEditor* e = editor ? editor() : nullptr;
    if (!e || find_->text().isEmpty() || (mayEdit && !mayEdit()))
        return false;
    bool replaced = false;
    if (selectionIsMatch(e)) {
        // After the insertion the cursor stands behind the new text. Handing it back to the editor
        // makes findNext() go on from there, so a replacement that contains the search text is not
        // found at once.
        QTextCursor c = e->textCursor();
        c.insertText(replaceText_->text());
        e->setTextCursor(c);
        replaced = true;
    }
    findNext();
    return replaced;
}

// Works through the whole text from its start, wherever the cursor or selection is, and returns 0
// when editing is not allowed.
int FindBar::replaceAll()
{
    SourceEditor* e = editor ? editor() : nullptr;
    const QString text = find_->text();
    if (!e || text.isEmpty() || (mayEdit && !mayEdit()))
        return 0;
    QTextDocument* doc = e->document();
    QTextCursor edit(doc);
    // The edit block belongs to the document, so the insertions made through the other cursor fall
    // into it and are undone in one step. It must be closed by endEditBlock() on every way out.
    edit.beginEditBlock();
    int n = 0;
    QTextCursor at(doc);
    // The search goes on behind each inserted text, which is what makes the loop end. Replacing
    // "a" by "aa" in "aba" gives "aaba" with the cursor at 2, then "aabaa", and n is 2. For the
    // same reason a match formed by a deletion is left: removing "ab" from "aabb" leaves "ab".
    while (!(at = doc->find(text, at, flags())).isNull()) {
        at.insertText(replaceText_->text());
        ++n;
    }
    edit.endEditBlock();
    status_->setText(n == 1 ? QStringLiteral("1 replaced") : QStringLiteral("%1 replaced").arg(n));
    return n;
}

} // namespace skelmar::environment
