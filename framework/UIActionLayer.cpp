/*
 * Passes mouse and key input to a container of UI elements and draws those elements into the
 * locked back buffer. The per-tick update polls the cursor and left button, while mouse events
 * arrive on their own; both paths end in HandleMouse, which decides whether the container sees
 * them. Rendering may clear the frame first, then gives the container a callback that locks the
 * area it asks for. A hidden layer neither reacts nor draws.
 */
#include "framework/UIActionLayer.h"

#include <cmath>
#include <limits>

#include "framework/GameWorld.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kLeftMouseCode = 1;
constexpr uint32_t kGreenMask15 = 0x3E0;
constexpr uint32_t kGreenMask16 = 0x7E0;

// The green mask tells the two high-colour layouts apart: 0x3E0 has five bits set and gives 15,
// 0x7E0 has six and gives 16. Other masks keep the surface's own figure.
uint32_t FrameBitsPerPixel(const CpuSurface& surface) {
  if (surface.greenMask == kGreenMask15) return 15;
  if (surface.greenMask == kGreenMask16) return 16;
  return surface.bitsPerPixel;
}

}  // namespace

int TruncateCoordinate(float value) {
  // NaN has to go first: fmin ignores a NaN operand, so it would come out as the limit. Otherwise
  // 12.9 gives 12, -12.9 gives -12 and 3e9 gives 1000000000, which still fits an int.
  if (std::isnan(value)) return 0;
  constexpr float kLimit = 1.0e9f;
  return static_cast<int>(std::fmax(-kLimit, std::fmin(kLimit, value)));
}

CUIActionLayer::CUIActionLayer() {
  CGameWorld* world = GetGameWorld();
  artSet_ = world ? world->MakeArtSet() : MakeNullArtSet();
  uiManager_ = world ? world->MakeUiContainer() : MakeNullUiContainer();
}

CUIActionLayer::~CUIActionLayer() {
  // Release runs while the container still exists; the members are destroyed after this body, the
  // art set before the container.
  if (artSet_) artSet_->Release();
}

void CUIActionLayer::Update(float dt) {
  if (IsHidden() || IsMarkedForDestroy()) return;
  CGameWorld* world = GetGameWorld();
  InputService* input = world ? world->GetInputManager() : nullptr;
  int x = 0;
  int y = 0;
  bool left = false;
  if (input != nullptr) {
    left = input->IsMouseInputActive(kLeftMouseCode);
    input->GetCursorPos(x, y);
  }
  HandleMouse(x, y, left ? 1 : 0);
  if (uiManager_) uiManager_->Animate(StepToMilliseconds(dt));
}

void CUIActionLayer::HandleMouse(int x, int y, int leftButton) {
  CGameWorld* world = GetGameWorld();
  if (IsHidden() || (world && world->IsPointerOverWindow()) || IsInputCovered() || !uiManager_) return;
  uiManager_->UpdateMouse(x, y, leftButton);
}

void CUIActionLayer::HandleInput(const InputEvent& event) {
  if (IsHidden()) return;
  switch (event.code) {
    case kInputLeftReleased: HandleMouse(TruncateCoordinate(event.x), TruncateCoordinate(event.y), 0); break;
    case kInputLeftPressed: HandleMouse(TruncateCoordinate(event.x), TruncateCoordinate(event.y), 1); break;
    case kInputKeyDown:
      // A key event carries no position: the keyboard sampler puts the virtual key in x and the
      // typed character in y.
      if (uiManager_) uiManager_->HandleKey(TruncateCoordinate(event.x), TruncateCoordinate(event.y));
      break;
    default: break;
  }
}

void CUIActionLayer::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (IsHidden()) return;
  RasterizerService* rasterizer = context ? context->GetRasterizer() : nullptr;
  if (rasterizer == nullptr) return;
  if (clearFrame_) ClearFrame(*rasterizer, lockedSurface);
  // A layer without elements takes no lock: reading the frame back costs far
  // more than the layer's drawing.
  if (uiManager_ && !uiManager_->IsEmpty()) DrawElements(*rasterizer, lockedSurface);
}

void CUIActionLayer::ClearFrame(RasterizerService& rasterizer, CpuSurface*& lockedSurface) {
  const CpuSurface* record = rasterizer.GetBackBufferRecord();
  if (record != nullptr && record->bits != nullptr) {
    // The caller's pointer is cleared along with the unlock, so DrawElements takes a new lock
    // instead of reusing a surface that is no longer locked.
    lockedSurface = nullptr;
    rasterizer.UnlockBackBuffer();
  }
  rasterizer.Clear(kOpaqueBlack, true, true);
}

void CUIActionLayer::DrawElements(RasterizerService& rasterizer, CpuSurface*& lockedSurface) {
  // After a 3D pass a lock reads the frame back, so each area the elements
  // draw in is locked on its own, and the frame between them is not read.
  CpuSurface frame;
  const uint32_t width = rasterizer.GetScreenWidth(), height = rasterizer.GetScreenHeight();
  uiManager_->DrawByArea(width, height, [&](FrameRows rows) -> const CpuSurface* {
    lockedSurface = rasterizer.LockRowsFor(lockedSurface, rows);
    if (lockedSurface == nullptr || lockedSurface->bits == nullptr) return nullptr;
    frame = *lockedSurface;
    // The depth is corrected in the local copy, which leaves the rasterizer's record alone and
    // outlives the callback, so the returned pointer stays valid until the next area overwrites
    // it.
    frame.bitsPerPixel = FrameBitsPerPixel(*lockedSurface);
    if (artSet_) artSet_->ReloadIfDeviceReset();
    return &frame;
  });
}
