#pragma once
// The voyage screens' art sets, drawn from panels, frames and captions:
// written under dataRoot, every path relative to it added to written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct VoyageArtFile {
  const char* path;  // relative to the data tree
  std::vector<uint8_t> (*write)();
};
const std::vector<VoyageArtFile>& VoyageArtFiles();
bool WriteVoyageArt(const std::filesystem::path& dataRoot, const VoyageArtFile& file, std::vector<std::string>& written);

bool WriteVoyageContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written);
