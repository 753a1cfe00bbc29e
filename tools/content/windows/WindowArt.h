#pragma once
// The content module of the in-game windows' art sets.
#include <filesystem>
#include <string>
#include <vector>

bool WriteWindowArt(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                    std::vector<std::string>& written);
