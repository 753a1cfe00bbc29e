#pragma once
// A movable 2D window on the layer stack: pressing the left button in its drag
// rectangle brings it to the front and the window then follows the mouse until
// the button is released. Its own parts (the title label) live in a second
// element manager; both managers are drawn and fed with the mouse relative to
// the window's top-left corner.
#include <cstdint>
#include <string>

#include "framework/UIActionLayer.h"
#include "ui/Font.h"
#include "ui/UIManager.h"

class CArtSprite;

// A window-system rectangle: right and bottom lie just outside it.
struct UIRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline constexpr int32_t kWindowTitleLabelId = 3;

class CUIDragableElement : public CUIActionLayer {
 public:
  CUIDragableElement();
  ~CUIDragableElement() override;

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;
  void HandleMouse(int x, int y, int leftButton) override;
  using CUIActionLayer::AddLabel;
  // The title, centred in the caption rectangle; an empty text or no font
  // leaves the window without a title.
  virtual void AddLabel(const std::string& text, CFont* font);

  // Also the caption rectangle while that is still empty.
  virtual void SetDragRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // False refuses the move, which ends a drag.
  virtual bool OffsetWindow(int32_t dx, int32_t dy);
  virtual const UIRect* MoveWindowTo(int32_t x, int32_t y);
  virtual void SetWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual UIRect* GetWindowRect(UIRect* out) const;
  virtual void SetCaptionRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void OnActivate() {}
  virtual void BringToFront();
  virtual bool IsMouseOver();

  void SetBackdrop(CArtSprite* sprite) { backdrop_ = sprite; }
  CUIManager* GetFrameManager() { return frameManager_; }
  const UIRect& GetDragRect() const { return dragRect_; }
  const UIRect& GetCaptionRect() const { return captionRect_; }
  bool IsDragging() const { return dragging_; }

 private:
  void StartDragIfPressed();
  // The pixels the backdrop and both managers may write.
  DibRect DrawnRect();
  void DrawWindow(const CpuSurface& frame);

  CUIManager* frameManager_;
  CArtSprite* backdrop_ = nullptr;
  UIRect windowRect_;
  UIRect dragRect_;
  UIRect captionRect_;
  int32_t lastMouseX_ = 0;
  int32_t lastMouseY_ = 0;
  bool dragging_ = false;
  bool frontRequested_ = false;
};
