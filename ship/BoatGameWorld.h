#pragma once
// The cruise game's world: the engine world that makes cruise levels, hears
// through the level's current camera and never Doppler-shifts a sound.
#include <cstdint>
#include <memory>

#include "framework/GameWorld.h"

class CBoatGameWorld : public CGameWorld {
 public:
  CBoatGameWorld(void* window, void* instance, CSettings* settings, WorldServiceFactories services = {});

  // Type 2 is the cruise level; every other type is the engine's.
  std::unique_ptr<CGameObject> CreateObject(uint32_t typeId) override;
  void UpdateSound(float dt) override;
};
