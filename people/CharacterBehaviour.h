#pragma once
// The geometry and condition rules of a character's per-tick behaviour:
// condition drift, nausea, the walk style, blockers ahead and the detour
// around them. Paths are stored from the end of the walk back to its start,
// so the next waypoint is the last element.
#include <cstdint>
#include <vector>

#include "framework/Vector.h"

class CCharacterCondition;

// Behaviour states of a character.
enum CharacterState : int32_t {
  kStateChoosing = 0,
  kStateSettingOff = 1,
  kStateWalking = 2,
  kStateArrived = 3,
  kStateWaiting = 4,
  kStateInteracting = 5,
  kStateHeld = 8,
  kStateFalling = 9,
  kStateHurt = 10,
  kStateStumbling = 11,
};

// Drunkenness wears off; a storm above 0.15 makes the character seasick.
void DriftCondition(CCharacterCondition& condition, float stormLevel, float seconds);

// Drunkenness below 0.37 does not count.
float CharacterNausea(float stormLevel, float drunkenness);

// The walk sequences the mesh has, by walk style (drunk, happy, sad).
struct WalkSequences {
  bool drunk = false;
  bool happy = false;
  bool sad = false;
};
// Stores the style the condition selects in it and answers its sequence name.
const char* ChooseWalkStyle(CCharacterCondition& condition, const WalkSequences& available);
// "Walk", "WalkDrunk", "WalkHappy", "WalkSad".
const char* WalkStyleSequence(int32_t style);

// Whether another character at `other` stands in the way of one at
// `position` walking along `forward`: ahead, and within 0.4 of the two metres in front.
bool IsInTheWay(const TVector& position, const TVector& forward, const TVector& other);

// The detour radius around a blocker `offset` away: 2 m1 + 0.5 (m2 + m3) of
// the offset's sorted absolute components, at least 0.75.
float SidestepRadius(const TVector& offset);

// Replaces the path ahead, up to the distance radius (cheap estimate), by a
// five-point arc to the given side (+1 or -1) ending at the rejoin point.
// Answers the detour mark (the path's point count before the arc), or -1 when
// the path runs down to one point first and no detour is made.
int32_t InsertDetour(std::vector<TVector>& path, const TVector& position, float radius, float side);
