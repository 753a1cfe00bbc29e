#include "game/FirstLayer.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "framework/VirtualKeys.h"
#include "framework/WorldServices.h"

void CFirstLayer::HandleInput(const InputEvent& event) {
  if (event.code != kInputKeyDown || static_cast<uint32_t>(event.x) != vk::kEscape || IsMarkedForDestroy()) return;
  DebugPrintf("CFirstLayer: Esc, leaving\n");
  // The session's message layer would keep the stack alive: the program ends
  // with its last layer, so every layer leaves.
  CGameWorld* world = GetGameWorld();
  if (!world) {
    MarkForDestroy();
    return;
  }
  for (CGameActionLayer* layer : world->GetLayers()) layer->MarkForDestroy();
}

void CFirstLayer::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  (void)lockedSurface;
  RasterizerService* rasterizer = context ? context->GetRasterizer() : nullptr;
  if (rasterizer) rasterizer->Clear(kClearColour, true, true);
}
