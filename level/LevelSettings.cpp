/*
 * Turns settings text and detail values into paths, word lists, a fog block name and small tables.
 * The functions keep no state, and a missing setting or block comes back as an empty or null
 * result that the caller has to test.
 */
#include "level/LevelSettings.h"

#include <cstring>

#include "framework/KeyValueReader.h"
#include "framework/Settings.h"
#include "framework/TextTokenizer.h"

std::optional<std::string> RawAuxiliaryFolder(const char* text) {
  const char* value = GetString(text, "AuxillaryFolder");
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string LevelDataFolder(const char* text) {
  std::optional<std::string> folder = RawAuxiliaryFolder(text);
  if (!folder) return {};
  // The empty test must come first, because back() on an empty string is undefined.
  if (folder->empty() || (folder->back() != '/' && folder->back() != '\\')) folder->push_back('/');
  return *folder;
}

std::optional<std::string> CompanionFilePath(const std::string& levelFile, const char* suffix) {
  // "castle.lvl" has ten characters, so the first six are kept and "_triggers.bin" makes
  // "castle_triggers.bin".
  if (levelFile.size() <= 4) return std::nullopt;
  return levelFile.substr(0, levelFile.size() - 4) + suffix;
}

std::optional<std::string> TriggerFilePath(const std::string& levelFile) {
  return CompanionFilePath(levelFile, "_triggers.bin");
}

// Runs of delimiters count as one, so "a, b" gives two words and no empty one between them.
std::vector<std::string> SplitBlockWords(const char* text, const char* key) {
  std::vector<std::string> words;
  std::string block;
  if (text == nullptr || !GetBlock(text, key, block, 0)) return words;
  const char* delimiters = "\t\r\n ,";
  size_t at = 0;
  while (at < block.size()) {
    const size_t begin = block.find_first_not_of(delimiters, at);
    if (begin == std::string::npos) break;
    size_t end = block.find_first_of(delimiters, begin);
    if (end == std::string::npos) end = block.size();
    words.push_back(block.substr(begin, end - begin));
    at = end;
  }
  return words;
}

// A missing block falls through to the next: detail 0 tries all three, 0.5 starts at "medfog", 1
// looks only for "fog". The result is a literal, so it outlives the local block text.
const char* SelectFogBlock(const char* text, float fogDetail) {
  std::string block;
  const auto has = [&](const char* key) {
    block.clear();
    return GetBlock(text, key, block, 0);
  };
  if (fogDetail == 0.0f && has("lowfog")) return "lowfog";
  if (fogDetail <= 0.5f && has("medfog")) return "medfog";
  if (has("fog")) return "fog";
  return nullptr;
}

std::vector<float> TextureCacheRatios(float textureDetail) {
  std::vector<float> ratios = {0, 0, 110, 120, 140, 130, 110, 100};
  // The comparisons are exact: a detail of 0.75 takes the last branch, just as 0 does.
  if (textureDetail == 1.0f) {
    ratios.insert(ratios.end(), {100, 30, 8});
  } else if (textureDetail == 0.5f) {
    ratios.insert(ratios.end(), {100, 50});
  } else {
    ratios.insert(ratios.end(), {50, 20});
  }
  return ratios;
}

std::array<uint32_t, kShadowLayerCount> ShadowCasterCounts(float shadowDetail) {
  std::array<uint32_t, kShadowLayerCount> counts{};
  // Only exactly 1 fills layers 7 and 8; 0.75 gives layer 6 two casters, and below 0.5 all counts
  // stay zero.
  if (shadowDetail == 1.0f) {
    counts[7] = counts[8] = 8;
  } else if (shadowDetail >= 0.5f) {
    counts[6] = 2;
  }
  return counts;
}

// The engine settings keep the level's two detail choices in the display
// record's fourth and fifth detail values, which the detail presets set together.
float FogDetail(const CSettings& settings) { return settings.Display().detailValue4; }
float ShadowDetail(const CSettings& settings) { return settings.Display().detailValue5; }
