#pragma once
// The look-ups every person on board makes at each use: objects by id in the
// running world, ids in lists, and the game's uniform random draw from 0 to 1.
#include <cstdint>
#include <vector>

class CAnimatedObject;
class CBoatCharacter;
class CPlaceableObject;

// Null without a world or when the id names no animated object.
CAnimatedObject* FindAnimatedObject(uint32_t id);
// Null unless the id names a structure marked as a building.
CPlaceableObject* FindBuilding(uint32_t id);
// Null unless the id names a character.
CBoatCharacter* FindCharacter(uint32_t id);
// Whether the list holds the id.
bool ContainsId(const std::vector<uint32_t>& ids, uint32_t id);
// The engine generator's next value over 32767, drawn afresh at each use.
float UnitRandom();
