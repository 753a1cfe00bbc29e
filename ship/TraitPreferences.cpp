/*
 * Turns sixteen INI triples into parallel arrays and scores a personality against them as one
 * product. Load hands ParseEntry one text per trait, and Match only reads the result, so an object
 * that was never loaded gives 1 for everyone.
 */
#include "ship/TraitPreferences.h"

#include <cmath>
#include <cstring>

#include "framework/DecimalText.h"
#include "ship/StructureCatalogue.h"

const char* const kTraitPreferenceKeys[kTraitCount] = {
    "Extroversion", "Spoiled", "Fame",  "Married",           "Athletic",           "Charismatic",
    "Alcoholic",    "Clepto",  "Inhibition", "Age",          "NatureAppreciation", "FinerThingsAppreciation",
    "Wealth",       "Male",    "Intelligence", "Weight",
};

TraitPreferences::TraitPreferences() {
  for (size_t i = 0; i < kTraitCount; ++i) {
    targets[i] = -1.0f;
    tolerances[i] = 0.0f;
    cutOffs[i] = 0.0f;
  }
}

void TraitPreferences::Load(const char* file, const char* section) {
  for (size_t i = 0; i < kTraitCount; ++i) {
    ParseEntry(GetIniText(file, section, kTraitPreferenceKeys[i], "-1, 0, 0", 256).c_str(), i);
  }
}

void TraitPreferences::ParseEntry(const char* text, size_t index) {
  if (index >= kTraitCount) return;
  targets[index] = static_cast<float>(DecimalToDouble(text));
  const char* comma = std::strchr(text, ',');
  tolerances[index] = comma != nullptr ? static_cast<float>(DecimalToDouble(comma + 1)) : 0.0f;
  const char* second = comma != nullptr ? std::strchr(comma + 1, ',') : nullptr;
  cutOffs[index] = second != nullptr ? static_cast<float>(DecimalToDouble(second + 1)) : 0.0f;
}

float TraitPreferences::Match(const float (&traits)[kTraitCount]) const {
  float factor = 1.0f;
  for (size_t i = 0; i < kTraitCount; ++i) {
    if (targets[i] < 0.0f) continue;
    const float distance = std::fabs(traits[i] - targets[i]);
    if (distance <= tolerances[i]) continue;
    if (distance >= cutOffs[i]) return 0.0f;
    // Tolerance 10, cut-off 30 and a distance of 20 give (20 - 30) / (10 - 30) = 0.5. The two
    // tests above leave only distances between tolerance and cut-off, so for ordinary numbers the
    // divisor is not zero.
    factor *= (distance - cutOffs[i]) / (tolerances[i] - cutOffs[i]);
  }
  return factor;
}
