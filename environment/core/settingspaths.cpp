/*
 * Decides which options file a start reads. configFolders turns the environment into folder names,
 * userOptionsFile and systemOptionsFile turn those into paths, and startupOptionsFile first tries
 * the move from the old place and only then looks for a file, since the move may be what puts it
 * there. An empty string stands for "no such path" throughout, and disk errors come back through
 * error_code.
 */
#include "settingspaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace skelmar::environment {

namespace fs = std::filesystem;

namespace {

constexpr const char* Folder = "skelmar";
constexpr const char* FileName = "Default.sko";

std::string variable(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string homeFolder()
{
    std::string home = variable("HOME");
    if (absolute(home))
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && absolute(pw->pw_dir))
        return pw->pw_dir;
    return {};
}

std::string optionsIn(const std::string& configDir)
{
    return (fs::path(configDir) / Folder / FileName).string();
}

// Follows links, and a path that cannot be examined counts as no file.
bool isFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string reason(const std::string& path, const std::error_code& ec) { return path + ": " + ec.message(); }

} // namespace

ConfigFolders configFolders()
{
    ConfigFolders f;
    f.configHome = variable("XDG_CONFIG_HOME");
    if (!absolute(f.configHome)) {
        const std::string home = homeFolder();
        f.configHome = home.empty() ? std::string() : (fs::path(home) / ".config").string();
    }
    const std::string dirs = variable("XDG_CONFIG_DIRS");
    size_t start = 0;
    // Empty pieces fall out at the absolute test: "/a::/b" gives /a and /b. An unset variable
    // makes one round with an empty piece and leaves the list to the default below.
    while (start <= dirs.size()) {
        const size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (absolute(dir))
            f.configDirs.push_back(dir);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    if (f.configDirs.empty())
        f.configDirs.push_back("/etc/xdg");
    return f;
}

std::string userOptionsFile(const ConfigFolders& folders)
{
    return folders.configHome.empty() ? std::string() : optionsIn(folders.configHome);
}

std::string systemOptionsFile(const ConfigFolders& folders)
{
    for (const std::string& dir : folders.configDirs)
        if (const std::string file = optionsIn(dir); isFile(file))
            return file;
    return {};
}

bool makeFolderFor(const std::string& file)
{
    const fs::path folder = fs::path(file).parent_path();
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec))
        return true;
    // The returned bool is no guide, being false also when nothing had to be created, so ec
    // decides.
    fs::create_directories(folder, ec);
    return !ec;
}

bool moveOldOptionsFile(const std::string& oldFile, const std::string& newFile, std::string& error)
{
    std::error_code ec;
    // symlink_status does not follow a link, so even a dangling one at newFile counts as present.
    // The test matters because rename would replace what is there.
    if (oldFile.empty() || newFile.empty() || !isFile(oldFile) || fs::exists(fs::symlink_status(newFile, ec)))
        return true;
    const fs::path folder = fs::path(newFile).parent_path();
    fs::create_directories(folder, ec);
    if (ec) {
        error = reason(folder.string(), ec);
        return false;
    }
    fs::rename(oldFile, newFile, ec);
    if (!ec)
        return true;
    // Another file system (a home folder whose .config is mounted elsewhere): copy, then remove,
    // so the learner's settings exist in one place or the other at every moment.
    if (ec != std::errc::cross_device_link) {
        error = reason(newFile, ec);
        return false;
    }
    if (!fs::copy_file(oldFile, newFile, fs::copy_options::none, ec)) {
        // The message is made before remove reuses ec. A partial copy left behind would pass for
        // the learner's file at the next start and stop the move.
        error = reason(newFile, ec);
        fs::remove(newFile, ec);
        return false;
    }
    // A failure here is ignored: the copy is complete, and with newFile present later starts do
    // not move again.
    fs::remove(oldFile, ec);
    return true;
}

std::string startupOptionsFile(const std::string& userFile, const std::string& oldFile, const ConfigFolders& folders,
                               std::string& error)
{
    if (!moveOldOptionsFile(oldFile, userFile, error) && isFile(oldFile))
        return oldFile;
    if (!userFile.empty() && isFile(userFile))
        return userFile;
    return systemOptionsFile(folders);
}

} // namespace skelmar::environment
