/*
 * Connects the level's attached-effect interface to CParticleSystem: the factory builds an effect
 * from a definition name, a carrier and a mesh node, and rendering wraps the level's context in a
 * scene view for the system.
 */
#include "particles/AttachParticles.h"

#include "mesh/MeshNode.h"
#include "particles/LevelParticleEffects.h"
#include "particles/SceneParticleView.h"

void CAttachedParticleEffect::Render(CRenderContext& context) {
  CSceneParticleView view(context);
  system_.Render(view);
}

std::unique_ptr<CAttachedParticleSystem> CParticleAttachFactory::CreateByName(const char* definitionName,
                                                                              CXFormNode* carrier,
                                                                              const MeshNode* node, float intensity) {
  COrientation local;
  // Without a node the effect keeps the default local pose.
  if (node != nullptr) {
    for (int i = 0; i < 9; ++i) local.matrix.m[i] = node->rotation[i];
    local.position = node->position;
  }
  auto effect = std::make_unique<CAttachedParticleEffect>();
  // On failure the half-made effect is destroyed here and the caller gets null.
  if (!effect->System().CreateByName(definitionName, carrier, local, intensity)) return nullptr;
  return effect;
}

std::unique_ptr<CLevelParticleEffects> CParticleAttachFactory::CreateLevelEffects() {
  return std::make_unique<CLevelContactEffects>();
}

void InstallParticleAttachFactory() {
  // Static, so the installed pointer stays valid after this returns.
  static CParticleAttachFactory factory;
  InstallAttachParticleFactory(&factory);
}
