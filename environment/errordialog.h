#pragma once
// The error dialog of compile and run-time errors: the caption, a bold italic label with the
// message, and the source excerpt with the offending lexeme marked.

#include "driver.h"

#include <QDialog>

class QLabel;
class QTextEdit;

namespace skelmar::environment {

class ErrorDialog : public QDialog {
    Q_OBJECT
public:
    ErrorDialog(const compiler::ErrorDialog& error, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QTextEdit* excerpt() const { return excerpt_; }

private:
    QLabel* label_;
    QTextEdit* excerpt_;
};

} // namespace skelmar::environment
