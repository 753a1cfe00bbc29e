#pragma once
// Source-listing steps shared by the sound, music, font and effect writers.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/output/ContentOutput.h"

// The files of a folder whose names end with the suffix, sorted by name.
std::vector<std::filesystem::path> ListSources(const std::filesystem::path& folder, const std::string& suffix);

// The text's lines split into blank-separated words; a word that begins with
// "#" starts a comment (so note names such as F#4 stay words);
// empty lines stay (as empty word lists) so that line numbers hold.
std::vector<std::vector<std::string>> SplitSourceLines(const std::string& text);
