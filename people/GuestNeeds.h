#pragma once
// A guest's ten needs, 0 to 1, in the order the use-point files and the need
// comments use. They grow with time and the guest's personality and are worn
// down by the points that serve them.
#include <cstddef>
#include <cstdint>

#include "ship/UsePoint.h"

class ByteReader;
class ByteWriter;
struct CharacterPersonality;

enum GuestNeed : int {
  kNeedShopping,
  kNeedFood,
  kNeedDrink,
  kNeedBooze,
  kNeedCompany,
  kNeedEntertainment,
  kNeedRest,
  kNeedSleep,
  kNeedBathroom,
  kNeedClothesChange,
};

struct GuestNeeds {
  float values[kGuestNeedCount];

  // Random starting needs: most 0.1..0.8, Sleep 0..0.4, ClothesChange 0.
  GuestNeeds();

  void Grow(float seconds, const CharacterPersonality& personality);
  // Lowers every need the point serves; true when each served need ran out
  // in this call (a point that serves nothing is done at once).
  bool Consume(float seconds, const CGuestUsePoint& point) {
    float ticks[kGuestNeedCount];
    for (size_t i = 0; i < kGuestNeedCount; ++i) ticks[i] = point.GetNeedTick(i);
    return ConsumeTicks(seconds, ticks);
  }
  bool ConsumeTicks(float seconds, const float (&ticks)[kGuestNeedCount]);

  // The highest need, the lowest index winning ties.
  size_t Highest() const;
  // The happiness loss rate that pressing needs cause (before the 0.2 factor).
  float Unhappiness() const;

  void Save(ByteWriter& out) const;
  // A record of another version or with more than ten needs is refused; a
  // shorter one fills the needs from the first and keeps the others.
  bool Load(ByteReader& in);
};

class CCharacterCondition;

// The guest's thought bubble: hurt; else its most pressing need (above 0.85,
// Rest left out); else, with no such need or ClothesChange the highest, its
// mood (drunk, happy, sad) or none (-1).
int32_t ChooseGuestThought(const GuestNeeds& needs, const CCharacterCondition& condition);
