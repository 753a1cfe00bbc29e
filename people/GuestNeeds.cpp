/*
 * Holds the arithmetic of a guest's needs: their random start, growth, relief at a use point, cost
 * in happiness, saved form and the thought they raise. Growth caps the values at 1 and relief
 * stops them at 0, so the two together keep the range. The thought and the unhappiness are worked
 * out from the current values and change nothing.
 */
#include "people/GuestNeeds.h"

#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterCondition.h"
#include "people/Personality.h"
#include "people/WorldLookup.h"

namespace {

constexpr uint8_t kRecordVersion = 0;

// The bubble each need shows when it is the most pressing; -1 for none.
constexpr int32_t kNeedThoughts[kGuestNeedCount] = {
    kThoughtShopping, kThoughtFood, kThoughtDrink, kThoughtBooze,    kThoughtCompany,
    kThoughtEntertainment, kNoThought, kThoughtRest, kThoughtBathroom, kNoThought};

}  // namespace

GuestNeeds::GuestNeeds() {
  for (size_t i = 0; i < kGuestNeedCount; ++i) {
    if (i == kNeedSleep) {
      values[i] = 0.4f * UnitRandom();
    } else if (i == kNeedClothesChange) {
      values[i] = 0.0f;
    } else {
      values[i] = 0.1f + 0.7f * UnitRandom();
    }
  }
}

// With both food traits at 0.5 the rate is 0.0025 a second, so food goes from 0 to 1 in 400
// seconds. Sleep depends on how time is cut up: one step of 2 seconds adds 0.005, two steps of 1
// second add 0.0025. ClothesChange does not grow here.
void GuestNeeds::Grow(float t, const CharacterPersonality& personality) {
  const float* p = personality.traits;
  values[kNeedShopping] += ((p[kTraitWealthy] + p[kTraitSpoiled]) * 0.000625f + 0.001f) * t;
  values[kNeedFood] += (p[kTraitHeavy] + p[kTraitAthletic] + 1.0f) * 0.00125f * t;
  values[kNeedDrink] += 0.0025f * t;
  values[kNeedBooze] += (((1.0f - p[kTraitInhibited]) + p[kTraitAlcoholic]) * 0.001875f + 0.00125f) * t;
  // This must follow the growth above, which it cancels: a trait of 0.17 gives 17 and clears the
  // need.
  if (p[kTraitOld] * 100.0f < 18.0f) values[kNeedBooze] = 0.0f;
  values[kNeedCompany] += (p[kTraitExtroverted] + 1.0f) * 0.00125f * t;
  values[kNeedEntertainment] += 0.001875f * t;
  values[kNeedRest] += (((1.0f - p[kTraitAthletic]) + p[kTraitOld]) * 0.000625f + 0.00125f) * t;
  // Sleep grows with the square of the step, not the step itself.
  values[kNeedSleep] += 0.00125f * t * t;
  values[kNeedBathroom] += 0.00125f * t;
  for (float& value : values) {
    if (value > 1.0f) value = 1.0f;
  }
}

bool GuestNeeds::ConsumeTicks(float t, const float (&ticks)[kGuestNeedCount]) {
  bool done = true;
  for (size_t i = 0; i < kGuestNeedCount; ++i) {
    const float tick = ticks[i];
    values[i] -= tick * t * 0.1f;
    // The test is strict, so a served need that lands exactly on 0 still counts as unfinished and
    // takes one more call. A need of 0.05 with tick 1 runs out in a one-second step, which takes
    // off 0.1.
    if (values[i] < 0.0f) {
      values[i] = 0.0f;
    } else if (tick > 0.0f) {
      done = false;
    }
  }
  return done;
}

size_t GuestNeeds::Highest() const {
  size_t best = 0;
  for (size_t i = 1; i < kGuestNeedCount; ++i) {
    if (values[i] > values[best]) best = i;
  }
  return best;
}

float GuestNeeds::Unhappiness() const {
  float u = 0.0f;
  for (float value : values) {
    // The higher limit is tested first because such a value passes the lower one too. Three needs
    // at 0.96 and two at 0.85 give 0.019; seven at 0.96 would give 0.035 and are held to 0.03.
    if (value >= 0.95f) {
      u += 0.005f;
    } else if (value >= 0.8f) {
      u += 0.002f;
    }
  }
  return std::fmin(u, 0.03f);
}

void GuestNeeds::Save(ByteWriter& out) const {
  out.U8(kRecordVersion);
  out.U32(kGuestNeedCount);
  for (float value : values) out.F32(value);
}

bool GuestNeeds::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  const uint32_t count = in.U32();
  if (!in.Ok() || version != kRecordVersion || count > kGuestNeedCount) {
    DebugPrintf("GuestNeeds: bad needs record\n");
    return false;
  }
  // Values go to a local array first, so a refused record leaves the guest's needs as they were.
  // The count check above keeps the loop inside this array.
  float loaded[kGuestNeedCount] = {};
  for (uint32_t i = 0; i < count; ++i) loaded[i] = in.F32();
  bool finite = true;
  // A NaN would never leave a need again: arithmetic keeps it, and the limits in Grow and
  // ConsumeTicks compare false against it.
  for (uint32_t i = 0; i < count; ++i) finite = finite && std::isfinite(loaded[i]);
  if (!in.Ok() || !finite) {
    DebugPrintf("GuestNeeds: bad needs record\n");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) values[i] = loaded[i];
  return true;
}

int32_t ChooseGuestThought(const GuestNeeds& needs, const CCharacterCondition& condition) {
  if (condition.health < kHurtHealth) return kThoughtHurt;
  int best = -1;
  for (size_t i = 0; i < kGuestNeedCount; ++i) {
    if (i == kNeedRest || !(needs.values[i] > 0.85f)) continue;
    if (best < 0 || needs.values[i] > needs.values[best]) best = static_cast<int>(i);
  }
  // Rest was skipped above, and it is a pressing Sleep that shows kThoughtRest. When ClothesChange
  // is highest the mood decides, even if another need is pressing: with ClothesChange at 0.95 and
  // Food at 0.9, food is not shown.
  if (best >= 0 && best != kNeedClothesChange) return kNeedThoughts[best];
  if (condition.drunkenness > 0.65f) return kThoughtDrunk;
  if (condition.happiness > 0.9f) return kThoughtHappy;
  if (condition.happiness <= 0.1f) return kThoughtSad;
  return kNoThought;
}
