#pragma once
// The particle side of the level's attached effects: a particle system carried
// by a mesh node, made through the factory the level looks up.
#include <memory>

#include "level/AttachParticleServices.h"
#include "particles/ParticleSystem.h"

class CAttachedParticleEffect : public CAttachedParticleSystem {
 public:
  CParticleSystem& System() { return system_; }

  void SetIntensity(float intensity) override { system_.SetRateScale(intensity); }
  void RestartEmission() override { system_.SetSystemTime(0.0f); }
  void Update(float dt) override { system_.Update(dt); }
  void Render(CRenderContext& context) override;

 private:
  CParticleSystem system_;
};

class CParticleAttachFactory : public CAttachParticleFactory {
 public:
  std::unique_ptr<CAttachedParticleSystem> CreateByName(const char* definitionName, CXFormNode* carrier,
                                                        const MeshNode* node, float intensity) override;
  std::unique_ptr<CLevelParticleEffects> CreateLevelEffects() override;
};

// Installs the one factory with the level (call once at start-up).
void InstallParticleAttachFactory();
