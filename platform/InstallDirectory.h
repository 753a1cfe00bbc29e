#pragma once
// Where the game is installed, for the programs that look for it: the
// "InstallDirectory" value of a small key/value file under
// $XDG_CONFIG_HOME/solvantis/ (~/.config/solvantis/ when it is not set).
#include <string>

namespace platform {

inline constexpr const char* kInstallSection = "Software\\QuillmoorGames\\Keelmara";
inline constexpr const char* kInstallKey = "InstallDirectory";

// The file that holds the value; empty when neither $XDG_CONFIG_HOME nor $HOME is an absolute path.
std::string InstallDirectoryFile();
// Creates the folder and the file as needed; false when it cannot be written.
bool WriteInstallDirectory(const std::string& folder);
// The stored value; empty when there is none.
std::string ReadInstallDirectory();

}  // namespace platform
