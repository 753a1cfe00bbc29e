// Sprite list format (textures.txt), one picture a line (a word beginning
// with "#" starts a comment):
//
//   texture PATH SIZE SHAPE RED GREEN BLUE
//
// PATH lies below the data folder and ends in .tga; SIZE is the width and
// height in pixels (4..256); SHAPE is glow, puff, drop, flake or spark; the
// colour's channels are 0..255 (the shape is the alpha).
#include "tools/content/audio/EffectContent.h"

#include <cerrno>
#include <cstdlib>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "tools/content/audio/ContentFiles.h"
#include "tools/content/audio/SpriteTexture.h"

namespace {

constexpr const char* kDefinitionFolder = "textures/particles/";
constexpr const char* kContactTable = "particles/contacteffects/contacteffects.ini";

bool ParseInteger(const std::string& word, int low, int high, int& value) {
  if (word.empty() || word.size() > 6) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool ParseSprite(const std::vector<std::string>& words, SpriteRecipe& out) {
  if (words.size() != 7 || words[0] != "texture" || !words[1].ends_with(".tga") ||
      !platform::IsConfinedPath(words[1])) {
    return false;
  }
  out.path = words[1];
  int channels[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!ParseInteger(words[4 + i], 0, 255, channels[i])) return false;
  }
  out.red = static_cast<uint8_t>(channels[0]);
  out.green = static_cast<uint8_t>(channels[1]);
  out.blue = static_cast<uint8_t>(channels[2]);
  return ParseInteger(words[2], kMinSpriteSize, kMaxSpriteSize, out.size) && ParseSpriteShape(words[3], out.shape);
}

bool WriteSprites(const std::filesystem::path& list, ContentOutput& output) {
  std::string text;
  if (!ReadSourceText(list, text)) return false;
  int line = 0;
  for (const std::vector<std::string>& words : SplitSourceLines(text)) {
    ++line;
    if (words.empty()) continue;
    SpriteRecipe recipe;
    if (!ParseSprite(words, recipe)) {
      DebugPrintf("EffectContent: %s line %d: expected \"texture PATH SIZE SHAPE RED GREEN BLUE\"\n",
                  list.string().c_str(), line);
      return false;
    }
    if (!output.Bytes(recipe.path, WriteSpriteTga(recipe))) return false;
  }
  return true;
}

}  // namespace

bool WriteEffectContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written) {
  const std::filesystem::path sources = sourceRoot / "particles";
  ContentOutput output(dataRoot, written);
  if (!WriteSprites(sources / "textures.txt", output)) return false;
  const std::vector<std::filesystem::path> definitions = ListSources(sources, ".psys");
  if (definitions.empty()) {
    DebugPrintf("EffectContent: no particle definitions in '%s'\n", sources.string().c_str());
    return false;
  }
  for (const std::filesystem::path& definition : definitions) {
    if (!output.Copy(definition, kDefinitionFolder + definition.filename().string())) return false;
  }
  return output.Copy(sources / "contacteffects.ini", kContactTable);
}
