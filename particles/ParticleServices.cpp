/*
 * Keeps the single services object, built on first use, and lets an installed resource registry
 * take precedence over the world's.
 */
#include "particles/ParticleServices.h"

#include "framework/GameWorld.h"

ParticleServices& GetParticleServices() {
  static ParticleServices services;
  return services;
}

CResourceRegistry* GetParticleResources() {
  if (CResourceRegistry* installed = GetParticleServices().resources) return installed;
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetResourceRegistry() : nullptr;
}
