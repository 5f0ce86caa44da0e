#pragma once
// The File menu's printing of the program, of the Output tab's text and of the console, through
// the printer set-up dialog as a report with a heading (printing.h lays the pages out).

#include <QObject>

class QMenu;
class QPlainTextEdit;

namespace skelmar::environment {

class WindowServices;
class Workbench;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    PrintCommands(Workbench& bench, WindowServices& window, QPlainTextEdit* output, QPlainTextEdit* console,
                  QObject* parent);

    // "Print program", "Print text in Output tab" and "Print text in Console".
    void addMenuItems(QMenu* file);
    void printProgram();
    void printOutput();
    void printConsole();

private:
    void printPane(QPlainTextEdit* pane, const QString& title);

    Workbench& bench_;
    WindowServices& window_;
    QPlainTextEdit* output_;
    QPlainTextEdit* console_;
};

} // namespace skelmar::environment
