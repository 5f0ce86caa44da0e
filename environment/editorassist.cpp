// What the editor does to help while a program is typed: the current line and the bracket
// pair shaded, a new line indented as the line before it asks, Tab and Shift+Tab shifting the
// selected lines, Escape then Tab leaving the editor, the find bar's matches shaded in the
// visible lines, and the value of a variable under the mouse pointer.

#include "sourceeditor.h"

#include "syntaxhighlighter.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace skelmar::environment {

namespace {

// Far enough for any block a learner writes; a bracket without a partner within it shows as
// unmatched rather than costing a scan of the whole program at every key.
constexpr int BracketReach = 20000;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

QChar partnerOf(QChar c, bool& opens)
{
    switch (c.unicode()) {
    case '(': opens = true; return QLatin1Char(')');
    case '[': opens = true; return QLatin1Char(']');
    case '{': opens = true; return QLatin1Char('}');
    case ')': opens = false; return QLatin1Char('(');
    case ']': opens = false; return QLatin1Char('[');
    case '}': opens = false; return QLatin1Char('{');
    default: return {};
    }
}

QString leadingSpace(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && (line[n] == QLatin1Char(' ') || line[n] == QLatin1Char('\t')))
        ++n;
    return line.left(n);
}

// The line without a comment at its end (Python's #, Java's //) and without trailing spaces.
QString codeOf(const QString& line, int language)
{
    QChar quote;
    qsizetype end = line.size();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if ((language == 4 && c == QLatin1Char('#')) ||
                   (language == 2 && c == QLatin1Char('/') && i + 1 < line.size() && line[i + 1] == QLatin1Char('/'))) {
            end = i;
            break;
        }
    }
    return line.left(end).trimmed();
}

QStringList wordsOf(const QString& code)
{
    QStringList words;
    QString word;
    for (const QChar c : code) {
        if (isWordChar(c)) {
            word += c.toUpper();
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

bool opensBlock(const QString& code, int language)
{
    if (code.isEmpty())
        return false;
    switch (language) {
    case 4: // Python: a block starts after a colon
        return code.endsWith(QLatin1Char(':'));
    case 2: // Java
        return code.endsWith(QLatin1Char('{'));
    case 1: { // Pascal
        const QStringList w = wordsOf(code);
        return !w.isEmpty() && !code.endsWith(QLatin1Char(';')) &&
               (w.back() == QLatin1String("BEGIN") || w.back() == QLatin1String("REPEAT") ||
                w.back() == QLatin1String("RECORD"));
    }
    case 3: { // BASIC: a block statement not closed on the same line
        const QStringList w = wordsOf(code);
        if (w.isEmpty())
            return false;
        for (const char* closer : {"NEXT", "ENDWHILE", "UNTIL", "ENDPROC", "ENDIF"})
            if (w.contains(QLatin1String(closer)))
                return false;
        const QString& first = w.front();
        if (first == QLatin1String("FOR") || first == QLatin1String("WHILE") || first == QLatin1String("REPEAT"))
            return true;
        if (first == QLatin1String("DEF"))
            return !code.contains(QLatin1Char('=')); // DEF FN f(x) = ... is one line
        if (first == QLatin1String("IF") || first == QLatin1String("ELSE"))
            return w.back() == QLatin1String("THEN") || (first == QLatin1String("ELSE") && w.size() == 1);
        return false;
    }
    default: return false;
    }
}

} // namespace

// ---- the current line and the bracket pair ------------------------------------------------

int SourceEditor::matchingBracket(int position) const
{
    const QTextDocument* doc = document();
    const QChar c = doc->characterAt(position);
    bool opens = false;
    const QChar partner = partnerOf(c, opens);
    if (partner.isNull())
        return -1;
    const int step = opens ? 1 : -1;
    const int last = doc->characterCount() - 1;
    int depth = 0;
    for (int p = position, n = 0; p >= 0 && p < last && n < BracketReach; p += step, ++n) {
        const QChar here = doc->characterAt(p);
        if (here == c)
            ++depth;
        else if (here == partner && --depth == 0)
            return p;
    }
    return -1;
}

void SourceEditor::cursorMoved()
{
    cursorMarks_.clear();
    const QTextCursor cursor = textCursor();
    if (executionLine_ == 0) {
        QTextEdit::ExtraSelection line;
        line.format.setBackground(QColor(234, 242, 255));
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        line.cursor = QTextCursor(cursor.block());
        cursorMarks_.append(line);
    }
    // The bracket just before the cursor, else the one just after it.
    const QTextDocument* doc = document();
    const int at = cursor.position();
    bool opens = false;
    int bracket = -1;
    if (at > 0 && !partnerOf(doc->characterAt(at - 1), opens).isNull())
        bracket = at - 1;
    else if (!partnerOf(doc->characterAt(at), opens).isNull())
        bracket = at;
    brackets_ = {-1, -1};
    if (bracket >= 0) {
        const int partner = matchingBracket(bracket);
        brackets_ = {bracket, partner};
        for (int p : {bracket, partner}) {
            if (p < 0)
                continue;
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(partner >= 0 ? QColor(170, 225, 170) : QColor(255, 170, 170));
            mark.cursor = QTextCursor(document());
            mark.cursor.setPosition(p);
            mark.cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
            cursorMarks_.append(mark);
        }
    }
    showMarks();
}

// ---- indentation --------------------------------------------------------------------------

QString SourceEditor::indentAfter(const QString& line) const
{
    const QString same = leadingSpace(line);
    const int language = highlighter_->language();
    return opensBlock(codeOf(line, language), language) ? same + QString(IndentStep, QLatin1Char(' ')) : same;
}

void SourceEditor::indentLines(bool right)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    QTextBlock first = document()->findBlock(start);
    QTextBlock last = document()->findBlock(end);
    // A selection ending at the start of a line leaves that line alone.
    if (last.blockNumber() > first.blockNumber() && end == last.position())
        last = last.previous();
    const bool whole = c.hasSelection();
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
        QTextCursor at(b);
        if (right) {
            at.insertText(QString(IndentStep, QLatin1Char(' ')));
            continue;
        }
        const QString text = b.text();
        int remove = 0;
        if (text.startsWith(QLatin1Char('\t')))
            remove = 1;
        else
            while (remove < IndentStep && remove < text.size() && text[remove] == QLatin1Char(' '))
                ++remove;
        at.setPosition(b.position() + remove, QTextCursor::KeepAnchor);
        at.removeSelectedText();
    }
    c.endEditBlock();
    if (whole) {
        // The shifted lines stay selected, so that Tab can be pressed again.
        QTextCursor s(document());
        s.setPosition(first.position());
        s.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        setTextCursor(s);
    }
}

void SourceEditor::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool wasLeaving = leaving_;
    leaving_ = false;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        leaving_ = true;
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        const bool forward = key == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        if (wasLeaving) {
            // The editor keeps Tab for the text; after Escape it moves on, as in any other box.
            QWidget::focusNextPrevChild(forward);
            event->accept();
            return;
        }
        if (!forward || textCursor().hasSelection()) {
            indentLines(forward);
            event->accept();
            return;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & ~Qt::ShiftModifier) == Qt::NoModifier &&
        !isReadOnly()) {
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.removeSelectedText();
        const QString before = c.block().text().left(c.positionInBlock());
        c.insertText(QStringLiteral("\n") + indentAfter(before));
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SourceEditor::focusOutEvent(QFocusEvent* event)
{
    leaving_ = false;
    QPlainTextEdit::focusOutEvent(event);
}

// ---- the find bar's matches --------------------------------------------------------------

void SourceEditor::setHighlightedText(const QString& text, QTextDocument::FindFlags flags)
{
    if (text == highlightText_ && flags == highlightFlags_)
        return;
    highlightText_ = text;
    highlightFlags_ = flags;
    viewport()->update();
}

void SourceEditor::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!highlightText_.isEmpty())
        paintMatches();
}

// Only the lines on screen are searched, so the shading costs nothing while typing in a long
// program; the find bar counts the matches of the whole text when it is asked.
void SourceEditor::paintMatches()
{
    QPainter p(viewport());
    const QColor shade(255, 190, 0, 100);
    const Qt::CaseSensitivity cs =
        highlightFlags_ & QTextDocument::FindCaseSensitively ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool whole = highlightFlags_ & QTextDocument::FindWholeWords;
    const int n = static_cast<int>(highlightText_.size());
    QTextBlock block = firstVisibleBlock();
    // The first block's place, then each next one below it: the gutter's walk, far cheaper than
    // asking each block for its place.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const qreal left = contentOffset().x(); // a line's x positions hold the margin
    for (; block.isValid() && top <= viewport()->height(); block = block.next()) {
        const QRectF box(left, top, 0, 0);
        top += blockBoundingRect(block).height();
        if (!block.isVisible())
            continue;
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (qsizetype i = text.indexOf(highlightText_, 0, cs); i >= 0; i = text.indexOf(highlightText_, i + 1, cs)) {
            const int at = static_cast<int>(i);
            if (whole && ((at > 0 && isWordChar(text[at - 1])) || (at + n < text.size() && isWordChar(text[at + n]))))
                continue;
            const QTextLine line = layout->lineForTextPosition(at);
            if (!line.isValid())
                continue;
            const qreal x1 = line.cursorToX(at), x2 = line.cursorToX(at + n);
            p.fillRect(QRectF(box.left() + x1, box.top() + line.y(), x2 - x1, line.height()), shade);
        }
    }
}

// ---- the value under the mouse pointer -------------------------------------------------

QString SourceEditor::wordAt(const QPoint& viewportPoint) const
{
    const QTextCursor c = cursorForPosition(viewportPoint);
    const QTextBlock block = c.block();
    const QString text = block.text();
    // Only a point over the text itself: past a line's end there is no word.
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    const QTextLine line = block.layout()->lineForTextPosition(c.positionInBlock());
    if (!line.isValid() || viewportPoint.x() > box.left() + line.naturalTextWidth() + 1)
        return {};
    qsizetype start = c.positionInBlock(), end = start;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    if (end < text.size() && (text[end] == QLatin1Char('%') || text[end] == QLatin1Char('$')))
        ++end;
    if (start == end || text[start].isDigit())
        return {};
    return text.mid(start, end - start);
}

QString SourceEditor::hoverTextAt(const QPoint& viewportPoint) const
{
    if (!hoverText)
        return {};
    const QString word = wordAt(viewportPoint);
    return word.isEmpty() ? QString() : hoverText(word);
}

bool SourceEditor::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = hoverTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

} // namespace skelmar::environment
