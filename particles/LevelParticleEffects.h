#pragma once
// The particle work of one level: its contact effects, made from the contact
// table when the level is made, and the particle debug keys the level polls
// every tick.
#include <memory>

#include "level/AttachParticleServices.h"
#include "particles/ContactEffects.h"

class CLevelContactEffects final : public CLevelParticleEffects {
 public:
  explicit CLevelContactEffects(const char* tablePath = kContactEffectsFile) : effects_(tablePath) {}

  CContactEffects* GetContactEffects() override { return &effects_; }
  void PollDebugKeys() override;
  void Update(float dt) override { effects_.Update(dt); }
  void Render(CRenderContext& context) override;

 private:
  CContactEffects effects_;
};
