/*
 * Turns a section of the personalities file into trait values and stores them in a save record.
 * Rolling fills the section name first, because each trait draw looks up its key under that stored
 * name. Loading goes back to the same draw for traits that a shorter record does not hold, so the
 * section must be restored before those draws.
 */
#include "people/Personality.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "platform/Profile.h"
#include "platform/Random.h"

namespace {

// Indexed by PersonalityTrait, so the order here has to follow that enum; swapping two keys would
// silently swap two traits.
constexpr const char* kTraitKeys[kTraitCount] = {
    "HowExtroverted",  "HowSpoiled",           "HowFamous",   "HowMarried",
    "HowAthletic",     "HowCharismatic",       "HowAlcoholic", "HowClepto",
    "HowInhibited",    "HowOld",               "HowAppreciatesNature", "HowAppreciatesFinerThings",
    "HowWealthy",      "HowMale",              "HowIntelligent", "HowHeavy",
};

// Clearing the whole field first guarantees the terminator: at most 127 characters are copied, and
// longer text is cut.
void CopyName(char (&field)[128], const std::string& text) {
  std::memset(field, 0, sizeof(field));
  std::memcpy(field, text.data(), std::min(text.size(), sizeof(field) - 1));
}

}  // namespace

const char* PersonalityTraitKey(size_t index) { return index < kTraitCount ? kTraitKeys[index] : ""; }

// Clearing the object bytewise works only while the members are plain arrays; a virtual method or
// a std::string member would be corrupted by it.
CharacterPersonality::CharacterPersonality() { std::memset(this, 0, sizeof(*this)); }

void CharacterPersonality::Roll(const char* sectionName) {
  // The argument becomes a temporary std::string before the field is cleared, so passing this
  // object's own section is fine.
  CopyName(section, sectionName != nullptr ? sectionName : "");
  for (size_t i = 0; i < kTraitCount; ++i) RollTrait(i);
  platform::GetPrivateProfileString(section, "PersonalityName", "0", name, sizeof(name), kPersonalitiesFile);
}

void CharacterPersonality::RollTrait(size_t index) {
  if (index >= kTraitCount) return;
  char text[128];
  platform::GetPrivateProfileString(section, kTraitKeys[index], "0", text, sizeof(text), kPersonalitiesFile);
  const float lo = static_cast<float>(DecimalToDouble(text));
  const char* comma = std::strchr(text, ',');
  const float hi = comma != nullptr ? static_cast<float>(DecimalToDouble(comma + 1)) : lo;
  // For "0.2, 0.6", a draw of 16384 makes r about 0.5 and the trait about 0.4. A single number
  // makes hi equal lo, so r drops out, though a random number is still used up.
  const float r = static_cast<float>(platform::Random()) * (1.0f / 32767.0f);
  traits[index] = lo + (hi - lo) * r;
}

void CharacterPersonality::Save(ByteWriter& out) const {
  out.U8(0);
  out.CString(section);
  out.CString(name);
  out.U32(kTraitCount);
  for (float trait : traits) out.F32(trait);
}

bool CharacterPersonality::Load(ByteReader& in) {
  in.U8();  // unused leading byte, written as 0
  const std::string sectionText = in.CString();
  const std::string nameText = in.CString();
  const uint32_t count = in.U32();
  // The count is checked before the loop below, since a larger one would write past loaded.
  if (!in.Ok() || count > kTraitCount) {
    DebugPrintf("CharacterPersonality: bad personality record\n");
    return false;
  }
  // Values go into a local array and reach the members only after the last check, which is what
  // leaves a refused record without effect.
  float loaded[kTraitCount] = {};
  for (uint32_t i = 0; i < count; ++i) loaded[i] = in.F32();
  if (!in.Ok()) {
    DebugPrintf("CharacterPersonality: truncated personality record\n");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!std::isfinite(loaded[i])) {
      DebugPrintf("CharacterPersonality: bad trait value\n");
      return false;
    }
  }
  CopyName(section, sectionText);
  CopyName(name, nameText);
  std::memcpy(traits, loaded, count * sizeof(float));
  // A record with 14 traits keeps those and draws indices 14 and 15 from the section copied just
  // above.
  for (size_t i = count; i < kTraitCount; ++i) RollTrait(i);
  return true;
}
