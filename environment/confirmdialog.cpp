#include "confirmdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace skelmar::environment {

ConfirmDialog::ConfirmDialog(const QString& title, const QString& question, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    question_ = new QLabel(question, this);
    question_->setWordWrap(true);
    question_->setMinimumWidth(360);
    question_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAccessibleName(title);
    setAccessibleDescription(question);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Each question's OK loses something (a program, a stored version, a file): Return alone
    // must not be the way to lose it, so Cancel is the default and has the focus.
    ok->setAutoDefault(false);
    cancel->setDefault(true);
    cancel->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addLayout(buttons);
    setTabOrder(cancel, ok);
}

QString ConfirmDialog::question() const { return question_->text(); }

} // namespace skelmar::environment
