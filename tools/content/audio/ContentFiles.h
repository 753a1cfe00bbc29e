#pragma once
// File steps shared by the content writers: every file lands below the data
// folder, and its path relative to that folder is noted for the caller.
#include <filesystem>
#include <string>
#include <vector>

#include "framework/FileUtils.h"

class ContentOutput {
 public:
  ContentOutput(const std::filesystem::path& dataRoot, std::vector<std::string>& written)
      : dataRoot_(dataRoot), written_(written) {}

  // Writes the bytes to dataRoot/relative (creating its folders); false, with
  // a line on the debug output, when that fails.
  bool Write(const std::string& relative, const std::vector<uint8_t>& bytes);
  bool WriteText(const std::string& relative, const std::string& text);
  // Copies a file byte for byte.
  bool Copy(const std::filesystem::path& from, const std::string& relative);

 private:
  std::filesystem::path dataRoot_;
  std::vector<std::string>& written_;
};

// A whole text file (without the loader's final NUL); false when it cannot be
// read, with a line on the debug output.
bool ReadSourceText(const std::filesystem::path& path, std::string& out);

// The files of a folder whose names end with the suffix, sorted by name.
std::vector<std::filesystem::path> ListSources(const std::filesystem::path& folder, const std::string& suffix);

// The text's lines split into blank-separated words; a word that begins with
// "#" starts a comment (so note names such as F#4 stay words);
// empty lines stay (as empty word lists) so that line numbers hold.
std::vector<std::vector<std::string>> SplitSourceLines(const std::string& text);
