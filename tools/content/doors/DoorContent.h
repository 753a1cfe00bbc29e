#pragma once
// The level's doors and what opens them: each gate of
// tools/content/doors/gates.txt as a terrain mesh of the cruise level (its
// frame, a reference to its door's mesh marked "type = door" with the door's
// id, a camera-proximity trigger of that id and the gate's message, shown
// when that trigger first fires) and the door's own mesh,
// whose "open" sequence slides its panel aside.
#include <filesystem>
#include <string>
#include <vector>

bool WriteDoorContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                      std::vector<std::string>& written);
