#pragma once
// The world's texture fonts: one per face (ignoring case), charset, weight and
// slant, built or loaded when first asked for and kept until the world ends.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/WorldServices.h"
#include "ui/text3d/TextureFont.h"

inline constexpr uint32_t kDefaultTextureFontCharset = 1;

struct TextureFontEntry {
  std::string face;
  uint32_t charset = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  CTextureFont* font = nullptr;  // owned
};

class CTextureFontRegistry : public FontRegistryService {
 public:
  CTextureFontRegistry() = default;
  ~CTextureFontRegistry() override;
  CTextureFontRegistry(const CTextureFontRegistry&) = delete;
  CTextureFontRegistry& operator=(const CTextureFontRegistry&) = delete;

  CTextureFont* GetFont(const char* face, bool bold, bool italic);
  CTextureFont* CreateFont(uint32_t charset, const char* face, bool bold, bool italic);
  // The entry's index, or -1.
  int32_t FindFont(uint32_t charset, const char* face, bool bold, bool italic) const;
  // Creates every font's device texture again (after a level load released them).
  void RebuildAll() override;
  size_t GetFontCount() const { return entries_.size(); }

 private:
  uint32_t charset_ = kDefaultTextureFontCharset;
  std::vector<TextureFontEntry> entries_;
};

// Makes the world create a CTextureFontRegistry as its font registry.
void InstallTextureFontRegistry(WorldServiceFactories& factories);
// The current world's registry; null without a world or with another service.
CTextureFontRegistry* GetTextureFontRegistry();
