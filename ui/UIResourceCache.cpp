/*
 * Hands out shared fonts and keeps the game's font files and face aliases registered for as long
 * as it lives. GetFont goes through CreateFont, which asks FindFont first and builds a font on a
 * miss. Entries are not evicted, so a returned pointer stays good until the cache is destroyed,
 * and callers must not delete it.
 */
#include "ui/UIResourceCache.h"

#include <strings.h>

#include <cstring>

#include "framework/ResourceRegistry.h"
#include "platform/FontFace.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kFontFolder = "data\\fonts";
// Which registered family draws each face name the data uses.
constexpr const char* kFontMap = "data\\fonts\\fontmap.ini";
constexpr const char* kFontMapSection = "FontMap";
constexpr uint32_t kFontMapBytes = 4096;

std::vector<std::string> CollectFontFiles(const char* pattern) {
  std::vector<std::string> files;
  CollectFilesSorted(platform::ResolvePath(kFontFolder).c_str(), pattern, files, true);
  return files;
}

}  // namespace

CUIResourceCache::CUIResourceCache() { RegisterFontFiles(); }

CUIResourceCache::~CUIResourceCache() {
  // The fonts go before the files are unregistered, so no cached font is still alive when its face
  // is withdrawn.
  fonts_.clear();
  for (ArtSetCacheEntry& entry : artSets_) {
    if (entry.artSet) entry.artSet->Release();
  }
  artSets_.clear();
  UnregisterFontFiles();
}

CFont* CUIResourceCache::GetFont(const char* face, int height, uint32_t colour, bool bold, bool italic, bool shadow,
                                 int shadowX, int shadowY, uint32_t shadowColour, int scaleShift) {
  return CreateFont(charset_, face, height, colour, bold, italic, shadow, shadowX, shadowY, shadowColour, scaleShift);
}

CTrueTypeFont* CUIResourceCache::CreateFont(uint32_t charset, const char* face, int height, uint32_t colour, bool bold,
                                            bool italic, bool shadow, int shadowX, int shadowY, uint32_t shadowColour,
                                            int scaleShift) {
  if (face == nullptr) face = "";
  const int found =
      FindFont(charset, face, height, colour, bold, italic, shadow, shadowX, shadowY, shadowColour, scaleShift);
  if (found >= 0) return fonts_[found].font.get();
  auto font = std::make_unique<CTrueTypeFont>(charset, face, height, colour, bold, italic, shadow, shadowX, shadowY,
                                              shadowColour, scaleShift);
  // The pointer is taken before the move, which leaves the local owner null. The font itself sits
  // on the heap, so growth of fonts_ moves the owners and not the fonts handed out earlier.
  CTrueTypeFont* result = font.get();
  fonts_.push_back(FontCacheEntry{face, height, colour, charset, bold, italic, shadow, shadowX, shadowY, shadowColour,
                                  scaleShift, std::move(font)});
  return result;
}

int CUIResourceCache::FindFont(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic,
                               bool shadow, int shadowX, int shadowY, uint32_t shadowColour, int scaleShift) const {
  if (face == nullptr) face = "";
  for (size_t i = 0; i < fonts_.size(); ++i) {
    const FontCacheEntry& e = fonts_[i];
    if (strcasecmp(e.face.c_str(), face) != 0 || e.height != height || e.charset != charset || e.colour != colour ||
        e.bold != bold || e.italic != italic || e.shadow != shadow || e.scaleShift != scaleShift) {
      continue;
    }
    // Without a shadow, two requests that differ only in shadow colour or offsets share one font.
    if (shadow && (e.shadowColour != shadowColour || e.shadowX != shadowX || e.shadowY != shadowY)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

void CUIResourceCache::RegisterFontFiles() {
  std::vector<std::string> files = CollectFontFiles("*.ttf");
  const std::vector<std::string> resources = CollectFontFiles("*.fot");
  files.insert(files.end(), resources.begin(), resources.end());
  for (const std::string& file : files) {
    // Accepted files are remembered and refused ones are not, so unregistering undoes exactly what
    // was done here.
    if (platform::RegisterFontFile(file)) registered_.push_back(file);
  }
  RegisterFontMap();
}

void CUIResourceCache::RegisterFontMap() {
  const std::string map = platform::ResolvePath(kFontMap);
  std::vector<char> faces(kFontMapBytes);
  // A null key asks for the names of the section's keys, packed one after another: keys Title and
  // Body arrive as Title, NUL, Body, NUL, NUL. The loop steps over each name and its NUL and stops
  // at the empty one.
  platform::GetPrivateProfileString(kFontMapSection, nullptr, "", faces.data(), kFontMapBytes, map.c_str());
  for (const char* face = faces.data(); *face != '\0'; face += std::strlen(face) + 1) {
    char family[64] = {};
    platform::GetPrivateProfileString(kFontMapSection, face, "", family, sizeof(family), map.c_str());
    // A face with no family after the equals sign gets no alias.
    if (family[0] == '\0') continue;
    platform::RegisterFontAlias(face, family);
    aliases_.emplace_back(face, family);
  }
}

// Both lists are emptied, so a second call, such as the destructor's after an explicit one, has
// nothing left to undo.
void CUIResourceCache::UnregisterFontFiles() {
  for (const std::string& file : registered_) platform::UnregisterFontFile(file);
  registered_.clear();
  for (const auto& [face, family] : aliases_) platform::UnregisterFontAlias(face, family);
  aliases_.clear();
}
