// Reads fuzz input as a whole saved game into a running cruise world: the
// level part with the logic record, every object, interaction and use point.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ingame/GameSession.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "people/BoatCharacter.h"
#include "people/InteractionBase.h"
#include "ship/BoatGameWorld.h"
#include "ship/Ship.h"

namespace {

void IgnoreNotice(const char*, const char*) {}

CBoatGameWorld& World() {
  static std::unique_ptr<CBoatGameWorld> world = [] {
    InstallLoadFailureNotice(IgnoreNotice);
    InstallBoatCharacterHooks();
    auto made = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*made->GetResourceRegistry());
    InstallMeshInstanceServices();
    return made;
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBoatGameWorld& world = World();
  LoadWholeGameData(world, data, size);
  world.UnloadLevel(false);
  DeleteAllInteractions();
  UsePointTable::Clear();
  return 0;
}
