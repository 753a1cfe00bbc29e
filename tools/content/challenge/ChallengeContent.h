#pragma once
// The challenge levels' saved games. Runs after every other module: a level's
// game is started on the generated tree (the data root's parent is the game
// folder), so its ship, structures and crew load as the player will see them.
#include <filesystem>
#include <string>
#include <vector>

// One save per level that "data/challenge/levelinfo.ini" lists, from the
// description in `sources` (challenges.ini beside this module's code).
bool WriteChallengeContent(const std::filesystem::path& sources, const std::filesystem::path& dataRoot,
                           std::vector<std::string>& written);
