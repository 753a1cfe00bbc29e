#pragma once
// Turns a small type id into a new game object. The framework makes the
// session manager (1), the player (3) and the team (4) itself; later folders
// register the level (2), the vehicle (5), the creature (6) and the pickup
// item (7).
#include <cstdint>
#include <functional>
#include <memory>

class CGameObject;

inline constexpr uint32_t kObjectTypeSessionManager = 1;
inline constexpr uint32_t kObjectTypeLevel = 2;
inline constexpr uint32_t kObjectTypePlayer = 3;
inline constexpr uint32_t kObjectTypeTeam = 4;
inline constexpr uint32_t kObjectTypeVehicle = 5;
inline constexpr uint32_t kObjectTypeCreature = 6;
inline constexpr uint32_t kObjectTypePickupItem = 7;

using GameObjectMaker = std::function<std::unique_ptr<CGameObject>()>;

// For types 2, 5, 6 and 7 only; false for any other id or an empty maker. A
// later registration replaces an earlier one; an empty maker can't clear one.
bool RegisterGameObjectType(uint32_t typeId, GameObjectMaker maker);
// Forgets a registration (tests).
void UnregisterGameObjectType(uint32_t typeId);

// A new object owned by the caller; null for an id that names no class.
std::unique_ptr<CGameObject> CreateGameObject(uint32_t typeId);
