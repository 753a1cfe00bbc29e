/*
 * Holds the parts of a meeting that need no live characters: its saved record, the feelings of one
 * side toward the other, the wish for a tryst and the weighted draw of an animation. Feelings are
 * built up in unclamped floats, each step working on the result of the one before, and are cut to
 * 0..1 only when stored. The stored attraction is what TrystWish is later given, and two wishes go
 * into WantsTryst.
 */
#include "people/MeetingInteraction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"
#include "framework/TextTokenizer.h"
#include "people/Personality.h"
#include "platform/Random.h"

namespace {

// The lowest finite float. Adding a term of ordinary size, such as 0.7 * drunkenness, is lost in
// rounding, and the final clamp makes the attraction 0.
constexpr float kNoAttraction = -3.4028235e38f;

// A side without a personality reads 0 for each trait, so it counts as age 0 and not male.
float Trait(const MeetingSide& side, int trait) {
  return side.personality != nullptr ? side.personality->traits[trait] : 0.0f;
}
float Age(const MeetingSide& side) { return Trait(side, kTraitOld) * 100.0f; }
bool IsMale(const MeetingSide& side) { return Trait(side, kTraitMale) >= 0.5f; }
bool IsType(const MeetingSide& side, const char* name) {
  return side.typeName != nullptr && EqualsNoCase(side.typeName, name);
}

// A flirt is put off by some types and drawn to others, less so when drunk.
void ApplyFlirtTaste(const MeetingSide& self, const MeetingSide& other, float& friendliness, float& attraction) {
  if (!IsType(self, "AdultFlirtFemale")) return;
  if (IsType(other, "AdultFatMale") || IsType(other, "AdultNerdyMale")) {
    // Sober this costs 0.6 friendliness and 1.0 attraction; at drunkenness 1 it costs nothing.
    const float t = 1.0f - self.drunkenness;
    friendliness -= 0.6f * t;
    attraction -= t;
  }
  if (IsType(other, "CollegeJockMale")) {
    // Sober this adds 0.4 and 0.5; at drunkenness 1 it adds 1.2 and 1.5.
    const float t = self.drunkenness + 0.5f;
    friendliness += 0.8f * t;
    attraction += t;
  }
}

// Attraction fades as the other's weight passes the norm of its sex.
float BuildFactor(const MeetingSide& other) {
  const bool male = IsMale(other);
  const float norm = male ? 190.0f : 165.0f;
  const float spread = male ? 31.0f : 25.0f;
  const float weight = Trait(other, kTraitHeavy) * 400.0f;
  // Halves with each spread above the norm: a male weight of 221 gives exp2(-31 / 31) = 0.5. At
  // the norm the factor is 1, so there is no jump.
  return weight > norm ? std::exp2((norm - weight) / spread) : 1.0f;
}

float AgeAndWealthAttraction(const MeetingSide& self, const MeetingSide& other, float attraction) {
  if (IsMale(self) == IsMale(other)) return 0.0f;
  const float difference = Age(self) - Age(other);
  // The no-attraction floor must not overflow to -inf.
  if (!IsMale(self)) attraction = std::max(attraction * (Trait(other, kTraitWealthy) + 0.8f), kNoAttraction);
  if (Age(other) < 18.0f) return difference < 3.0f ? attraction : 0.0f;
  // Falls off once the other is more than four years older: 30 toward 39 gives exp2(-5 * 0.2) =
  // 0.5. Being the older side costs nothing here.
  if (difference < -4.0f) attraction *= std::exp2((difference + 4.0f) * 0.2f);
  return attraction;
}

// Weights are relative and need not add up to 1. A table may have at most eight entries, the size
// of the tried array in ChooseMeetingAnimation.
constexpr std::array<MeetingAnimation, 4> kWaitingAnimations = {
    {{"Idle", 1.0f}, {"LookAround", 0.7f}, {"ScratchHead", 0.1f}, {"ScratchChin", 0.1f}}};
constexpr std::array<MeetingAnimation, 5> kFriendlyAnimations = {
    {{"Idle", 2.0f}, {"laugh", 0.8f}, {"talk", 1.0f}, {"ScratchHead", 0.12f}, {"ScratchChin", 0.12f}}};
constexpr std::array<MeetingAnimation, 3> kUnfriendlyAnimations = {
    {{"angry", 1.0f}, {"bitching", 1.0f}, {"Idle", 1.0f}}};

std::span<const MeetingAnimation> AnimationTable(MeetingAnimationTable table) {
  switch (table) {
    case MeetingAnimationTable::kWaiting: return kWaitingAnimations;
    case MeetingAnimationTable::kFriendlyTalk: return kFriendlyAnimations;
    case MeetingAnimationTable::kUnfriendlyTalk: return kUnfriendlyAnimations;
  }
  return {};
}

}  // namespace

bool CCharacterInteraction::Load(ByteReader& in) {
  if (!CInteractionBase::Load(in)) return false;
  // Save writes this byte as 0; any other value refuses the record. The fields after it must keep
  // the order Save uses.
  if (in.U8() != 0) return false;
  meetingTime = in.F32();
  talkTime = in.F32();
  active = in.U8();
  spareValue = in.U32();
  ownerId = in.I32();
  partnerId = in.I32();
  stage = in.I32();
  return in.Ok();
}

void CCharacterInteraction::Save(ByteWriter& out) const {
  CInteractionBase::Save(out);
  out.U8(0);
  out.F32(meetingTime);
  out.F32(talkTime);
  out.U8(active);
  // Holds the place of spareValue in the record; the member's own value is not written.
  out.U32(0);
  out.I32(ownerId);
  out.I32(partnerId);
  out.I32(stage);
}

void ComputeFeelings(CCharacterInteractionData& data, const MeetingSide& self, const MeetingSide& other) {
  float friendliness = (Trait(self, kTraitExtroverted) + 0.5f) * self.happiness;
  float attraction = Age(self) < 15.0f ? kNoAttraction + 0.7f * self.drunkenness
                                       : (1.0f - Trait(self, kTraitMarried)) + 0.7f * self.drunkenness;
  ApplyFlirtTaste(self, other, friendliness, attraction);
  // Comes after the flirt's taste, so that bonus fades with weight too.
  attraction *= BuildFactor(other);
  friendliness *= Trait(other, kTraitCharismatic) + 0.5f;
  attraction = AgeAndWealthAttraction(self, other, attraction);
  if (other.activityDirector) friendliness += 0.2f;
  friendliness += 0.3f * attraction;
  // Placed last, so an activity director is fully friendly whatever the sums above gave.
  if (self.activityDirector) friendliness = 1.0f;
  data.friendliness = std::clamp(friendliness, 0.0f, 1.0f);
  data.attraction = std::clamp(attraction, 0.0f, 1.0f);
}

float TrystWish(const MeetingSide& side, float attraction) {
  float wish = ((1.0f - Trait(side, kTraitInhibited)) + side.drunkenness + 1.0f) * attraction;
  if (Trait(side, kTraitMale) > 0.5f) wish *= 1.075f;
  // At attraction 0.5 and inhibition 0.5 a sober, non-male side gets 1.5 * 0.5 - 0.75 = 0, just
  // willing.
  return std::min(wish - 0.75f, 1.0f);
}

bool WantsTryst(float wishA, float wishB, float random) {
  // The signs are tested first because two negative wishes would have a positive product. Squaring
  // the random number compares it with the product's root: wishes 0.36 and 0.16 pass up to 0.24.
  return wishA >= 0.0f && wishB >= 0.0f && random * random <= wishA * wishB;
}

const char* ChooseMeetingAnimation(MeetingAnimationTable table, const std::function<bool(const char*)>& hasSequence) {
  const std::span<const MeetingAnimation> entries = AnimationTable(table);
  std::array<bool, 8> tried{};
  float untried = 0.0f;
  for (const MeetingAnimation& entry : entries) untried += entry.weight;
  // Each pass draws one untried entry; one the mesh lacks is struck off.
  while (untried > 0.0f) {
    // In the waiting table the weights add up to 1.9. A target of 1.5 passes Idle (sum 1.0) and
    // draws LookAround (sum 1.7); if the mesh lacks it, the next pass draws from the 1.2 left.
    const float target = static_cast<float>(platform::Random()) * (1.0f / 32767.0f) * untried;
    float sum = 0.0f;
    bool drew = false;
    for (size_t i = 0; i < entries.size() && !drew; ++i) {
      if (tried[i]) continue;
      sum += entries[i].weight;
      if (sum < target) continue;
      drew = true;
      tried[i] = true;
      untried -= entries[i].weight;
      if (hasSequence(entries[i].name)) return entries[i].name;
    }
    // Rounding can leave untried slightly above 0 with no entry left to draw; without this exit
    // the loop would not end.
    if (!drew) break;
  }
  return nullptr;
}
