/*
 * Parses in one pass over a view and copies names, keys and values into strings, so the sections
 * do not depend on the input's lifetime. Lines that are neither heading nor pair are skipped
 * without an error. Lookups scan a section's lines in order, so Get stops at the first match while
 * All collects each one.
 */
#include "tools/content/SourceText.h"

#include <strings.h>

#include <cstdlib>

namespace {

// Dropping a trailing '\r' lets CRLF text parse like LF text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string SourceSection::Get(std::string_view key, std::string_view fallback) const {
  for (const SourceLine& line : lines) {
    if (SameNoCase(line.key, key)) return line.value;
  }
  return std::string(fallback);
}

// An empty value counts as missing here, though Get returns it as it is; text with no leading
// number gives 0, not the fallback.
float SourceSection::Number(std::string_view key, float fallback) const {
  const std::string value = Get(key);
  return value.empty() ? fallback : std::strtof(value.c_str(), nullptr);
}

std::vector<std::string> SourceSection::All(std::string_view key) const {
  std::vector<std::string> values;
  for (const SourceLine& line : lines) {
    if (SameNoCase(line.key, key)) values.push_back(line.value);
  }
  return values;
}

std::vector<SourceSection> ParseSourceText(std::string_view text) {
  // This nameless section takes pairs that stand before the first heading.
  std::vector<SourceSection> sections(1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    // A line passing both tests has at least two characters, so size() - 2 cannot wrap.
    if (line.front() == '[' && line.back() == ']') {
      sections.push_back(SourceSection{std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    sections.back().lines.push_back(
        SourceLine{std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1)))});
  }
  if (sections.front().lines.empty()) sections.erase(sections.begin());
  return sections;
}

std::vector<std::string> SourceWords(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view word = Trim(text.substr(0, comma));
    if (!word.empty()) words.emplace_back(word);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  return words;
}

std::vector<float> SourceNumbers(std::string_view text, size_t count) {
  std::vector<float> numbers;
  for (const std::string& word : SourceWords(text)) numbers.push_back(std::strtof(word.c_str(), nullptr));
  // Pads or cuts to exactly count, so callers may index below it: "1, 2" with count 4 gives 1, 2,
  // 0, 0.
  numbers.resize(count, 0.0f);
  return numbers;
}
