/*
 * Runs a window that is dragged with the left button and drawn from a backdrop, a frame manager
 * and the layer's own content container. Update looks for the start of a drag, claims the pointer
 * and carries out a requested raise; HandleMouse then moves the window by the distance between two
 * mouse positions. The window rectangle is in screen coordinates, while the drag and caption
 * rectangles are relative to its top-left corner. Render locks just the rows its parts can cover
 * and draws them from back to front.
 */
#include "ui/UIDragableElement.h"

#include <algorithm>
#include <climits>

#include "framework/GameWorld.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UILabel.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr uint32_t kLeftMouseCode = 1;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

bool ReadCursor(int& x, int& y) {
  CGameWorld* world = GetGameWorld();
  InputService* input = world ? world->GetInputManager() : nullptr;
  // Set before the test, so the caller gets 0, 0 rather than stale values when there is no input
  // service.
  x = 0;
  y = 0;
  if (input == nullptr) return false;
  input->GetCursorPos(x, y);
  return true;
}

bool IsLeftButtonDown() {
  CGameWorld* world = GetGameWorld();
  InputService* input = world ? world->GetInputManager() : nullptr;
  return input != nullptr && input->IsMouseInputActive(kLeftMouseCode);
}

bool IsMouseTaken() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr && world->IsPointerOverWindow();
}

// The frame as the image library describes it; false for a frame it cannot address.
bool DescribeFrame(const CpuSurface& frame, DibSurfaceDesc& out) {
  if (frame.bits == nullptr || frame.width > INT_MAX || frame.height > INT_MAX || frame.pitch > INT_MAX) return false;
  out.pixels = frame.bits;
  out.width = static_cast<int32_t>(frame.width);
  out.height = static_cast<int32_t>(frame.height);
  out.pitch = static_cast<int32_t>(frame.pitch);
  out.bitsPerPixel = static_cast<int32_t>(frame.bitsPerPixel);
  return true;
}

uint32_t FrameBitsPerPixel(const CpuSurface& surface) {
  // The green mask tells the two layouts apart: 0x3E0 has five bits (5-5-5, 15 bits) and 0x7E0 has
  // six (5-6-5, 16 bits). Other masks keep the stated depth.
  if (surface.greenMask == 0x3E0) return 15;
  if (surface.greenMask == 0x7E0) return 16;
  return surface.bitsPerPixel;
}

}  // namespace

CUIDragableElement::CUIDragableElement() : frameManager_(new CUIManager) {}

CUIDragableElement::~CUIDragableElement() {
  delete frameManager_;
  frameManager_ = nullptr;
}

void CUIDragableElement::OnAdded(bool addedNew) {
  (void)addedNew;
  Show();
  // A window added again must not go on with a drag from its earlier time on the stack.
  dragging_ = false;
  ReadCursor(lastMouseX_, lastMouseY_);
  OnActivate();
}

void CUIDragableElement::Update(float dt) {
  if (IsHidden() || IsMarkedForDestroy()) return;
  CUIActionLayer::Update(dt);
  // Must come before SetPointerOverWindow below: a drag starts only while the pointer is
  // unclaimed, and the window's own claim would block it.
  StartDragIfPressed();
  frameManager_->Animate(static_cast<int>(std::min<uint32_t>(StepToMilliseconds(dt), INT_MAX)));
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  if (IsMouseOver()) world->SetPointerOverWindow();
  // BringToFront only sets this flag; the layer is raised here. Without a world the request stays
  // pending.
  if (frontRequested_) {
    world->BringLayerIntoFocus();
    frontRequested_ = false;
  }
}

void CUIDragableElement::StartDragIfPressed() {
  int x = 0;
  int y = 0;
  if (!ReadCursor(x, y)) return;
  // With the window at 100, 50 and a drag rectangle of 0, 0, 200, 20, a cursor at 150, 60 tests as
  // 50, 10 and hits. The second test shuts out parts of the drag rectangle that reach beyond the
  // window.
  if (!dragRect_.Contains(x - windowRect_.left, y - windowRect_.top) || !windowRect_.Contains(x, y)) return;
  if (!IsLeftButtonDown() || IsMouseTaken() || dragging_) return;
  lastMouseX_ = x;
  lastMouseY_ = y;
  dragging_ = true;
  BringToFront();
}

void CUIDragableElement::HandleMouse(int x, int y, int leftButton) {
  if (IsHidden() || IsMouseTaken() || IsInputCovered()) return;
  // Taken before the window moves, so both managers get the position relative to where the window
  // stood at the start of this call.
  const int rx = x - windowRect_.left;
  const int ry = y - windowRect_.top;
  const bool down = leftButton != 0;
  frameManager_->UpdateMouse(rx, ry, down);
  if (dragging_) {
    // From 150, 60 to 155, 58 the window moves by 5, -2. On release the && skips the move, so the
    // window stays where the last held position put it.
    dragging_ = down && OffsetWindow(x - lastMouseX_, y - lastMouseY_);
    lastMouseX_ = x;
    lastMouseY_ = y;
  }
  if (UiContainer* content = GetUIManager()) content->UpdateMouse(rx, ry, leftButton);
}

void CUIDragableElement::HandleInput(const InputEvent& event) {
  if (IsHidden() || event.code != kInputKeyDown) return;
  // In a key event x carries the key code and y the character.
  const int key = TruncateCoordinate(event.x);
  const int character = TruncateCoordinate(event.y);
  frameManager_->HandleKey(key, static_cast<char>(character));
  if (UiContainer* content = GetUIManager()) content->HandleKey(key, character);
}

void CUIDragableElement::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (IsHidden()) return;
  RasterizerService* rasterizer = context ? context->GetRasterizer() : nullptr;
  if (rasterizer == nullptr) return;
  if (GetClearFrame()) {
    const CpuSurface* record = rasterizer->GetBackBufferRecord();
    if (record != nullptr && record->bits != nullptr) {
      // The back buffer is unlocked for the clear, so the old pointer must not be used again;
      // LockRowsFor below then starts from null.
      lockedSurface = nullptr;
      rasterizer->UnlockBackBuffer();
    }
    rasterizer->Clear(kOpaqueBlack, true, true);
  }
  // Also guards DrawWindow, which uses the container without a test. The clear above has happened
  // by then.
  if (GetUIManager() == nullptr) return;
  // After a 3D pass a lock reads the frame back, so the window asks only for
  // the pixels its backdrop and elements cover.
  const FrameRows rows = RowsOfRect(DrawnRect());
  if (rows.count == 0 || rows.width == 0) return;
  lockedSurface = rasterizer->LockRowsFor(lockedSurface, rows);
  if (lockedSurface == nullptr || lockedSurface->bits == nullptr) return;
  // The depth is changed in a copy, so the rasterizer's own record stays as it is.
  CpuSurface frame = *lockedSurface;
  frame.bitsPerPixel = FrameBitsPerPixel(*lockedSurface);
  DrawWindow(frame);
}

DibRect CUIDragableElement::DrawnRect() {
  const int32_t x = windowRect_.left, y = windowRect_.top;
  DibRect drawn = backdrop_ != nullptr ? backdrop_->DrawnRect(x, y, false) : NoDrawnRect();
  drawn = UniteRects(drawn, frameManager_->DrawnRect(x, y));
  // A container this toolkit did not make may draw anywhere.
  CUIManager* content = GetLayerUIManager(*this);
  return UniteRects(drawn, content != nullptr ? content->DrawnRect(x, y) : EveryPixelRect());
}

void CUIDragableElement::DrawWindow(const CpuSurface& frame) {
  DibSurfaceDesc surface;
  if (!DescribeFrame(frame, surface)) return;
  // Later draws cover earlier ones, so the content lies over the title and both lie over the
  // backdrop.
  if (backdrop_ != nullptr) backdrop_->Draw(&surface, windowRect_.left, windowRect_.top, false);
  frameManager_->Draw(&surface, windowRect_.left, windowRect_.top);
  GetUIManager()->Draw(frame, windowRect_.left, windowRect_.top);
}

void CUIDragableElement::AddLabel(const std::string& text, CFont* font) {
  // Removing the old label first makes a new title replace it and an empty text clear it.
  frameManager_->RemoveElement(kWindowTitleLabelId);
  if (text.empty() || font == nullptr) return;
  const int h = font->GetHeight();
  const int w = font->GetTextWidth(text.c_str(), static_cast<int>(std::min<size_t>(text.size(), INT_MAX)), true);
  const UIRect& caption = captionRect_;
  // Caption rows 0 to 20 and a font height of 12 give 10 - 6 + 2 = 6 as the top. Across, a 0 to
  // 200 caption puts a text 80 wide at 60; one 300 wide would start at -50 and is held at the
  // caption's left edge.
  const int top = (caption.bottom - caption.top + 1) / 2 + caption.top - h / 2 + 2;
  const int left = std::max(caption.left, (caption.right - caption.left + 1) / 2 - w / 2 + caption.left);
  const int right = caption.right - 1;
  const int bottom = std::min(top + h, caption.bottom - 1);
  frameManager_->AddElement(new CUILabel(kWindowTitleLabelId, font, text.c_str(), left, top, right, bottom));
}

void CUIDragableElement::SetDragRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  dragRect_ = {left, top, right, bottom};
  if (captionRect_.IsEmpty()) captionRect_ = dragRect_;
}

bool CUIDragableElement::OffsetWindow(int32_t dx, int32_t dy) {
  windowRect_.left += dx;
  windowRect_.right += dx;
  windowRect_.top += dy;
  windowRect_.bottom += dy;
  // This version accepts every move; an override can return false, and HandleMouse then ends the
  // drag.
  return true;
}

const UIRect* CUIDragableElement::MoveWindowTo(int32_t x, int32_t y) {
  // The size is read from the old rectangle before the assignment: 10, 10, 110, 60 moved to 0, 0
  // becomes 0, 0, 100, 50.
  windowRect_ = {x, y, x + (windowRect_.right - windowRect_.left), y + (windowRect_.bottom - windowRect_.top)};
  return &windowRect_;
}

void CUIDragableElement::SetWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  windowRect_ = {left, top, right, bottom};
}

UIRect* CUIDragableElement::GetWindowRect(UIRect* out) const {
  *out = windowRect_;
  return out;
}

void CUIDragableElement::SetCaptionRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  captionRect_ = {left, top, right, bottom};
}

void CUIDragableElement::BringToFront() {
  frontRequested_ = true;
  OnActivate();
}

bool CUIDragableElement::IsMouseOver() {
  if (IsHidden()) return false;
  int x = 0;
  int y = 0;
  // Tests the rectangle alone, without asking whether another layer lies over the window.
  return ReadCursor(x, y) && windowRect_.Contains(x, y);
}
