#pragma once
// The Run Options dialog: screen updating, the trace table's last column and the memory stack
// size.

#include "settings.h"

#include <QDialog>

class QButtonGroup;

namespace skelmar::environment {

class RunOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The groups start from the settings; a value not among the items leaves its group empty.
    RunOptionsDialog(const machine::Settings& settings, QWidget* parent = nullptr);

    // Stores the chosen items (a group without a selection keeps its setting).
    void store(machine::Settings& settings) const;

    QButtonGroup* updates() const { return updates_; }
    QButtonGroup* traceColumn() const { return traceColumn_; }
    QButtonGroup* stackSize() const { return stackSize_; }

private:
    QButtonGroup* updates_;
    QButtonGroup* traceColumn_;
    QButtonGroup* stackSize_;
};

} // namespace skelmar::environment
