// The Help menu's examples: the built-in groups of each language, the groups found in the
// example folders instead, loading an example, exporting the library, and the hidden developer
// command that writes a program in the compact example format.

#include "mainwindow.h"

#include "confirmdialog.h"
#include "examplecommands.h"
#include "files.h"
#include "languages.h"
#include "sourceeditor.h"
#include "userguide.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>

namespace skelmar::environment {

using tools::encodeExample;
using tools::exampleAvailable;
using tools::ExampleCount;
using tools::exampleFragment;
using tools::ExampleGroup;
using tools::exampleGroup;
using tools::ExampleGroupCount;
using tools::exampleName;
using tools::FolderExample;
using tools::FolderGroup;
using tools::FolderLanguage;
using tools::scanExampleFolders;

namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Every top-level Help item that belongs to one language and one source of examples carries a
// tag: 2 x language - 1 for the built-in groups, 2 x language for the folder structure's.
constexpr const char* TagProperty = "skelmarHelpTag";

int tagOf(const QAction* a) { return a->property(TagProperty).toInt(); }

} // namespace

void MainWindow::buildHelpMenu()
{
    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu_->setObjectName(QStringLiteral("helpMenu"));
    helpFixed_ = helpMenu_->addSeparator();
    examplesSwitch_ = addAction(helpMenu_, "examplesLanguageSwitch",
                                QStringLiteral("Load corresponding example on language switch"), {}, [this] {
                                    bench_.settings.examplesLanguageSwitch = !bench_.settings.examplesLanguageSwitch;
                                    examplesSwitch_->setChecked(bench_.settings.examplesLanguageSwitch);
                                });
    examplesSwitch_->setCheckable(true);
    helpMenu_->addSeparator();
    helpFromFiles_ = addAction(helpMenu_, "helpFromFiles",
                               QStringLiteral("Help menu to reflect file structure and examples"), {},
                               [this] { toggleHelpFromFiles(); });
    helpFromFiles_->setCheckable(true);
    exportLibrary_ = addAction(helpMenu_, "saveHelpExamples", QStringLiteral("Save standard Help examples in file structure"),
                               {}, [this] { exportLibrary(); });
    helpMenu_->addSeparator();
    idleOnly_.push_back(addUserGuideItem(helpMenu_, nullptr, this)); // idle only: F1 reaches a running program
    addAction(helpMenu_, "about", QString::fromUtf8("&About Skelmar\u2026"), {}, [this] { showAbout(); });

    // BuildExampleMenus: the five groups of Pascal, Java, BASIC and Python, above the fixed items.
    for (int language : {Pascal, Java, Basic, Python}) {
        for (int g = 1; g <= ExampleGroupCount; ++g) {
            const ExampleGroup& group = exampleGroup(g);
            QMenu* sub = new QMenu(QString::fromLatin1(group.caption), helpMenu_);
            for (int k = group.first; k <= group.last; ++k) {
                if (!exampleAvailable(language, k))
                    continue;
                QAction* item = sub->addAction(latin1(exampleName(language, k)));
                item->setObjectName(QStringLiteral("example_%1_%2").arg(language).arg(k));
                connect(item, &QAction::triggered, this, [this, language, k] { loadExample(language, k); });
            }
            QAction* a = helpMenu_->insertMenu(helpFixed_, sub);
            a->setProperty(TagProperty, 2 * language - 1);
        }
    }

    // A developer's menu that the window never shows.
    QMenu* test = menuBar()->addMenu(QStringLiteral("&Test"));
    test->menuAction()->setVisible(false);
    addAction(test, "saveOldExample", QStringLiteral("Save program as \"example.txt\" in old example format"), {},
              [this] { saveOldExample(); });

    connect(helpMenu_, &QMenu::aboutToShow, this, [this] { updateHelpMenu(); });
    viewHooks_.helpMenu = [this] { rebuildFileMenu(); }; // the Help menu follows HelpExamplesFromFiles
    rebuildFileMenu();
}

void MainWindow::updateHelpMenu()
{
    const bool files = bench_.settings.helpExamplesFromFiles;
    const int language = bench_.language();
    for (QAction* a : helpMenu_->actions()) {
        const int tag = tagOf(a);
        if (tag == 0)
            continue;
        a->setVisible(tag == (files ? 2 * language : 2 * language - 1));
        a->setEnabled(idle());
    }
    examplesSwitch_->setVisible(!files);
    examplesSwitch_->setChecked(bench_.settings.examplesLanguageSwitch);
    helpFromFiles_->setChecked(files);
    applyMenuRules(); // the two folder commands are the power user's at a writable home
}

void MainWindow::loadExample(int language, int k)
{
    if (!idle() || k < 1 || k > ExampleCount || !exampleAvailable(language, k))
        return;
    if (!findSlot(true))
        return;
    const int s = bench_.currentSlot;
    putExample(bench_, s, language, k);
    updateTabCaption(s);
    setProgramLabel(bench_.progs[static_cast<size_t>(s)].name);
    // The text goes in already laid out with the built-in layout; no copy is stored.
    setEditorText(s, exampleText(bench_, language, k));
    compile(true, false, true);
    editor(s)->document()->setModified(false);
    afterLoad();
}

void MainWindow::exportLibrary()
{
    if (!idle())
        return;
    ConfirmDialog d(QStringLiteral("Are You Sure?"),
                    QStringLiteral("Are you authorised, and do you wish, to export all of the built-in examples to the "
                                   "Skelmar System home directory?"),
                    this);
    if (dialogResult(d) != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDateTime now = QDateTime::currentDateTime();
    const LibraryExport report =
        environment::exportLibrary(bench_, bench_.homeDir,
                                   QLocale::system().toString(now.date(), QLocale::ShortFormat).toLatin1().toStdString(),
                                   QLocale::system().toString(now.time(), QLocale::ShortFormat).toLatin1().toStdString());
    QApplication::restoreOverrideCursor();
    for (const std::string& m : report.messages)
        showMessageBox(latin1(m));
    rebuildFileMenu(); // a Help menu showing the folders shows what was just written
}

void MainWindow::toggleHelpFromFiles()
{
    if (!idle())
        return;
    const bool toFiles = !bench_.settings.helpExamplesFromFiles;
    ConfirmDialog d(QStringLiteral("Are You Sure?"),
                    toFiles ? QStringLiteral("The Help menu will change to reflect the file structure, rather than "
                                             "offering the standard built-in examples - OK?")
                            : QStringLiteral("The Help menu will revert to the built-in example programs, instead of "
                                             "offering programs within the file structure - OK?"),
                    this);
    if (dialogResult(d) != QDialog::Accepted) {
        helpFromFiles_->setChecked(bench_.settings.helpExamplesFromFiles);
        return;
    }
    bench_.settings.helpExamplesFromFiles = toFiles;
    rebuildFileMenu();
}

void MainWindow::rebuildFileMenu()
{
    if (!helpMenu_)
        return;
    examplesSwitch_->setChecked(bench_.settings.examplesLanguageSwitch);
    helpFromFiles_->setChecked(bench_.settings.helpExamplesFromFiles);
    for (QAction* a : helpMenu_->actions()) {
        const int tag = tagOf(a);
        if (tag == 2 || tag == 4 || tag == 6 || tag == 8) {
            helpMenu_->removeAction(a);
            if (QMenu* m = a->menu())
                m->deleteLater();
        }
    }
    if (!bench_.settings.helpExamplesFromFiles)
        return;
    for (const FolderLanguage& fl : scanExampleFolders(bench_.homeDir)) {
        for (const FolderGroup& group : fl.groups) {
            QMenu* sub = new QMenu(latin1(group.caption), helpMenu_);
            for (const FolderExample& ex : group.examples) {
                QAction* item = sub->addAction(latin1(ex.caption));
                const QString path = QString::fromStdString(ex.path);
                connect(item, &QAction::triggered, this, [this, path] {
                    if (idle() && findSlot(true))
                        openFile(path, true);
                });
            }
            QAction* a = helpMenu_->insertMenu(helpFixed_, sub);
            a->setProperty(TagProperty, 2 * fl.language);
        }
    }
}

void MainWindow::saveOldExample()
{
    if (!idle() || bench_.currentSlot == 0 || !compile(false, false, true))
        return;
    const compiler::CompilerTables& t = bench_.tables;
    const std::string encoded = encodeExample(bench_.language(), t.currentLexemes(), t.comments);
    std::string error;
    if (!writeFileBytes(joinPath(bench_.homeDir, "example.txt"), exampleFragment(encoded), error))
        showMessageBox(latin1(error));
}

} // namespace skelmar::environment
