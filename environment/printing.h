#pragma once
// Printing a text pane or a program: a one-line header on every page, optional line numbers,
// long lines wrapped, and the colours the text carries (a highlighter's as well as the pane's).

#include <QFont>
#include <QString>

class QPrinter;
class QTextDocument;

namespace skelmar::environment {

struct PrintLayout {
    QString headerLeft;  // the program name, or the pane's title
    QString headerRight; // the date
    bool lineNumbers = false;
    QFont font;
};

// Prints the document on the printer (a PDF file when the printer is set to one). False when the
// printer cannot be started, for example an output file that cannot be written.
bool printDocument(QPrinter& printer, const QTextDocument& document, const PrintLayout& layout);

} // namespace skelmar::environment
