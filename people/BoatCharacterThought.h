#pragma once
// The thought bubbles shown over a character's head, with their textures.
#include <cstdint>

enum CharacterThought : int32_t {
  kNoThought = -1,
  kThoughtHappy,
  kThoughtSad,
  kThoughtLove,
  kThoughtBrokenHeart,
  kThoughtDrunk,
  kThoughtHurt,
  kThoughtPathBlocked,
  kThoughtCompany,
  kThoughtFood,
  kThoughtDrink,
  kThoughtBooze,
  kThoughtBathroom,
  kThoughtEntertainment,
  kThoughtRest,
  kThoughtShopping,
  kThoughtExclamation,
  kThoughtCount,
};

// The bubble's texture, null for a value without a bubble.
const char* ThoughtTexturePath(int32_t thought);
