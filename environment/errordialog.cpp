/*
 * Builds a modal window of fixed size from an error record: the message on top, the program
 * excerpt below it and an OK button. All the work is done in the constructor. The excerpt is
 * decoded as Latin-1, one character for one byte, so the record's highlight offsets serve directly
 * as cursor positions.
 */
#include "errordialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace skelmar::environment {

ErrorDialog::ErrorDialog(const compiler::ErrorDialog& error, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(error.caption.c_str()));
    setModal(true);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    label_ = new QLabel(QString::fromLatin1(error.label.c_str()), frame);
    label_->setWordWrap(true);
    // As plain text, a message containing < or & is shown literally instead of being taken for
    // markup.
    label_->setTextFormat(Qt::PlainText);
    QFont lf = label_->font();
    lf.setBold(true);
    lf.setItalic(true);
    label_->setFont(lf);
    // The message can be read with the keyboard and copied, and a screen reader finds it named.
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label_->setFocusPolicy(Qt::StrongFocus);
    label_->setAccessibleName(QStringLiteral("Error message"));
    label_->setAccessibleDescription(label_->text());
    setAccessibleName(windowTitle());
    setAccessibleDescription(label_->text());

    excerpt_ = new QTextEdit(frame);
    excerpt_->setReadOnly(true);
    excerpt_->setLineWrapMode(QTextEdit::NoWrap);
    excerpt_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    excerpt_->setAccessibleName(QStringLiteral("Program text at the error"));
    excerpt_->setAccessibleDescription(QStringLiteral("The highlighted part is where the error was found"));
    QTextCharFormat plain;
    plain.setFont(QFont("Courier New", 12));
    plain.setForeground(Qt::black);
    QTextCursor c(excerpt_->document());
    // The excerpt's lines are joined with carriage returns; the box breaks lines at line feeds.
    QString text = QString::fromLatin1(error.excerpt.data(), static_cast<qsizetype>(error.excerpt.size()));
    // One character replaces one character, so the highlight offsets still fit: in "a\rb" the b
    // stays at position 2.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    c.insertText(text, plain);
    // An empty or reversed range leaves the excerpt unmarked.
    if (error.highlightEnd > error.highlightStart) {
        QTextCharFormat mark;
        mark.setForeground(Qt::blue);
        mark.setFontWeight(QFont::Bold);
        mark.setFontUnderline(true);
        c.setPosition(error.highlightStart);
        // KeepAnchor turns the move into a selection. The end is cut to the text's length, because
        // a cursor cannot go past it: start 10 and end 25 in a text of 20 characters mark 10 to
        // 20.
        c.setPosition(std::min(error.highlightEnd, static_cast<int>(text.size())), QTextCursor::KeepAnchor);
        // Merging changes colour, weight and underline and leaves the Courier font of the
        // insertion in place.
        c.mergeCharFormat(mark);
    }

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(label_);
    inner->addWidget(excerpt_);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QWidget::setTabOrder(ok, label_);
    QWidget::setTabOrder(label_, excerpt_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setFixedSize(640, 260);
}

} // namespace skelmar::environment
