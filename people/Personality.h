#pragma once
// A character's personality: sixteen traits from 0 to 1, drawn once from the
// ranges of its section of the personalities file, plus the name of that
// personality. The record is plain data and part of every character.
#include <cstddef>
#include <cstdint>

#include "ship/TraitPreferences.h"

class ByteReader;
class ByteWriter;

inline constexpr const char* kPersonalitiesFile = "data/objects/people/personalities.ini";

// Trait indices (kTraitCount of them), in the order of the files and the save record.
enum PersonalityTrait : int {
  kTraitExtroverted,
  kTraitSpoiled,
  kTraitFamous,
  kTraitMarried,
  kTraitAthletic,
  kTraitCharismatic,
  kTraitAlcoholic,
  kTraitClepto,
  kTraitInhibited,
  kTraitOld,  // age in years / 100
  kTraitAppreciatesNature,
  kTraitAppreciatesFinerThings,
  kTraitWealthy,
  kTraitMale,  // male when above 0.5
  kTraitIntelligent,
  kTraitHeavy,
};

// The key of a trait in the personalities file ("HowExtroverted" ...).
const char* PersonalityTraitKey(size_t index);

struct CharacterPersonality {
  char section[128];
  float traits[kTraitCount];
  char name[128];

  CharacterPersonality();

  // Draws every trait from the section's ranges and reads its PersonalityName.
  void Roll(const char* sectionName);
  // A key of "lo, hi" draws uniformly between the two; a single number is
  // taken as it stands; a missing key or section gives 0.
  void RollTrait(size_t index);

  void Save(ByteWriter& out) const;
  // Traits missing from an older record are drawn anew from the stored
  // section. A refused record leaves this one as it was.
  bool Load(ByteReader& in);
};
