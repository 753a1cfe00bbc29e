/*
 * Gives the 2D windows their shared start and end: art is loaded into the layer's own set, sprites
 * are made from it by entry name, and the elements go before the set does. Each helper copes with
 * a missing manager, art set or registry.
 */
#include "screens/ingame/ArtSetLayer.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "ui/UIContainerAdapter.h"

int32_t InterfaceSoundId(const char* path) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (path == nullptr || registry == nullptr || !DataFileExists(path)) return 0;
  const ResourceHandle id = registry->GetIndex(path);
  // An index of 0 or below becomes 0, the value the buttons take for no sound.
  return id > 0 ? id : 0;
}

CArtSetLayer::~CArtSetLayer() {
  // This body runs before the base class is destroyed, while the elements' sprites still exist.
  if (CUIManager* manager = Elements()) manager->DeleteAll();
}

void CArtSetLayer::LoadArt(const char* path) {
  CArtSet* art = GetLayerArtSet(*this);
  if (art != nullptr && art->LoadMapped(path) == 0) DebugPrintf("Interface: cannot read %s\n", path);
  SetClearFrame(false);
}

CArtSprite* CArtSetLayer::Sprite(const char* entry) {
  CArtSet* art = GetLayerArtSet(*this);
  return art != nullptr ? art->CreateSprite(entry) : nullptr;
}

CUIManager* CArtSetLayer::Elements() { return GetLayerUIManager(*this); }
