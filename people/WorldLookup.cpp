/*
 * Resolves ids through one world look-up and dynamic casts, so a missing world and an object of
 * the wrong type both come back as null and callers need a single test.
 */
#include "people/WorldLookup.h"

#include <algorithm>

#include "framework/GameWorld.h"
#include "people/BoatCharacter.h"
#include "platform/Random.h"
#include "ship/PlaceableObject.h"

CAnimatedObject* FindAnimatedObject(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? dynamic_cast<CAnimatedObject*>(world->FindObject(id)) : nullptr;
}

CPlaceableObject* FindBuilding(uint32_t id) {
  auto* building = dynamic_cast<CPlaceableObject*>(FindAnimatedObject(id));
  // The cast is not enough, since a placeable object may lack the building mark.
  return building != nullptr && building->HasKind(kKindBuilding) ? building : nullptr;
}

CBoatCharacter* FindCharacter(uint32_t id) { return dynamic_cast<CBoatCharacter*>(FindAnimatedObject(id)); }

float UnitRandom() { return static_cast<float>(platform::Random()) * (1.0f / 32767.0f); }

bool ContainsId(const std::vector<uint32_t>& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
