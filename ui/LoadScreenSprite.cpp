/*
 * Loads an art set for the level's loading screen, centres a random sprite from it and returns a
 * function that later switches that sprite's frame. Failure at any step gives an empty function,
 * as null is passed on from step to step.
 */
#include "ui/LoadScreenSprite.h"

#include "framework/UIActionLayer.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr int32_t kLevelLoadScreenElementId = 1;

LoadScreenFrame MakeLevelLoadScreen(CUIActionLayer& layer, const char* path, uint32_t width, uint32_t height) {
  CArtSet* art = GetLayerArtSet(layer);
  CUIManager* manager = GetLayerUIManager(layer);
  if (art == nullptr || manager == nullptr || art->Load(path) == 0) return nullptr;
  return SpriteFrameSetter(
      AddCentredSprite(*manager, art->CreateRandomSprite(), kLevelLoadScreenElementId, width, height));
}

}  // namespace

CUISprite* AddCentredSprite(CUIManager& manager, CArtSprite* sprite, int32_t id, uint32_t width, uint32_t height) {
  if (sprite == nullptr) return nullptr;
  // Chosen before measuring, so that the position comes from frame 0's size: 640 x 480 on an 800 x
  // 600 screen lands at (80, 60).
  sprite->SetFrame(0);
  // Unsigned, as the screen's size is: a picture wider than the screen wraps.
  const int x = static_cast<int>((width - static_cast<uint32_t>(sprite->GetFrameWidth())) / 2);
  const int y = static_cast<int>((height - static_cast<uint32_t>(sprite->GetFrameHeight())) / 2);
  auto* element = new CUISprite(id, sprite, x, y, false);
  manager.AddElement(element);
  return element;
}

LoadScreenFrame SpriteFrameSetter(CUISprite* element) {
  if (element == nullptr) return nullptr;
  // The bare pointer is captured, so the element must outlive the returned function.
  return [element](int frame) { element->GetSprite()->SetFrame(frame); };
}

void InstallLevelLoadScreenArt() { InstallLoadScreenArtMaker(MakeLevelLoadScreen); }
