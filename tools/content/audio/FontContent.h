#pragma once
// The sample game's fonts: free faces metric-compatible with the faces the
// data names, copied from the system's font folder into dataRoot/fonts, and
// the font map (dataRoot/fonts/fontmap.ini) that gives each named face its
// stand-in. sourceRoot/fonts holds the map and files.txt, the list of font
// files to copy ("from FOLDER", then one file name a line). `written`
// receives each file's path relative to dataRoot.
#include <filesystem>
#include <string>
#include <vector>

bool WriteFontContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                      std::vector<std::string>& written);
