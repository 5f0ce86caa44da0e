// Where the options file is looked for: the learner's own in the XDG config folder, else a
// school's system-wide one, and the learner's file moved once from its old folder. Every folder
// here is a temporary one; the real /etc is never looked at.

#include "settingspaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace skelmar::environment;
namespace fs = std::filesystem;

namespace {

struct Temp {
    fs::path dir;
    Temp()
    {
        std::string pattern = (fs::temp_directory_path() / "settingspaths-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~Temp() { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Writes `text` at `name`, creating its folders.
    std::string file(const std::string& name, const std::string& text) const
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
        return path(name);
    }
};

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets (or, with nullopt, unsets) an environment variable for the test's length.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPaths, FoldersFollowTheXdgVariables)
{
    struct Case {
        std::optional<std::string> configHome, configDirs;
        std::string home;
        std::vector<std::string> dirs;
    } cases[] = {
        {std::nullopt, std::nullopt, "/h/.config", {"/etc/xdg"}},
        {"/cfg", "/school:/district", "/cfg", {"/school", "/district"}},
        // Empty and relative values do not count, as the XDG rules say.
        {"", "", "/h/.config", {"/etc/xdg"}},
        {"relative/cfg", "rel::/school:", "/h/.config", {"/school"}},
    };
    ScopedVariable home("HOME", "/h");
    for (const Case& c : cases) {
        ScopedVariable a("XDG_CONFIG_HOME", c.configHome), b("XDG_CONFIG_DIRS", c.configDirs);
        const ConfigFolders f = configFolders();
        EXPECT_EQ(f.configHome, c.home) << c.configHome.value_or("(unset)");
        EXPECT_EQ(f.configDirs, c.dirs) << c.configDirs.value_or("(unset)");
    }
    ScopedVariable a("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(userOptionsFile(configFolders()), "/h/.config/skelmar/Default.sko");
}

TEST(SettingsPaths, TheLearnersOwnFileWinsOverTheSchoolsInOrder)
{
    Temp t;
    const ConfigFolders f{t.path("home"), {t.path("first"), t.path("second")}};
    const std::string user = userOptionsFile(f);
    std::string error;
    EXPECT_EQ(startupOptionsFile(user, "", f, error), "") << "nothing anywhere: the built-in defaults";

    const std::string second = t.file("second/skelmar/Default.sko", "Skelmar BASIC settings\r\n");
    EXPECT_EQ(startupOptionsFile(user, "", f, error), second);
    const std::string first = t.file("first/skelmar/Default.sko", "Skelmar Python settings\r\n");
    EXPECT_EQ(startupOptionsFile(user, "", f, error), first) << "the first folder of XDG_CONFIG_DIRS counts most";
    EXPECT_EQ(systemOptionsFile(f), first);

    t.file("home/skelmar/Default.sko", "Skelmar Pascal settings\r\n");
    EXPECT_EQ(startupOptionsFile(user, "", f, error), user);
    EXPECT_EQ(error, "");
    fs::create_directories(t.path("third/skelmar/Default.sko"));
    EXPECT_EQ(systemOptionsFile({"", {t.path("third")}}), "") << "a folder of that name is no options file";
}

TEST(SettingsPaths, TheOldFileMovesOnceAndAFailedMoveStillReadsIt)
{
    Temp t;
    const ConfigFolders f{t.path("config"), {t.path("system")}};
    t.file("system/skelmar/Default.sko", "Skelmar BASIC settings\r\n");
    const std::string user = userOptionsFile(f);
    const std::string old = t.file("data/Skelmar/Default.sko", "Skelmar Python settings\r\nAutoRun+\r\n");
    std::string error;
    EXPECT_EQ(startupOptionsFile(user, old, f, error), user);
    EXPECT_EQ(error, "");
    EXPECT_EQ(contents(user), "Skelmar Python settings\r\nAutoRun+\r\n");
    EXPECT_FALSE(fs::exists(old)) << "moved, not copied";

    // Both there (an older copy started since): the new one counts and the old one is left.
    t.file("data/Skelmar/Default.sko", "Skelmar Pascal settings\r\n");
    EXPECT_EQ(startupOptionsFile(user, old, f, error), user);
    EXPECT_EQ(contents(user), "Skelmar Python settings\r\nAutoRun+\r\n");
    EXPECT_TRUE(fs::exists(old));

    // A config folder that cannot be made (a file stands in its way): the old file stays and
    // is read where it is, and the reason is given.
    const ConfigFolders blocked{t.file("blocked", "not a folder"), {t.path("system")}};
    EXPECT_EQ(startupOptionsFile(userOptionsFile(blocked), old, blocked, error), old);
    EXPECT_NE(error.find(t.path("blocked")), std::string::npos) << error;
    EXPECT_EQ(contents(old), "Skelmar Pascal settings\r\n");
}

TEST(SettingsPaths, TheSaveFolderIsMadeOnDemand)
{
    Temp t;
    EXPECT_TRUE(makeFolderFor(t.path("a/b/Default.sko")));
    EXPECT_TRUE(fs::is_directory(t.path("a/b")));
    EXPECT_FALSE(makeFolderFor(t.file("f", "x") + "/c/Default.sko"));
}

} // namespace
