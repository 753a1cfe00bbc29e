#pragma once
// The action layer with a 2D user interface: a container of elements and an
// art set, drawn into the locked back buffer. Every screen and window derives
// from it. The container and art set come from the UI toolkit through the
// world; without one they are null stand-ins.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/GameActionLayer.h"
#include "framework/WorldServices.h"

class CUIActionLayer : public CGameActionLayer {
 public:
  CUIActionLayer();
  ~CUIActionLayer() override;

  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;
  virtual void HandleMouse(int x, int y, int leftButton);
  virtual UiContainer* GetUIManager() { return uiManager_.get(); }
  virtual UiArtSet* GetArtSet() { return artSet_.get(); }
  virtual void AddLabel(std::string text, int argument) {
    (void)text;
    (void)argument;
  }
  virtual void Hide() { hidden_ = 1; }
  virtual void Show() { hidden_ = 0; }
  virtual bool IsHidden() const { return hidden_ != 0; }
  virtual void Close() { MarkForDestroy(); }

  void SetClearFrame(bool clear) { clearFrame_ = clear ? 1 : 0; }
  bool GetClearFrame() const { return clearFrame_ != 0; }

 private:
  void ClearFrame(RasterizerService& rasterizer, CpuSurface*& lockedSurface);
  void DrawElements(RasterizerService& rasterizer, CpuSurface*& lockedSurface);

  std::unique_ptr<UiContainer> uiManager_;
  std::unique_ptr<UiArtSet> artSet_;
  uint8_t clearFrame_ = 0;
  uint8_t hidden_ = 0;
};

// Event coordinates as the UI takes them: truncated, and clamped so that a
// wild value cannot overflow.
int TruncateCoordinate(float value);
