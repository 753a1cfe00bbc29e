#pragma once
// The generator's text sources: "[section]" headings and "key = value" lines,
// ';' comments. Unlike the game's INI reading, order is kept and a key may
// repeat (one line per box, per node, per key frame), so a source reads top
// to bottom like the asset it describes.
#include <string>
#include <string_view>
#include <vector>

struct SourceLine {
  std::string key;
  std::string value;
};

struct SourceSection {
  std::string name;
  std::vector<SourceLine> lines;

  // The first value of the key (case ignored), or the fallback.
  std::string Get(std::string_view key, std::string_view fallback = {}) const;
  float Number(std::string_view key, float fallback = 0.0f) const;
  // Every value of a repeated key, in order.
  std::vector<std::string> All(std::string_view key) const;
};

std::vector<SourceSection> ParseSourceText(std::string_view text);
// A comma-separated list of numbers ("1, 2.5, -3"); missing ones are 0.
std::vector<float> SourceNumbers(std::string_view text, size_t count);
// A comma-separated list of words, blanks trimmed.
std::vector<std::string> SourceWords(std::string_view text);
