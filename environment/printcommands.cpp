/*
 * Adds three printing items to a menu and carries them out on a high-resolution QPrinter. A
 * command runs the set-up dialog first, then fills a PrintLayout and hands it to printDocument()
 * with the editor's or pane's own document; a false result is reported in a message box that names
 * the target. The program has a path of its own, while the two text panes share printPane(). The
 * printer, the dialog and the layout are locals, so nothing set for one print carries over to the
 * next.
 */
#include "printcommands.h"

#include "printing.h"
#include "sourceeditor.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace skelmar::environment {

namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QString today() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

// An output file name is set when the print goes to a file, so the path is named in that case and
// the printer otherwise.
QString printFailure(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName() + QStringLiteral(": cannot be written");
    return QStringLiteral("The printer \"%1\" cannot be used").arg(printer.printerName());
}

} // namespace

PrintCommands::PrintCommands(Workbench& bench, WindowServices& window, QPlainTextEdit* output, QPlainTextEdit* console,
                             QObject* parent)
    : QObject(parent), bench_(bench), window_(window), output_(output), console_(console)
{
}

void PrintCommands::addMenuItems(QMenu* file)
{
    // The inner lambda takes no argument, so the checked flag that triggered() sends is dropped
    // and a plain member function can serve as the command.
    auto item = [this, file](const char* name, const QString& caption, void (PrintCommands::*command)()) {
        QAction* a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
    };
    item("printProgram", QStringLiteral("&Print program"), &PrintCommands::printProgram);
    item("printOutput", QStringLiteral("Print &text in Output tab"), &PrintCommands::printOutput);
    item("printConsole", QStringLiteral("Print t&ext in Console"), &PrintCommands::printConsole);
}

void PrintCommands::printProgram()
{
    // Slot 0 means that no program is current.
    const int s = bench_.currentSlot;
    if (s == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog setup(&printer, window_.windowWidget());
    if (window_.runDialog(setup) != QDialog::Accepted)
        return;
    const QString name = latin1(bench_.progs[static_cast<size_t>(s)].name);
    printer.setCopyCount(1);
    printer.setDocName(name);
    PrintLayout layout;
    layout.headerLeft = name;
    layout.headerRight = today();
    layout.lineNumbers = true;
    layout.font = window_.editor(s)->font();
    // Two points below the editor's size but never under 1: 10 becomes 8, and 2.5 becomes 1.
    layout.font.setPointSizeF(std::max(1.0, layout.font.pointSizeF() - 2));
    if (!printDocument(printer, *window_.editor(s)->document(), layout))
        window_.showMessageBox(printFailure(printer));
}

void PrintCommands::printPane(QPlainTextEdit* pane, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog setup(&printer, window_.windowWidget());
    if (window_.runDialog(setup) != QDialog::Accepted)
        return;
    printer.setDocName(title);
    // Called before the document is read, so that whatever it changes in a pane is in the print.
    window_.applyPendingText();
    PrintLayout layout;
    layout.headerLeft = title;
    layout.headerRight = today();
    layout.font = pane->font();
    if (!printDocument(printer, *pane->document(), layout))
        window_.showMessageBox(printFailure(printer));
}

void PrintCommands::printOutput() { printPane(output_, QStringLiteral("Text from Output tab")); }

void PrintCommands::printConsole() { printPane(console_, QStringLiteral("Text from Console")); }

} // namespace skelmar::environment
