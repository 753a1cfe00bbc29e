#pragma once
// The sample game's sounds and music: every WAV and Ogg Vorbis file named by
// the recipes in sourceRoot/sounds/*.txt (SoundRecipe.cpp gives the format),
// written below dataRoot. `written` receives each file's path relative to
// dataRoot. False when a recipe is broken or a file cannot be written.
#include <filesystem>
#include <string>
#include <vector>

bool WriteAudioContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written);
