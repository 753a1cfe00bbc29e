#pragma once
// A working folder of the target's own for the whole run, in the temporary
// folder (scripts/fuzz.sh points TMPDIR at a scratch folder it removes, as
// libFuzzer ends a run without the exit handlers): file names from the input
// must stay inside the working folder, so a target whose reader opens files
// writes them there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::filesystem::path& EnterScratchFolder(const char* target) {
  static const std::filesystem::path folder = [target] {
    std::filesystem::path made =
        std::filesystem::temp_directory_path() / (std::string(target) + "." + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    std::filesystem::current_path(made);
    return made;
  }();
  return folder;
}

// Writes the bytes as the file, replacing what was there.
inline void WriteScratchFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
