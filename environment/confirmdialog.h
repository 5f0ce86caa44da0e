#pragma once
// The one yes/no question of the environment: a title, a question, "OK" and "Cancel".

#include <QDialog>

class QLabel;

namespace skelmar::environment {

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& question, QWidget* parent = nullptr);
    QString question() const;

private:
    QLabel* question_;
};

} // namespace skelmar::environment
