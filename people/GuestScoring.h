#pragma once
// How attractive a use point is to a guest: the needs it serves, weighted by
// how pressing they are, over the distance, favouring points left idle.
#include "framework/Vector.h"
#include "people/GuestNeeds.h"

inline constexpr float kUnusablePointScore = -3.4028235e38f;

// The sum over served needs of the need (plus a little noise) cubed times the
// point's tick; a small wish for entertainment counts a flat 0.25.
float GuestNeedValue(const GuestNeeds& needs, const float (&ticks)[kGuestNeedCount]);

// The cheap distance estimate with height counting ten times: a point on
// another deck is farther than the same horizontal distance.
float GuestPointDistance(const TVector& guest, const TVector& point);

// (idle + 50) / (50 + distance + noise) x need value; the idle time is
// clamped to 0..200 seconds.
float GuestPointScore(float needValue, float distance, float idleSeconds);
