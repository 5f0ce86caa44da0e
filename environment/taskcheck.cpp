/*
 * Runs the separate program skelmarc on the editor's text and shows what it prints. The text is
 * written to a temporary folder, the process is started without waiting for it, and its finished
 * signal brings the output into a dialog. A failure to write the file or to start the program ends
 * in the same dialog with a message instead.
 */
#include "taskcheck.h"

#include "languages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace skelmar::environment {

QString skelmarcProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {here + "/skelmarc", here + "/../cli/skelmarc"})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    const QString onPath = QStandardPaths::findExecutable("skelmarc");
    // The bare name is returned even when nothing was found; starting it then fails, and
    // checkAgainstTask reports that.
    return onPath.isEmpty() ? QStringLiteral("skelmarc") : onPath;
}

namespace {

void showVerdicts(QWidget* parent, const QString& text)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Check against task"));
    dialog->setAccessibleName(QStringLiteral("Check against task"));
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("taskCheckVerdicts"));
    view->setAccessibleName(QStringLiteral("Verdicts"));
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(text);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(720, 480);
    // show returns at once, so the editor stays usable while the verdicts are open; the dialog
    // deletes itself when closed.
    dialog->show();
}

} // namespace

void checkAgainstTask(QWidget* parent, const std::string& programText, int language, const QString& name)
{
    const QString task = QFileDialog::getOpenFileName(parent, QStringLiteral("Check against task"), QString(),
                                                      QStringLiteral("Skelmar tasks (*.toml)|All files (*)").replace('|', QStringLiteral(";;")));
    if (task.isEmpty())
        return;
    // The program as the editor holds it now, saved or not, in a folder of its own.
    auto folder = std::make_shared<QTemporaryDir>();
    // The last suffix goes first, then every character outside the set: "my.prog.pas" becomes
    // "my.prog" and then "myprog". A name with nothing left becomes "program".
    QString stem = QFileInfo(name).completeBaseName();
    stem.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_ -]")));
    if (stem.trimmed().isEmpty())
        stem = QStringLiteral("program");
    const QString file = folder->filePath(stem + QString::fromStdString(sourceExtension(language)));
    QFile out(file);
    if (!folder->isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(programText.data(), static_cast<qint64>(programText.size())) != static_cast<qint64>(programText.size())) {
        showVerdicts(parent, QStringLiteral("The program could not be written to a temporary file."));
        return;
    }
    // Closing flushes the buffered text, so the other process can read the whole program.
    out.close();
    auto* process = new QProcess(parent);
    // The handler holds a share of the folder. QTemporaryDir removes its folder when destroyed, so
    // without this share the file would vanish as soon as the function returns.
    QObject::connect(process, &QProcess::finished, parent, [parent, process, folder](int status, QProcess::ExitStatus) {
        QString text = QString::fromUtf8(process->readAllStandardOutput());
        const QString err = QString::fromUtf8(process->readAllStandardError());
        // Status 1 with output still shows that output; from 2 up, or with nothing printed, the
        // error text is shown in its place.
        if (status >= 2 || text.isEmpty())
            text = err.isEmpty() ? QStringLiteral("The check did not run.") : err;
        process->deleteLater();
        showVerdicts(parent, text);
    });
    QObject::connect(process, &QProcess::errorOccurred, parent, [parent, process](QProcess::ProcessError e) {
        // A process that failed to start sends no finished signal, so it is freed and reported
        // here. A crash is followed by finished, whose handler would otherwise be doubled.
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        showVerdicts(parent, QStringLiteral("skelmarc, which checks programs, cannot be started: ") + process->errorString());
    });
    process->start(skelmarcProgram(), {QStringLiteral("check"), task, file, QStringLiteral("--details")});
}

} // namespace skelmar::environment
