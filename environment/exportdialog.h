#pragma once
// The export details dialog: the program name and the author's name to go into the export
// file's header, with the date and time it will carry. The two edit boxes drop, as they are
// typed into, every character the header cannot hold.

#include "exportfile.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace skelmar::environment {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(const ExportDetails& details, QWidget* parent = nullptr);

    // The details as filled in (date, time and language as given).
    ExportDetails details() const;

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* authorEdit() const { return author_; }
    QLabel* dateLabel() const { return date_; }
    QLabel* timeLabel() const { return time_; }
    QPushButton* exportButton() const { return export_; }

    // Removes the characters isDetailCharacter refuses; the caret moves left by the number of
    // characters removed, but not below 0.
    static void filter(QLineEdit* edit);

private:
    ExportDetails details_;
    QLineEdit* name_;
    QLineEdit* author_;
    QLabel* date_;
    QLabel* time_;
    QPushButton* export_;
};

} // namespace skelmar::environment
