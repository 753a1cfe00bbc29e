#pragma once
// The in-game interface's sample content: the menu bar, trash, exit
// confirmation and build window art sets. written receives every path
// relative to dataRoot; the interface's sounds and music come from the audio
// module.
#include <filesystem>
#include <string>
#include <vector>

bool WriteIngameInterfaceContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                                 std::vector<std::string>& written);
