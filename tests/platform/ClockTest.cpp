/*
 * Reads each clock twice and compares the two readings in order.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(ClockTest, MillisecondsAdvanceAcrossASleep) {
  const uint32_t before = platform::TimeGetTime();
  // A late wake-up passes too, as the check sets only a lower limit.
  platform::SleepMilliseconds(20);
  // Unsigned difference: correct across the 32-bit wrap as well.
  EXPECT_GE(static_cast<uint32_t>(platform::TimeGetTime() - before), 19u);
}

TEST(ClockTest, PerformanceCounterIsMonotonic) {
  const int64_t a = platform::PerformanceCounter();
  const int64_t b = platform::PerformanceCounter();
  // Equal readings pass: both calls may fall within one tick.
  EXPECT_LE(a, b);
  EXPECT_GT(platform::PerformanceFrequency(), 0);
}
