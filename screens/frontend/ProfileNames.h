#pragma once
// Profile names become file and folder names (the profile file, its career
// folder and saves), but they come from file contents. Every path is made
// from the listed file's own stem, and a stem is used only when it is a plain
// name: no separators, no "..", no drive colon, no control characters.
#include <string>

inline constexpr const char* kProfileFolder = "data/profiles";
inline constexpr size_t kMaxProfileName = 30;

// The name with every blank removed.
std::string ProfileStemOf(const std::string& name);
bool IsSafeProfileStem(const std::string& stem);
// "data/profiles/<stem>.ini", or empty for an unsafe stem.
std::string ProfileFilePath(const std::string& stem);
// "data/profiles/<stem>", the career folder; empty for an unsafe stem.
std::string ProfileFolderPath(const std::string& stem);
