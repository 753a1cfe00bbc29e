#pragma once
// A game object on the world's layer stack: it takes input and updates from
// the top of the stack down and draws from the bottom up.
#include "framework/GameObject.h"

class RenderContextService;
struct CpuSurface;

class CGameActionLayer : public CGameObject {
 public:
  CGameActionLayer() = default;
  ~CGameActionLayer() override = default;

  // True keeps input events from the layers below.
  virtual bool CapturesInput() { return false; }
  // True keeps the layers below from being updated.
  virtual bool BlocksUpdates() { return false; }
  // lockedSurface is shared by every layer of one render pass: the back buffer
  // while it is locked for 2D drawing, else null.
  virtual void Render(RenderContextService* context, CpuSurface*& lockedSurface) {
    (void)context;
    (void)lockedSurface;
  }

  bool IsActive() const { return active_ != 0; }
  void SetActive(bool active) { active_ = active ? 1 : 0; }
  bool IsInputCovered() const { return inputCovered_ != 0; }
  void SetInputCovered(bool covered) { inputCovered_ = covered ? 1 : 0; }

 private:
  uint8_t active_ = 1;
  uint8_t inputCovered_ = 0;
};
