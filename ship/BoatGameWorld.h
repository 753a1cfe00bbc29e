#pragma once
// The cruise game's world: the engine world that makes cruise levels, hears
// through the level's current camera and never Doppler-shifts a sound.
#include <cstdint>
#include <memory>

#include "framework/GameWorld.h"

inline constexpr const char* kTooltipFontFace = "Type No. 12";

// Where the tooltip text goes: centred over the cursor, a little above it,
// never off the left or top edge.
struct TooltipPlacement {
  int left, top, right, bottom;
};
TooltipPlacement PlaceTooltip(int cursorX, int cursorY, int textWidth);

class CBoatGameWorld : public CGameWorld {
 public:
  CBoatGameWorld(void* window, void* instance, CSettings* settings, WorldServiceFactories services = {});

  // Type 2 is the cruise level; every other type is the engine's.
  std::unique_ptr<CGameObject> CreateObject(uint32_t typeId) override;
  void UpdateSound(float dt) override;
  // Each tick starts with no tooltip: only an element under the mouse this
  // tick brings one back, so a tip never outlives the hover that raised it.
  bool Tick(float dt) override;
  // The engine's cursor, then the user interface's tooltip text beside it.
  void DrawCursor(RenderContextService* context, CpuSurface*& lockedSurface) override;
};
