/*
 * Maps a type id to a new object, either through the fixed cases or through a table of makers
 * filled at run time. Registration, removal and creation share one range check, which also guards
 * the table index.
 */
#include "framework/GameObjectFactory.h"

#include <array>

#include "framework/GameObject.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "framework/Team.h"

namespace {

constexpr uint32_t kMaxTypeId = kObjectTypePickupItem;

std::array<GameObjectMaker, kMaxTypeId + 1>& Registered() {
  // Built on first use, so code that registers during static initialisation finds the table ready.
  static std::array<GameObjectMaker, kMaxTypeId + 1> makers;
  return makers;
}

bool IsRegistrable(uint32_t typeId) {
  return typeId == kObjectTypeLevel || typeId == kObjectTypeVehicle || typeId == kObjectTypeCreature ||
         typeId == kObjectTypePickupItem;
}

}  // namespace

bool RegisterGameObjectType(uint32_t typeId, GameObjectMaker maker) {
  if (!IsRegistrable(typeId) || !maker) return false;
  Registered()[typeId] = std::move(maker);
  return true;
}

void UnregisterGameObjectType(uint32_t typeId) {
  if (IsRegistrable(typeId)) Registered()[typeId] = nullptr;
}

std::unique_ptr<CGameObject> CreateGameObject(uint32_t typeId) {
  switch (typeId) {
    case kObjectTypeSessionManager: return std::make_unique<CSessionManager>();
    case kObjectTypePlayer: return std::make_unique<CPlayer>();
    case kObjectTypeTeam: return std::make_unique<CTeam>();
    default: break;
  }
  // The id has to pass the check before it indexes the table; an unknown id such as 200 stops
  // here.
  if (!IsRegistrable(typeId) || !Registered()[typeId]) return nullptr;
  return Registered()[typeId]();
}
