/*
 * Adapts the engine's world to the cruise game and draws the tooltip over the cursor. The tooltip
 * is a global string that is emptied at the start of each tick, may be filled during it, and is
 * read when the cursor is drawn, so a tick has to come before the drawing that shows its text.
 */
#include "ship/BoatGameWorld.h"

#include <algorithm>
#include <string>

#include "framework/GameObjectFactory.h"
#include "framework/InputMan.h"
#include "ship/BoatLevel.h"
#include "sound/SoundMan.h"
#include "ui/Font.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIElement.h"
#include "ui/UIResourceCache.h"
#include "ui/image/DibImage.h"

CBoatGameWorld::CBoatGameWorld(void* window, void* instance, CSettings* settings, WorldServiceFactories services)
    : CGameWorld(window, instance, settings, std::move(services)) {
  // The cast yields null for a missing sound manager or one of another class, and the Doppler
  // setting is then skipped.
  if (auto* sounds = dynamic_cast<CSoundMan*>(GetSoundManager())) sounds->SetDopplerFactor(0.0f, false);
}

std::unique_ptr<CGameObject> CBoatGameWorld::CreateObject(uint32_t typeId) {
  if (typeId != kObjectTypeLevel) return CGameWorld::CreateObject(typeId);
  std::unique_ptr<CGameObject> level = std::make_unique<CBoatLevel>();
  return level;
}

bool CBoatGameWorld::Tick(float dt) {
  // Must come before the engine's tick: clearing afterwards would wipe the text before DrawCursor
  // could read it.
  GlobalTooltipText().clear();
  return CGameWorld::Tick(dt);
}

void CBoatGameWorld::UpdateSound(float dt) {
  SoundService* sounds = GetSoundManager();
  if (sounds == nullptr) return;
  LevelService* level = GetCurrentLevel();
  // Without a level the sounds are still updated, with a null camera.
  sounds->Update(dt, level != nullptr ? level->GetCurrentCamera() : nullptr, GetWorldTime());
}

// A cursor at (100, 100) with text 60 wide gives left 70 and top 86, then right 1070 and bottom
// 116. The box is far wider than the text so that the text is not held to its measured width.
TooltipPlacement PlaceTooltip(int cursorX, int cursorY, int textWidth) {
  const int left = std::max(0, cursorX - textWidth / 2);
  const int top = std::max(0, cursorY - 12) - 2;
  return {left, top, left + 1000, top + 30};
}

void CBoatGameWorld::DrawCursor(RenderContextService* context, CpuSurface*& lockedSurface) {
  // Drawn first so that the tooltip lies on top. The early return below leaves the surface pointer
  // as this call set it.
  CGameWorld::DrawCursor(context, lockedSurface);
  const std::string& text = GlobalTooltipText();
  RasterizerService* rasterizer = GetRasterizer();
  CUIResourceCache* fonts = GetUIResourceCache();
  auto* input = dynamic_cast<CInputMan*>(GetInputManager());
  if (text.empty() || rasterizer == nullptr || fonts == nullptr || input == nullptr) return;
  CFont* font = fonts->GetFont(kTooltipFontFace, 14, 0xFFFF00u, true, false, true, 1, 1, 0, 2);
  if (font == nullptr) return;
  float x = 0.0f, y = 0.0f;
  input->GetCursor(x, y);
  const TooltipPlacement place =
      PlaceTooltip(static_cast<int>(x), static_cast<int>(y), font->GetTextWidth(text.c_str(), -1, false));
  // After a 3D pass a lock reads the frame back: only the tooltip's box.
  const FrameRows rows = RowsOfRect(TextBoxRect(place.left, place.top, place.right, place.bottom, 0, 0));
  lockedSurface = rasterizer->LockRowsFor(lockedSurface, rows);
  if (lockedSurface != nullptr && lockedSurface->bits != nullptr) {
    DibSurfaceDesc desc;
    // The description points straight at the locked pixels, so the text is drawn in place and must
    // be finished before the unlock.
    desc.pixels = lockedSurface->bits;
    desc.width = static_cast<int32_t>(lockedSurface->width);
    desc.height = static_cast<int32_t>(lockedSurface->height);
    desc.pitch = static_cast<int32_t>(lockedSurface->pitch);
    desc.bitsPerPixel = static_cast<int32_t>(lockedSurface->bitsPerPixel);
    font->DrawText(&desc, text.c_str(), place.left, place.top, place.right, place.bottom, -1);
  }
  rasterizer->UnlockBackBuffer();
  // Tells the caller that no lock is held any more.
  lockedSurface = nullptr;
}
