// What a school's machine adds to the start-up: the learner's options in their config folder
// (moved there from the old data folder), the school's system-wide options for a learner who
// has none, and the Help menu's user guide. The XDG folders are temporary ones.

#include "languages.h"
#include "mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

using skelmar::environment::MainWindow;

namespace {

// Creates the missing parent folders first, so a test can name a file deep inside an empty
// temporary folder. The file is flushed and closed when f goes out of scope, so a window started
// afterwards reads complete bytes.
void write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// XDG_CONFIG_DIRS pointing at a temporary folder for the test's length.
struct SystemFolder {
    QTemporaryDir dir;
    QByteArray old = qgetenv("XDG_CONFIG_DIRS");
    // Two entries joined by a colon: nowhere is never created and stands first, so the options are
    // found only if the search goes on to the second entry, school.
    SystemFolder() { qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.path() + "/nowhere:" + dir.path() + "/school")); }
    ~SystemFolder() { qputenv("XDG_CONFIG_DIRS", old); }
    QString options() const { return dir.path() + "/school/skelmar/Default.sko"; }
};

std::string folder(const QTemporaryDir& d, const char* name) { return (d.path() + "/" + name + "/").toStdString(); }

TEST(SchoolStart, TheSchoolsOptionsApplyUntilTheLearnerHasTheirOwn)
{
    // Built before any window, so the changed variable is in place for the whole start-up.
    SystemFolder system;
    write(system.options(), "Skelmar BASIC settings\r\nOutputWordwrap+\r\n");
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.path() + "/learner"));
    {
        // The inner block destroys this window before the learner's own file is written and a
        // second start is made.
        MainWindow w;
        w.bench().homeDir = folder(home, "learner");
        w.firstActivation();
        EXPECT_EQ(w.languageLabel()->text(), "BASIC");
        EXPECT_EQ(w.output()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }
    // Leaves OutputWordwrap out on purpose: if the two files were merged, the school's setting
    // would still show in the second window.
    write(home.path() + "/learner/Default.sko", "Skelmar Python settings\r\n");
    MainWindow w;
    w.bench().homeDir = folder(home, "learner");
    w.firstActivation();
    EXPECT_EQ(w.languageLabel()->text(), "PYTHON");
    EXPECT_FALSE(w.bench().settings.outputWordwrap) << "the learner's file replaces the school's, it adds nothing to it";
}

TEST(SchoolStart, AnInstalledCopyMovesTheOldOptionsFileIntoTheConfigFolder)
{
    SystemFolder system;
    write(system.options(), "Skelmar BASIC settings\r\n");
    QTemporaryDir d;
    const QString old = d.path() + "/data/Skelmar/Default.sko";
    const QString config = d.path() + "/config/skelmar/Default.sko";
    // Differs from the school's file in both language and word wrap, so the values expected below
    // can come only from this one.
    write(old, "Skelmar Python settings\r\nOutputWordwrap+\r\n");
    MainWindow w;
    w.bench().homeDir = folder(d, "data/Skelmar");
    w.bench().optionsFile = config.toStdString();
    w.firstActivation();
    EXPECT_EQ(w.languageLabel()->text(), "PYTHON");
    EXPECT_TRUE(w.bench().settings.outputWordwrap);
    EXPECT_TRUE(QFileInfo::exists(config));
    EXPECT_FALSE(QFileInfo::exists(old));
}

// Catches what the window hands to the desktop's browser.
class Browser : public QObject {
    Q_OBJECT
public:
    std::optional<QUrl> opened;
public slots:
    // Qt calls this slot by the name given to setUrlHandler, so renaming it or changing its QUrl
    // parameter breaks the connection without a compile error.
    void open(const QUrl& url) { opened = url; }
};

TEST(UserGuide, OpensInTheBrowserWithF1)
{
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    MainWindow w;
    w.firstActivation();
    QAction* guide = w.action(QStringLiteral("userGuide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->text(), "&User guide");
    EXPECT_EQ(guide->shortcut(), QKeySequence(Qt::Key_F1));
    guide->trigger();
    // The handler is registered for the whole process and points at a local object, so it has to
    // go before browser does.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_TRUE(browser.opened.has_value());
    EXPECT_TRUE(browser.opened->toLocalFile().endsWith("/learners-guide.html")) << browser.opened->toString().toStdString();
    EXPECT_TRUE(QFileInfo::exists(browser.opened->toLocalFile()));
}

} // namespace

#include "test_school.moc"
