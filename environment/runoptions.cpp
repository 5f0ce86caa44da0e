/*
 * Builds a modal dialog of three columns of radio buttons and copies the choices back into the
 * settings. Each button's id in its QButtonGroup is the setting's value itself, so the constructor
 * checks the button equal to the current value and store reads the checked id back without a
 * lookup table. The buttons at the bottom only accept or reject; the settings change when store is
 * called.
 */
#include "runoptions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace skelmar::environment {

namespace {

// The value doubles as the button's id, so it must not be -1: QButtonGroup takes that as a request
// to pick an id itself, and store reads it as no selection.
struct Item {
    const char* caption;
    int value;
};

constexpr Item updateItems[] = {
    {"300,000", 300000}, {"1,000,000", 1000000}, {"3,000,000", 3000000}, {"10,000,000", 10000000},
    {"Unlimited", machine::UnlimitedNoupdate},
};
constexpr Item traceItems[] = {{"Evaluation Stack 3", 0}, {"Eval Stack height", 1}, {"Memory watch", 2}};
constexpr Item stackItems[] = {{"80", 80},     {"160", 160},   {"400", 400},   {"800", 800},
                               {"1600", 1600}, {"4000", 4000}, {"8000", 8000}, {"20000", 20000}};

// Hands the new button group back through the reference, which is how the constructor's calls fill
// the members. The group belongs to the box and goes with it. If current matches no item, say
// 500000 cycles, no button is checked.
template <size_t N>
QGroupBox* radioGroup(const char* caption, const Item (&items)[N], int current, QButtonGroup*& group, QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (const Item& item : items) {
        auto* b = new QRadioButton(QString::fromLatin1(item.caption), box);
        b->setAccessibleDescription(box->title().trimmed()); // "80" alone says little
        group->addButton(b, item.value);
        b->setChecked(item.value == current);
        layout->addWidget(b);
    }
    return box;
}

// Adding the group box to this layout also makes it a child of the new widget, whatever parent it
// was created with.
QWidget* section(const char* heading, const char* text, QGroupBox* group, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    auto* title = new QLabel(QString::fromLatin1(heading), w);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto* note = new QLabel(QString::fromLatin1(text), w);
    note->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addWidget(group);
    // The stretch takes up spare height, so columns with fewer items stay aligned at the top.
    layout->addStretch();
    return w;
}

} // namespace

RunOptionsDialog::RunOptionsDialog(const machine::Settings& s, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Run Options"));
    setModal(true);
    auto* columns = new QHBoxLayout;
    columns->addWidget(section(
        "Display Updating",
        "A program that switches screen updating off (\"noupdate\") and never switches it on again "
        "(\"update\") may show no progress for a long time. With \"Unlimited\" the display is only "
        "updated when the program waits, so an incorrect program can appear to hang.",
        radioGroup("Maximum cycles between display updates", updateItems, s.maxNoupdate, updates_, this), this));
    columns->addWidget(section(
        "Trace of Program Execution",
        "The trace shows the Evaluation Stack, on which expressions are worked out; it is distinct "
        "from the Memory Stack, which holds the variables.",
        radioGroup("Last column in Trace display table", traceItems, s.traceDisplay, traceColumn_, this), this));
    columns->addWidget(section(
        "Memory Stack and Heap",
        "The Heap lies directly above the Memory Stack and holds the strings that the string "
        "variables point to.",
        radioGroup("Memory Stack size ", stackItems, s.stackSize, stackSize_, this), this));

    auto* set = new QPushButton(QStringLiteral("Set Options"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    set->setDefault(true);
    connect(set, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

// checkedId is -1 when nothing is checked. The test is against -1 and not for a positive id, since
// 0 is a real choice in the trace group.
void RunOptionsDialog::store(machine::Settings& s) const
{
    if (updates_->checkedId() != -1)
        s.maxNoupdate = updates_->checkedId();
    if (traceColumn_->checkedId() != -1)
        s.traceDisplay = traceColumn_->checkedId();
    if (stackSize_->checkedId() != -1)
        s.stackSize = stackSize_->checkedId();
}

} // namespace skelmar::environment
