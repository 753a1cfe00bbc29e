/*
 * Hands out shared texture fonts, so that asking twice for the same face, charset and style yields
 * the same object. GetFont adds the registry's own charset and goes through CreateFont, which
 * builds a font only when FindFont has no match. The entries own the fonts, so returned pointers
 * die with the registry.
 */
#include "ui/text3d/TextureFontRegistry.h"

#include <strings.h>

#include "framework/GameWorld.h"

CTextureFontRegistry::~CTextureFontRegistry() {
  for (TextureFontEntry& entry : entries_) delete entry.font;
  entries_.clear();
}

CTextureFont* CTextureFontRegistry::GetFont(const char* face, bool bold, bool italic) {
  return CreateFont(charset_, face, bold, italic);
}

CTextureFont* CTextureFontRegistry::CreateFont(uint32_t charset, const char* face, bool bold, bool italic) {
  const int32_t found = FindFont(charset, face, bold, italic);
  if (found >= 0) return entries_[static_cast<size_t>(found)].font;
  auto* font = new CTextureFont;
  font->Build(charset, face, bold, italic);
  // The entry is stored whatever Build achieved, so later requests get this same object without
  // another build. A null face is stored as "", the form FindFont searches for.
  entries_.push_back({face != nullptr ? face : "", charset, static_cast<uint8_t>(bold), static_cast<uint8_t>(italic),
                      font});
  return font;
}

int32_t CTextureFontRegistry::FindFont(uint32_t charset, const char* face, bool bold, bool italic) const {
  const char* name = face != nullptr ? face : "";
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TextureFontEntry& entry = entries_[i];
    if (strcasecmp(entry.face.c_str(), name) == 0 && entry.charset == charset && (entry.bold != 0) == bold &&
        (entry.italic != 0) == italic) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

void CTextureFontRegistry::RebuildAll() {
  for (TextureFontEntry& entry : entries_) entry.font->RebuildTexture();
}

void InstallTextureFontRegistry(WorldServiceFactories& factories) {
  factories.makeFontRegistry = [] { return std::unique_ptr<FontRegistryService>(std::make_unique<CTextureFontRegistry>()); };
}

CTextureFontRegistry* GetTextureFontRegistry() {
  CGameWorld* world = GetGameWorld();
  // The cast also gives null when the world has no registry.
  return world != nullptr ? dynamic_cast<CTextureFontRegistry*>(world->GetFontRegistry()) : nullptr;
}
