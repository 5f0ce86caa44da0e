/*
 * Builds the Help menu and carries out its commands. The built-in groups are made once in build,
 * while the folder groups are thrown away and made again by rebuildFileMenu, and both kinds stand
 * in the same menu above one separator. A tag on each group tells the kinds and languages apart,
 * and update uses it to show the right ones each time the menu opens. The commands that load, save
 * or switch return at once unless the window is idle. The settings in the bench hold the two
 * options; the check marks only follow them.
 */
#include "helpmenu.h"

#include "confirmdialog.h"
#include "examplecommands.h"
#include "files.h"
#include "languages.h"
#include "sourceeditor.h"
#include "userguide.h"
#include "version.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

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

// An action without the property yields an invalid variant, whose toInt is 0, so 0 marks the fixed
// items that update and rebuildFileMenu leave alone.
int tagOf(const QAction* a) { return a->property(TagProperty).toInt(); }

} // namespace

HelpMenu::HelpMenu(Workbench& bench, WindowServices& window, QObject* parent)
    : QObject(parent), bench_(bench), window_(window)
{
}

// Adds one fixed item; `name` becomes its object name, by which it can be found whatever its
// caption says. With this object as the connection's context, the slot is not called once the
// HelpMenu is gone.
QAction* HelpMenu::item(QMenu* menu, const char* name, const QString& caption, std::function<void()> slot)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    return a;
}

QAction* HelpMenu::build(QMenuBar* bar)
{
    menu_ = bar->addMenu(QStringLiteral("&Help"));
    menu_->setObjectName(QStringLiteral("helpMenu"));
    // Both kinds of groups are inserted before this separator, so it has to exist before the loop
    // below and before rebuildFileMenu. Each insertion lands just above it, which keeps the groups
    // in the order they are added.
    fixed_ = menu_->addSeparator();
    examplesSwitch_ = item(menu_, "examplesLanguageSwitch",
                                QStringLiteral("Load corresponding example on language switch"), [this] {
                                    // The click has already flipped the check mark by itself;
                                    // setting it from the option keeps the two from drifting
                                    // apart. setChecked does not emit triggered, so this slot is
                                    // not entered again.
                                    bench_.settings.examplesLanguageSwitch = !bench_.settings.examplesLanguageSwitch;
                                    examplesSwitch_->setChecked(bench_.settings.examplesLanguageSwitch);
                                });
    examplesSwitch_->setCheckable(true);
    menu_->addSeparator();
    helpFromFiles_ = item(menu_, "helpFromFiles", QStringLiteral("Help menu to reflect file structure and examples"),
                          [this] { toggleHelpFromFiles(); });
    helpFromFiles_->setCheckable(true);
    exportLibrary_ = item(menu_, "saveHelpExamples", QStringLiteral("Save standard Help examples in file structure"),
                          [this] { exportLibrary(); });
    menu_->addSeparator();
    QAction* guide = addUserGuideItem(menu_, nullptr, window_.windowWidget());
    item(menu_, "about", QString::fromUtf8("&About Skelmar\u2026"), [this] { showAbout(); });

    // BuildExampleMenus: the five groups of Pascal, Java, BASIC and Python, above the fixed items.
    for (int language : {Pascal, Java, Basic, Python}) {
        for (int g = 1; g <= ExampleGroupCount; ++g) {
            const ExampleGroup& group = exampleGroup(g);
            QMenu* sub = new QMenu(QString::fromLatin1(group.caption), menu_);
            for (int k = group.first; k <= group.last; ++k) {
                // An example that the language lacks is left out, but the others keep their
                // numbers: k is the example's number, not its place in the submenu.
                if (!exampleAvailable(language, k))
                    continue;
                QAction* item = sub->addAction(latin1(exampleName(language, k)));
                item->setObjectName(QStringLiteral("example_%1_%2").arg(language).arg(k));
                connect(item, &QAction::triggered, this, [this, language, k] { loadExample(language, k); });
            }
            QAction* a = menu_->insertMenu(fixed_, sub);
            a->setProperty(TagProperty, 2 * language - 1);
        }
    }

    // A developer's menu that the window never shows.
    QMenu* test = bar->addMenu(QStringLiteral("&Test"));
    test->menuAction()->setVisible(false);
    item(test, "saveOldExample", QStringLiteral("Save program as \"example.txt\" in old example format"),
         [this] { saveOldExample(); });

    // Visibility is settled just before the menu opens, so a change of language or of idle state
    // needs no call here of its own.
    connect(menu_, &QMenu::aboutToShow, this, [this] { update(); });
    window_.viewHooks().helpMenu = [this] { rebuildFileMenu(); }; // the Help menu follows HelpExamplesFromFiles
    // The first call, since the settings may already ask for the folders' examples.
    rebuildFileMenu();
    return guide;
}

void HelpMenu::update()
{
    const bool files = bench_.settings.helpExamplesFromFiles;
    const int language = bench_.language();
    for (QAction* a : menu_->actions()) {
        const int tag = tagOf(a);
        if (tag == 0)
            continue;
        // For language 3 the built-in groups carry tag 5 and the folder groups tag 6: with the
        // folder option on only tag 6 shows, with it off only tag 5. Groups of the other languages
        // stay in the menu, hidden.
        a->setVisible(tag == (files ? 2 * language : 2 * language - 1));
        a->setEnabled(window_.idle());
    }
    examplesSwitch_->setVisible(!files);
    examplesSwitch_->setChecked(bench_.settings.examplesLanguageSwitch);
    helpFromFiles_->setChecked(files);
    window_.applyMenuRules(); // the two folder commands are the power user's at a writable home
}

void HelpMenu::loadExample(int language, int k)
{
    // All the tests come before findSlot, so a refused example does not disturb the choice of
    // slot.
    if (!window_.idle() || k < 1 || k > ExampleCount || !exampleAvailable(language, k))
        return;
    if (!window_.findSlot(true))
        return;
    // Read only now, because findSlot may have made another slot current.
    const int s = bench_.currentSlot;
    putExample(bench_, s, language, k);
    window_.updateTabCaption(s);
    window_.setProgramLabel(bench_.progs[static_cast<size_t>(s)].name);
    // The text goes in already laid out with the built-in layout; no copy is stored.
    window_.setEditorText(s, exampleText(bench_, language, k));
    window_.compile(true, false, true);
    // Cleared after the text is in and compiled, so that a freshly loaded example counts as
    // unedited.
    window_.editor(s)->document()->setModified(false);
    window_.afterLoad();
}

void HelpMenu::exportLibrary()
{
    if (!window_.idle())
        return;
    ConfirmDialog d(QStringLiteral("Are You Sure?"),
                    QStringLiteral("Are you authorised, and do you wish, to export all of the built-in examples to the "
                                   "Skelmar System home directory?"),
                    window_.windowWidget());
    // Any answer but Accepted leaves before a file is written.
    if (window_.runDialog(d) != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDateTime now = QDateTime::currentDateTime();
    // The qualified name is needed: inside this class a plain exportLibrary would find the member
    // function, which hides the free one that does the writing.
    const LibraryExport report =
        environment::exportLibrary(bench_, bench_.homeDir,
                                   QLocale::system().toString(now.date(), QLocale::ShortFormat).toLatin1().toStdString(),
                                   QLocale::system().toString(now.time(), QLocale::ShortFormat).toLatin1().toStdString());
    // Undoes the one setOverrideCursor above, and does so before the messages, which would
    // otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    for (const std::string& m : report.messages)
        window_.showMessageBox(latin1(m));
    rebuildFileMenu(); // a Help menu showing the folders shows what was just written
}

void HelpMenu::toggleHelpFromFiles()
{
    if (!window_.idle())
        return;
    const bool toFiles = !bench_.settings.helpExamplesFromFiles;
    ConfirmDialog d(QStringLiteral("Are You Sure?"),
                    toFiles ? QStringLiteral("The Help menu will change to reflect the file structure, rather than "
                                             "offering the standard built-in examples - OK?")
                            : QStringLiteral("The Help menu will revert to the built-in example programs, instead of "
                                             "offering programs within the file structure - OK?"),
                    window_.windowWidget());
    if (window_.runDialog(d) != QDialog::Accepted) {
        // The click has already flipped the mark, so a refusal puts it back to the unchanged
        // setting. After the early return for a busy window, update does the same when the menu
        // next opens.
        helpFromFiles_->setChecked(bench_.settings.helpExamplesFromFiles);
        return;
    }
    // Stored before the rebuild, which reads the setting to decide whether to scan the folders.
    bench_.settings.helpExamplesFromFiles = toFiles;
    rebuildFileMenu();
}

void HelpMenu::rebuildFileMenu()
{
    // Before build there is no menu, and the items used below are null too.
    if (!menu_)
        return;
    examplesSwitch_->setChecked(bench_.settings.examplesLanguageSwitch);
    helpFromFiles_->setChecked(bench_.settings.helpExamplesFromFiles);
    // actions() returns a list of its own, so removing actions from the menu inside the loop does
    // not upset the iteration.
    for (QAction* a : menu_->actions()) {
        const int tag = tagOf(a);
        // The even tags are the folder groups of languages 1 to 4; the odd, built-in ones stay for
        // good.
        if (tag == 2 || tag == 4 || tag == 6 || tag == 8) {
            menu_->removeAction(a);
            // removeAction only takes the action out of the menu. The submenu owns that action and
            // its examples' items, so deleting it frees them all, and deleteLater puts that off
            // until control is back in the event loop.
            if (QMenu* m = a->menu())
                m->deleteLater();
        }
    }
    // With the built-in examples chosen, the old folder groups are gone by now and the disk is not
    // read.
    if (!bench_.settings.helpExamplesFromFiles)
        return;
    for (const FolderLanguage& fl : scanExampleFolders(bench_.homeDir)) {
        for (const FolderGroup& group : fl.groups) {
            QMenu* sub = new QMenu(latin1(group.caption), menu_);
            for (const FolderExample& ex : group.examples) {
                QAction* item = sub->addAction(latin1(ex.caption));
                // A copy for the slot to keep, because the scanned list lives only as long as the
                // loop.
                const QString path = QString::fromStdString(ex.path);
                connect(item, &QAction::triggered, this, [this, path] {
                    if (window_.idle() && window_.findSlot(true))
                        window_.openFile(path, true);
                });
            }
            QAction* a = menu_->insertMenu(fixed_, sub);
            // Even tags, so update shows these groups only for their own language and the next
            // rebuild finds them.
            a->setProperty(TagProperty, 2 * fl.language);
        }
    }
}

void HelpMenu::saveOldExample()
{
    // What is encoded comes from the compiler's tables, not from the editor, so a compile must
    // succeed first. It stands last in the condition so that nothing is compiled while the window
    // is busy or slot 0 is current.
    if (!window_.idle() || bench_.currentSlot == 0 || !window_.compile(false, false, true))
        return;
    const compiler::CompilerTables& t = bench_.tables;
    const std::string encoded = encodeExample(bench_.language(), t.currentLexemes(), t.comments);
    std::string error;
    if (!writeFileBytes(joinPath(bench_.homeDir, "example.txt"), exampleFragment(encoded), error))
        window_.showMessageBox(latin1(error));
}

void HelpMenu::showAbout()
{
    // There is no idle test here, since the box changes neither the program nor a setting. The
    // version is joined to the text at compile time, so SKELMAR_VERSION has to be a string
    // literal.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Skelmar"),
                    QStringLiteral("Skelmar Programming System\nVersion " SKELMAR_VERSION "\n\n"
                                   "Write programs in Pascal, BASIC or Python, compile them to PCode and run them "
                                   "on a stack machine that draws with a turtle."),
                    QMessageBox::Ok, window_.windowWidget());
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setAccessibleName(box.windowTitle());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    window_.runDialog(box);
}

} // namespace skelmar::environment
