#pragma once
// "Autoformat Options": the saved autoformat options, shown before a Pascal program is
// formatted. "Format" (result Format) saves them and formats, "Apply" (result Apply) only saves
// them, "Cancel" (result Rejected) changes nothing.

#include "settings.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace skelmar::environment {

class AutoformatDialog : public QDialog {
    Q_OBJECT
public:
    enum Result { Format = QDialog::Accepted, Apply = 2 };

    // `modified`: the editor has been modified, so the warning is shown on fuchsia.
    AutoformatDialog(const machine::Settings& settings, bool modified, QWidget* parent = nullptr);

    // Writes every option of the dialog into the settings.
    void store(machine::Settings& settings) const;

    QButtonGroup* comments() const { return comments_; }
    QButtonGroup* spacing() const { return spacing_; } // 0 retain, 1 standard
    QGroupBox* spacingGroup() const { return spacingGroup_; }
    QCheckBox* upperCaseStructure() const { return upperCase_; }
    QCheckBox* lowerCaseOther() const { return lowerCase_; }
    QCheckBox* wordwrap() const { return wordwrap_; }
    QSpinBox* rightMargin() const { return rightMargin_; }
    QCheckBox* indentWordwrap() const { return indentWordwrap_; }
    QSpinBox* leftIndent() const { return leftIndent_; }
    QCheckBox* wrapComments() const { return wrapComments_; }
    QLabel* warning() const { return warning_; }
    QAbstractButton* formatButton() const { return format_; }
    QAbstractButton* applyButton() const { return apply_; }
    QAbstractButton* cancelButton() const { return cancel_; }

private:
    QButtonGroup* comments_;
    QButtonGroup* spacing_;
    QGroupBox* spacingGroup_;
    QCheckBox* upperCase_;
    QCheckBox* lowerCase_;
    QCheckBox* wordwrap_;
    QSpinBox* rightMargin_;
    QCheckBox* indentWordwrap_;
    QSpinBox* leftIndent_;
    QCheckBox* wrapComments_;
    QLabel* warning_;
    QAbstractButton* format_;
    QAbstractButton* apply_;
    QAbstractButton* cancel_;
};

} // namespace skelmar::environment
