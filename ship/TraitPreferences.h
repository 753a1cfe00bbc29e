#pragma once
// A wish list over the sixteen personality traits: a target per trait with a
// tolerance and a cut-off, matched against a personality to give a factor
// from 0 to 1. Guest use points and comment lines read them from INI files.
#include <cstddef>

inline constexpr size_t kTraitCount = 16;

struct TraitPreferences {
  TraitPreferences();

  // The sixteen preference keys of the section, each "target, tolerance, cut-off"
  // (default "-1, 0, 0").
  void Load(const char* file, const char* section);
  void ParseEntry(const char* text, size_t index);
  // 1 while every considered trait lies within its tolerance; falls linearly to
  // 0 between tolerance and cut-off, 0 beyond; the factors multiply.
  float Match(const float (&traits)[kTraitCount]) const;

  float targets[kTraitCount];  // negative: the trait is not considered
  float tolerances[kTraitCount];
  float cutOffs[kTraitCount];
};

// The preference key of each trait, by index.
extern const char* const kTraitPreferenceKeys[kTraitCount];
