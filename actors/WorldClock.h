#pragma once
// The current world's clock as actors read it; zero without a world.
#include <cstdint>

#include "framework/GameWorld.h"

namespace actor_clock {

inline float WorldStep() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetTickLength() : 0.0f;
}

inline double WorldTime() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetWorldTime() : 0.0;
}

inline uint32_t WorldTick() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetTickCounter() : 0;
}

}  // namespace actor_clock
