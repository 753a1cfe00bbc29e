#pragma once
// The levels a level target loads: once per run the scratch game folder and
// the level and mesh services the program installs at start, and for each
// input a world of its own, as the registry keeps every mesh it read and the
// world every object an earlier input made.
#include <cstddef>
#include <cstdint>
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

// Writes the input as the file at `path` in the target's scratch game folder
// and answers a fresh world to read it in.
inline std::unique_ptr<CGameWorld> LevelWorldWithFile(const char* target, const char* path, const uint8_t* data,
                                                      size_t size) {
  PrepareLevelTarget(target);
  WriteScratchFile(path, data, size);
  auto world = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr);
  RegisterMeshLoader(*world->GetResourceRegistry());
  return world;
}
