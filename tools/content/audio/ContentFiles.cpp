/*
 * Lists source files in a fixed order and cuts their text into words, so callers can count lines
 * as they loop.
 */
#include "tools/content/audio/ContentFiles.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "framework/ByteReader.h"

namespace fs = std::filesystem;

std::vector<fs::path> ListSources(const fs::path& folder, const std::string& suffix) {
  std::vector<fs::path> files;
  std::error_code error;
  // A folder that cannot be opened yields an empty list, not an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.size() > suffix.size() && name.ends_with(suffix)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::vector<std::string>> SplitSourceLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  ByteReader reader(text.data(), text.size());
  while (!reader.AtEnd()) {
    std::string line;
    while (!reader.AtEnd()) {
      const char c = static_cast<char>(reader.U8());
      if (c == '\n') break;
      line.push_back(c);
    }
    std::istringstream stream(line);
    std::vector<std::string> words;
    // "tone 440 # hum" gives {"tone", "440"}; a carriage return counts as a blank and vanishes.
    for (std::string word; stream >> word && word[0] != '#';) words.push_back(word);
    lines.push_back(std::move(words));
  }
  return lines;
}
