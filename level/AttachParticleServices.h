#pragma once
// How attached particle effects reach the particle code, which lives in a
// later folder: it implements these two interfaces and installs its factory
// with InstallAttachParticleFactory at start-up. Without a factory attached
// particle effects show nothing.
#include <cstdint>
#include <memory>

class CContactEffects;
class CRenderContext;
class CXFormNode;
class MeshNode;

// One live particle system carried by a node of a mesh.
class CAttachedParticleSystem {
 public:
  virtual ~CAttachedParticleSystem() = default;
  // The emit scalar, set every tick.
  virtual void SetIntensity(float intensity) = 0;
  // The effect switched on again: emission starts over (the restart field to 0).
  virtual void RestartEmission() = 0;
  virtual void Update(float dt) = 0;
  virtual void Render(CRenderContext& context) = 0;
};

// The particle work a level owns: its contact effects and the particle
// code's debug keys.
class CLevelParticleEffects {
 public:
  virtual ~CLevelParticleEffects() = default;
  virtual CContactEffects* GetContactEffects() = 0;
  virtual void PollDebugKeys() = 0;
  virtual void Update(float dt) = 0;
  virtual void Render(CRenderContext& context) = 0;
};

class CAttachParticleFactory {
 public:
  virtual ~CAttachParticleFactory() = default;
  // The effects of a level being made; null: the level has none.
  virtual std::unique_ptr<CLevelParticleEffects> CreateLevelEffects() { return nullptr; }
  // A system set up from the named definition (CParticleSystem::CreateByName),
  // carried by the transform node and placed by the mesh node; null when the
  // definition is unknown.
  virtual std::unique_ptr<CAttachedParticleSystem> CreateByName(const char* definitionName, CXFormNode* carrier,
                                                                const MeshNode* node, float intensity) = 0;
};

// Not owned; null uninstalls.
void InstallAttachParticleFactory(CAttachParticleFactory* factory);
CAttachParticleFactory* GetAttachParticleFactory();
