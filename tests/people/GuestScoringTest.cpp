/*
 * Checks the arithmetic a guest uses to rate use points: the distance, the score from value,
 * distance and idle time, and the value of the needs a point serves.
 */
#include "people/GuestScoring.h"

#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

TEST(GuestScoringTest, HeightCountsTenTimes) {
  const TVector guest(0, 0, 0);
  EXPECT_FLOAT_EQ(GuestPointDistance(guest, TVector(10, 0, 0)), 10.0f);
  // The third coordinate counts tenfold, and the result is 10.25 where the straight-line length
  // would be about 10.05.
  EXPECT_FLOAT_EQ(GuestPointDistance(guest, TVector(1, 0, 1)), 10.25f);
  EXPECT_FLOAT_EQ(GuestPointDistance(guest, TVector(0, -1, 0)), 1.0f);
}

TEST(GuestScoringTest, IdleTimeIsCapped) {
  struct Case {
    float idle, clampedIdle;
  };
  const Case cases[] = {{300.0f, 200.0f}, {200.0f, 200.0f}, {-5.0f, 0.0f}, {20.0f, 20.0f}};
  for (const Case& c : cases) {
    // Seeded twice with the same number, so r equals the random draw inside GuestPointScore. An
    // idle time of 300 counts as 200, which makes the numerator 250.
    platform::SeedRandom(3);
    const float r = static_cast<float>(platform::Random()) / 32767.0f;
    platform::SeedRandom(3);
    EXPECT_FLOAT_EQ(GuestPointScore(2.0f, 10.0f, c.idle), (c.clampedIdle + 50.0f) / (60.0f + 40.0f * r) * 2.0f);
  }
}

TEST(GuestScoringTest, NeedValueWeighsPressingNeeds) {
  GuestNeeds needs;
  for (float& v : needs.values) v = 0.0f;
  needs.values[kNeedFood] = 0.9f;
  needs.values[kNeedEntertainment] = 0.2f;
  float ticks[kGuestNeedCount] = {};
  ticks[kNeedFood] = 2.0f;
  ticks[kNeedEntertainment] = 1.0f;
  ticks[kNeedDrink] = -1.0f;  // not served
  const float value = GuestNeedValue(needs, ticks);
  // Food (0.9..1.0)^3 x 2, entertainment below 0.5 a flat 0.25.
  EXPECT_GE(value, 0.729f * 2 + 0.25f);
  EXPECT_LE(value, 1.0f * 2 + 0.25f + 1e-5f);
}

}  // namespace
