/*
 * Turns needs, distance and idle time into one score for a use point, with fresh random noise so
 * that equal inputs can score differently.
 */
#include "people/GuestScoring.h"

#include <algorithm>
#include <cmath>

#include "people/WorldLookup.h"

float GuestNeedValue(const GuestNeeds& needs, const float (&ticks)[kGuestNeedCount]) {
  float value = 0.0f;
  for (size_t i = 0; i < kGuestNeedCount; ++i) {
    if (!(ticks[i] > 0.0f)) continue;
    const float w = needs.values[i] + 0.1f * UnitRandom();
    // At 0.4 entertainment weighs 0.25 where the cube would give 0.064; at 0.5 the cube takes over
    // with 0.125.
    const float weight = i == kNeedEntertainment && w < 0.5f ? 0.25f : w * w * w;
    value += weight * ticks[i];
  }
  return value;
}

float GuestPointDistance(const TVector& guest, const TVector& point) {
  const TVector d = point - guest;
  return TVector(d.x, d.y, 10.0f * d.z).FastLength();
}

float GuestPointScore(float needValue, float distance, float idleSeconds) {
  const float idle = std::clamp(idleSeconds, 0.0f, 200.0f);
  return (idle + 50.0f) / (50.0f + distance + 40.0f * UnitRandom()) * needValue;
}
