#pragma once
// A game folder for tests that link vertex programs: the repository's
// fragment files and an empty compiled-shader cache folder below `root`.
#include <filesystem>

namespace testing_support {

inline void CopyShaderFragments(const std::filesystem::path& root) {
  const std::filesystem::path dx8 = root / "data/quillcore/dx8";
  std::filesystem::create_directories(dx8 / "compiled_pc");
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "data/quillcore/dx8")) {
    if (entry.path().extension() == ".nvo") std::filesystem::copy_file(entry.path(), dx8 / entry.path().filename());
  }
}

}  // namespace testing_support
