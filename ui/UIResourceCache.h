#pragma once
// The world's cache of interface resources: TrueType fonts made once per
// distinct parameter set and shared, and art sets by name. While it exists the
// font files under data/fonts are known to the (private) face registry, so
// faces shipped with the game can be named, and so are the face names that
// data/fonts/fontmap.ini ([FontMap] face=family) lets those files stand for.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/WorldServices.h"
#include "ui/TrueTypeFont.h"
#include "ui/image/ArtSet.h"

struct FontCacheEntry {
  std::string face;
  int height = 0;
  uint32_t colour = 0;
  uint32_t charset = 0;
  bool bold = false;
  bool italic = false;
  bool shadow = false;
  int shadowX = 0;
  int shadowY = 0;
  uint32_t shadowColour = 0;
  int scaleShift = 0;
  std::unique_ptr<CTrueTypeFont> font;
};

struct ArtSetCacheEntry {
  std::string name;
  std::unique_ptr<CArtSet> artSet;
};

class CUIResourceCache : public UiResourceCacheService {
 public:
  CUIResourceCache();
  ~CUIResourceCache() override;
  CUIResourceCache(const CUIResourceCache&) = delete;
  CUIResourceCache& operator=(const CUIResourceCache&) = delete;

  // The cached font for these arguments, made on first use; never null (a
  // font without a face draws nothing).
  CFont* GetFont(const char* face, int height, uint32_t colour, bool bold, bool italic, bool shadow, int shadowX,
                 int shadowY, uint32_t shadowColour, int scaleShift);
  CTrueTypeFont* CreateFont(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic,
                            bool shadow, int shadowX, int shadowY, uint32_t shadowColour, int scaleShift);
  // The first entry with the face (ignoring case) and equal parameters; the
  // shadow's colour and offsets count only when shadow is set. -1 when none.
  int FindFont(uint32_t charset, const char* face, int height, uint32_t colour, bool bold, bool italic, bool shadow,
               int shadowX, int shadowY, uint32_t shadowColour, int scaleShift) const;

  size_t GetFontCount() const { return fonts_.size(); }
  const std::vector<std::string>& GetRegisteredFiles() const { return registered_; }

  void RegisterFontFiles();
  void UnregisterFontFiles();

 private:
  void RegisterFontMap();

  uint32_t charset_ = 1;
  std::vector<FontCacheEntry> fonts_;
  std::vector<ArtSetCacheEntry> artSets_;
  std::vector<std::string> registered_;  // resolved paths the registry accepted
  std::vector<std::pair<std::string, std::string>> aliases_;  // face, family
};
