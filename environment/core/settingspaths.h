#pragma once
// Where the learner's options file lives and where a school's defaults for every learner live,
// as the XDG base directory rules put them: the learner's own Default.sko in
// $XDG_CONFIG_HOME/skelmar (~/.config/skelmar), else the first one found in the folders of
// $XDG_CONFIG_DIRS (/etc/xdg/skelmar). Earlier versions kept the learner's file in their data
// folder (~/.local/share/Skelmar); it is moved once, at the first start that finds it there.

#include <string>
#include <vector>

namespace skelmar::environment {

struct ConfigFolders {
    std::string configHome;              // the learner's config folder (skelmar's sits inside)
    std::vector<std::string> configDirs; // the system-wide config folders, most important first
};
// From XDG_CONFIG_HOME (default $HOME/.config) and XDG_CONFIG_DIRS (default /etc/xdg). Empty or
// relative values are ignored, as the XDG rules ask.
ConfigFolders configFolders();

// <configHome>/skelmar/Default.sko
std::string userOptionsFile(const ConfigFolders& folders);
// The first <dir>/skelmar/Default.sko of configDirs that exists, or empty.
std::string systemOptionsFile(const ConfigFolders& folders);

// Moves `oldFile` to `newFile` (creating its folder) when the old one exists and the new one
// does not. False with "path: reason" in `error` when it should move but cannot.
bool moveOldOptionsFile(const std::string& oldFile, const std::string& newFile, std::string& error);

// The options file a start reads: the learner's own when there is one (moved from `oldFile`
// first when that is where it still is), else the system-wide one, else empty. A move that
// fails leaves the old file where it is, is read from there, and says why in `error`.
std::string startupOptionsFile(const std::string& userFile, const std::string& oldFile, const ConfigFolders& folders,
                               std::string& error);

// Creates the folder a file is to be saved in; false when it cannot be.
bool makeFolderFor(const std::string& file);

} // namespace skelmar::environment
