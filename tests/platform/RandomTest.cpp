/*
 * Seed 1 must give five fixed values in order, and 10000 draws from another seed must stay within
 * 0 and kRandomMax.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

TEST(RandomTest, MatchesTheWindowsRuntimeSequence) {
  platform::SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(platform::Random(), value);
}

TEST(RandomTest, StaysInFifteenBits) {
  platform::SeedRandom(0xDEADBEEF);
  for (int i = 0; i < 10000; ++i) {
    const int value = platform::Random();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, platform::kRandomMax);
  }
}
