#pragma once
// The world a player lives in, its session and its objects by ID, shared by
// the player's own files.
#include <cstdint>

#include "framework/GameWorld.h"
#include "framework/SessionManager.h"

namespace player_world {

inline CGameWorld* World() { return GetGameWorld(); }

inline CSessionManager* Session() {
  CGameWorld* world = World();
  return world ? world->GetSessionManager() : nullptr;
}

inline CGameObject* Find(uint32_t id) {
  CGameWorld* world = World();
  return world ? world->FindObject(id) : nullptr;
}

}  // namespace player_world
