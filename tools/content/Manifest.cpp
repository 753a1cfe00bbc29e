/*
 * Reads the manifest text into entries and finds the entry that covers a given path. Parsing keeps
 * the entries in file order, and the lookup walks them in that order, folding pattern and path
 * alike before comparing. The first match wins, so an exact name must stand above a wider pattern
 * to be found.
 */
#include "tools/content/Manifest.h"

#include <cctype>


std::vector<ManifestEntry> ParseManifest(std::string_view text) {
  std::vector<ManifestEntry> entries;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t comment = line.find(';');
    // Without a ";" the position is npos and the whole line stays.
    line = line.substr(0, comment);
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
      const size_t start = line.find_first_not_of(" \t\r", at);
      if (start == std::string_view::npos) break;
      const size_t stop = line.find_first_of(" \t\r", start);
      words.emplace_back(line.substr(start, stop - start));
      at = stop == std::string_view::npos ? line.size() : stop;
    }
    if (words.empty()) continue;
    entries.push_back(ManifestEntry{words[0], words.size() > 1 ? words[1] : std::string()});
  }
  return entries;
}

std::string FoldDataPath(std::string_view path) {
  std::string folded;
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char can hold.
  for (char c : path) folded += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

bool DataPathMatches(std::string_view pattern, std::string_view name) {
  const std::string p = FoldDataPath(pattern);
  const std::string n = FoldDataPath(name);
  const size_t star = p.find('*');
  if (star == std::string::npos) return p == n;
  const std::string_view head = std::string_view(p).substr(0, star);
  const std::string_view tail = std::string_view(p).substr(star + 1);
  // The length check keeps head and tail from sharing characters: "ab*ba" must not match "aba".
  return n.size() >= head.size() + tail.size() && n.compare(0, head.size(), head) == 0 &&
         n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
}

const ManifestEntry* FindManifestEntry(const std::vector<ManifestEntry>& manifest, std::string_view path) {
  for (const ManifestEntry& entry : manifest) {
    if (DataPathMatches(entry.path, path)) return &entry;
  }
  return nullptr;
}
