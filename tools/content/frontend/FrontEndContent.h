#pragma once
// The front end's sample content: the splash art sets, the main menu's scene
// with its dialogs, the fonts their text fields are set in, the credits and
// the challenge list. sourceRoot is the repository (the layout texts lie in
// tools/content/frontend/); written receives every path relative to dataRoot.
#include <filesystem>
#include <string>
#include <vector>

bool WriteFrontEndContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                          std::vector<std::string>& written);
