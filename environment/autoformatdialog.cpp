/*
 * Builds the options form from a settings object and copies the controls back only when asked. The
 * constructor just reads the settings, and the buttons just close the dialog with a result code,
 * so the caller has to call store itself after Format or Apply. Button group ids carry the stored
 * values: a comment treatment's id is the commentMode number, and spacing id 0 means retain.
 */
#include "autoformatdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace skelmar::environment {

namespace {

QCheckBox* checkBox(const QString& caption, bool checked, QWidget* parent)
{
    auto* b = new QCheckBox(caption, parent);
    b->setChecked(checked);
    b->setAccessibleName(caption);
    return b;
}

// The range has to be set before the value, because a new spin box stops at 99 and would cut a
// margin of 120 down to that. A value outside low..high opens at the nearer limit, and store then
// writes that limit: a right margin of 20 shows as 50 and is saved as 50.
QSpinBox* numberBox(int low, int high, int value, const QString& name, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setValue(std::clamp(value, low, high));
    s->setAccessibleName(name);
    return s;
}

} // namespace

AutoformatDialog::AutoformatDialog(const machine::Settings& settings, bool modified, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Autoformat Options"));
    auto* layout = new QVBoxLayout(this);

    auto* commentBox = new QGroupBox(QStringLiteral(" Treatment of comments "), this);
    auto* commentLayout = new QVBoxLayout(commentBox);
    comments_ = new QButtonGroup(this);
    static const char* const treatments[] = {
        "Retain comments with original layout", "Retain comments with auto-layout",
        "Strip comments when autoformatting", "Strip comments ONLY - no autoformat"};
    // The index becomes the button's id and so the commentMode value that store writes. Reordering
    // the captions would change the meaning of saved settings, and id 3 is also tested below.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(treatments[i]), commentBox);
        r->setAccessibleName(r->text());
        comments_->addButton(r, i);
        commentLayout->addWidget(r);
    }
    // A commentMode outside 0 to 3 finds no button, so nothing is checked and checkedId stays at
    // -1.
    if (QAbstractButton* b = comments_->button(settings.commentMode))
        b->setChecked(true);
    layout->addWidget(commentBox);

    spacingGroup_ = new QGroupBox(QStringLiteral(" Lexical spacing "), this);
    auto* spacingLayout = new QVBoxLayout(spacingGroup_);
    spacing_ = new QButtonGroup(this);
    auto* retain = new QRadioButton(QStringLiteral("Retain original spacing between lexemes"), spacingGroup_);
    auto* standard = new QRadioButton(QStringLiteral("Impose standard lexical spacing"), spacingGroup_);
    for (QRadioButton* r : {retain, standard}) {
        r->setAccessibleName(r->text());
        spacingLayout->addWidget(r);
    }
    spacing_->addButton(retain, 0);
    spacing_->addButton(standard, 1);
    (settings.retainSpacing ? retain : standard)->setChecked(true);
    layout->addWidget(spacingGroup_);
    // Strip-only keeps the spacing as typed, so the spacing choice does not apply to it.
    auto followTreatment = [this] { spacingGroup_->setEnabled(comments_->checkedId() != 3); };
    // The signal comes both for the button going off and for the one coming on; the lambda ignores
    // which and reads the group's current id.
    connect(comments_, &QButtonGroup::idToggled, this, followTreatment);
    // The saved treatment was checked before the connection existed, so the first state has to be
    // set by hand. A disabled group keeps its checked button, and store still saves it.
    followTreatment();

    upperCase_ = checkBox(QStringLiteral("Highlight structure with keyword case"), settings.upperCaseStructure, this);
    lowerCase_ = checkBox(QStringLiteral("Make all other words lowercase"), settings.lowerCaseOther, this);
    layout->addWidget(upperCase_);
    layout->addWidget(lowerCase_);

    // Puts a check box and its number on one line, with the stretch taking the spare width. The
    // number stays editable while its box is off, and store saves both.
    auto row = [this, layout](QCheckBox* box, QSpinBox* number) {
        auto* h = new QHBoxLayout;
        h->addWidget(box);
        h->addWidget(number);
        h->addStretch();
        layout->addLayout(h);
    };
    wordwrap_ = checkBox(QStringLiteral("Wordwrap program using right margin:"), settings.wordwrapAutoformat, this);
    rightMargin_ = numberBox(50, 500, settings.rightMargin, QStringLiteral("Right margin"), this);
    row(wordwrap_, rightMargin_);
    indentWordwrap_ =
        checkBox(QStringLiteral("Continue wrapped lines with left indent:"), settings.indentWordwrap, this);
    leftIndent_ = numberBox(0, 100, settings.leftIndent, QStringLiteral("Left indent"), this);
    row(indentWordwrap_, leftIndent_);
    wrapComments_ = checkBox(QStringLiteral("Apply this also to comments"), settings.wrapComments, this);
    layout->addWidget(wrapComments_);

    warning_ = new QLabel(
        QStringLiteral("Note that autoformatting cannot be undone, so you are advised to save your program before "
                       "proceeding. The current version of the program will temporarily remain available for "
                       "recovery through the Edit menu, but this will in turn be replaced (without possibility of "
                       "recovery) when an autoformat is next performed."),
        this);
    warning_->setWordWrap(true);
    warning_->setMargin(6);
    if (modified) {
        // A label does not paint its own background by default, so without this the palette colour
        // would not show.
        warning_->setAutoFillBackground(true);
        QPalette p = warning_->palette();
        p.setColor(QPalette::Window, QColor(255, 0, 255));
        warning_->setPalette(p);
    }
    layout->addWidget(warning_);

    auto* buttons = new QHBoxLayout;
    format_ = new QPushButton(QStringLiteral("Format"), this);
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    for (QAbstractButton* b : {format_, apply_, cancel_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // The members are held as QAbstractButton, which has no setDefault; the cast holds because
    // format_ was created as a QPushButton just above. Enter then acts as Format.
    static_cast<QPushButton*>(format_)->setDefault(true);
    connect(format_, &QAbstractButton::clicked, this, [this] { done(Format); });
    // Apply is neither Accepted nor Rejected, so QDialog emits finished for it but not accepted;
    // callers need the result code to see it.
    connect(apply_, &QAbstractButton::clicked, this, [this] { done(Apply); });
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Copies the controls' present state whatever button closed the dialog, including controls that
// are disabled. Settings without a control here are left as they were.
void AutoformatDialog::store(machine::Settings& s) const
{
    // With no treatment checked the id is -1, and the old commentMode is kept rather than
    // overwritten.
    if (comments_->checkedId() >= 0)
        s.commentMode = comments_->checkedId();
    s.retainSpacing = spacing_->checkedId() == 0;
    s.upperCaseStructure = upperCase_->isChecked();
    s.lowerCaseOther = lowerCase_->isChecked();
    s.wordwrapAutoformat = wordwrap_->isChecked();
    s.rightMargin = rightMargin_->value();
    s.indentWordwrap = indentWordwrap_->isChecked();
    s.leftIndent = leftIndent_->value();
    s.wrapComments = wrapComments_->isChecked();
}

} // namespace skelmar::environment
