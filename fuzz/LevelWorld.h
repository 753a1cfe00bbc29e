#pragma once
// The levels a level target loads: once per run the scratch game folder and
// the level and mesh services the program installs at start, and for each
// input a world of its own, as the registry keeps every mesh it read and the
// world every object an earlier input made.
#include <memory>

#include "ScratchFolder.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"

inline void PrepareLevelTarget(const char* target) {
  static const bool ready = [target] {
    EnterScratchFolder(target);
    RegisterGameLevelType();
    InstallMeshInstanceServices();
    return true;
  }();
  (void)ready;
}

inline std::unique_ptr<CGameWorld> MakeLevelWorld() {
  auto world = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr);
  RegisterMeshLoader(*world->GetResourceRegistry());
  return world;
}
