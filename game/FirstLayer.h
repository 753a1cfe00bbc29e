#pragma once
// The first layer until the splash screen and the front end exist: a cleared
// frame; Esc ends the program: every layer leaves the stack, and the program
// ends with its last layer.
#include "framework/GameActionLayer.h"

class CFirstLayer final : public CGameActionLayer {
 public:
  static constexpr uint32_t kClearColour = 0xFF000000u;

  void HandleInput(const InputEvent& event) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;
};
