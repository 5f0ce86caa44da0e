/*
 * Looks for the guide in a fixed list of folders relative to the application's own, and hands the
 * first one found to the desktop when the menu item is triggered. The search and the failure
 * message share that list, so a folder added there shows up in both.
 */
#include "userguide.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace skelmar::environment {

namespace {

constexpr const char* GuideName = "learners-guide.html";

QStringList guideFolders(const QString& applicationDir)
{
    const QDir app(applicationDir);
    // Earlier entries win. filePath only joins, so the dots stay: /b/tests/gui gives
    // /b/tests/gui/../../doc as the third entry, meaning /b/doc.
    return {app.filePath(QStringLiteral("../share/skelmar/doc")), app.filePath(QStringLiteral("../doc")),
            app.filePath(QStringLiteral("../../doc"))};
}

} // namespace

QString userGuideFile(const QString& applicationDir)
{
    for (const QString& folder : guideFolders(applicationDir)) {
        const QFileInfo guide(QDir(folder).filePath(QString::fromLatin1(GuideName)));
        // A folder of that name does not count; the canonical path has the dots and symbolic links
        // resolved.
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return {};
}

QAction* addUserGuideItem(QMenu* help, QAction* before, QWidget* window)
{
    auto* a = new QAction(QStringLiteral("&User guide"), help);
    a->setObjectName(QStringLiteral("userGuide"));
    a->setShortcut(QKeySequence(Qt::Key_F1));
    help->insertAction(before, a);
    // With the window as context, the connection ends when the window is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(a, &QAction::triggered, window, [window] {
        const QString appDir = QCoreApplication::applicationDirPath();
        const QString guide = userGuideFile(appDir);
        QString problem;
        if (guide.isEmpty())
            problem = QStringLiteral("The user guide is not installed (looked for %1 in %2).")
                          .arg(QString::fromLatin1(GuideName),
                               guideFolders(appDir).replaceInStrings(QStringLiteral("/./"), QStringLiteral("/")).join(
                                   QStringLiteral(", ")));
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
            problem = QStringLiteral("No web browser could open the user guide: %1").arg(guide);
        if (!problem.isEmpty())
            QMessageBox::information(window, QStringLiteral("User guide"), problem);
    });
    return a;
}

} // namespace skelmar::environment
