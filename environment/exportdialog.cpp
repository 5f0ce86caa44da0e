/*
 * Lets the user edit the program name and author of a set of export details while the date and
 * time are shown as fixed labels. The constructor keeps a copy of the details it was given;
 * details() later lays the two edited texts over that copy. Both edit boxes run through filter on
 * each change of text, whether typed, pasted or set by code.
 */
#include "exportdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skelmar::environment {

namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

std::string toLatin1(const QString& s) { return s.toLatin1().toStdString(); }

} // namespace

ExportDialog::ExportDialog(const ExportDetails& details, QWidget* parent) : QDialog(parent), details_(details)
{
    setWindowTitle(QStringLiteral("Specify Program Details for Export"));
    setModal(true);
    name_ = new QLineEdit(this);
    author_ = new QLineEdit(this);
    date_ = new QLabel(latin1(details.date), this);
    time_ = new QLabel(latin1(details.time), this);
    for (QLineEdit* e : {name_, author_}) {
        e->setMinimumWidth(280);
        // Connected before the starting texts are set below, so those pass through the filter too.
        // The edit is also the context object, which ends the connection when the edit is
        // destroyed.
        connect(e, &QLineEdit::textChanged, e, [e] { filter(e); });
    }
    name_->setAccessibleName(QStringLiteral("Program name"));
    author_->setAccessibleName(QStringLiteral("Author's name"));
    date_->setAccessibleName(QStringLiteral("Date"));
    date_->setAccessibleDescription(date_->text());
    time_->setAccessibleName(QStringLiteral("Time"));
    time_->setAccessibleDescription(time_->text());
    name_->setText(latin1(details.name));
    author_->setText(latin1(details.author));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Program name:"), name_);
    form->addRow(QStringLiteral("Author's name:"), author_);
    form->addRow(QStringLiteral("Date:"), date_);
    form->addRow(QStringLiteral("Time:"), time_);

    export_ = new QPushButton(QStringLiteral("Do Export"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    export_->setDefault(true);
    connect(export_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(export_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

ExportDetails ExportDialog::details() const
{
    // Starting from the stored copy carries over the fields that have no edit box here, such as
    // the language.
    ExportDetails d = details_;
    d.name = toLatin1(name_->text());
    d.author = toLatin1(author_->text());
    return d;
}

void ExportDialog::filter(QLineEdit* edit)
{
    const QString text = edit->text();
    QString kept;
    for (const QChar c : text)
        if (isDetailCharacter(c.unicode()))
            kept += c;
    // This return also ends the recursion: setText below emits textChanged, filter runs once more,
    // and that time nothing is removed.
    if (kept.size() == text.size())
        return;
    const auto removed = text.size() - kept.size();
    // Worked out before setText, which moves the caret to the end. With two characters removed, a
    // caret at 5 goes to 3 and a caret at 1 goes to 0.
    const auto caret = std::max<qsizetype>(0, edit->cursorPosition() - removed);
    edit->setText(kept); // changes the text again, which then passes unchanged
    edit->setCursorPosition(static_cast<int>(caret));
}

} // namespace skelmar::environment
