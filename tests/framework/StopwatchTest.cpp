#include "framework/Stopwatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A scripted time source: every counter read advances by a fixed step, and the
// tests move the clocks forward by hand in between.
int64_t g_frequency = 0;
int64_t g_counter = 0;
int64_t g_counterStep = 0;
int64_t g_clock = 0;

int64_t FakeFrequency() { return g_frequency; }
int64_t FakeCounter() {
  g_counter += g_counterStep;
  return g_counter;
}
int64_t FakeClock() { return g_clock; }

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_frequency = 1000;
    g_counter = 0;
    g_counterStep = 0;
    g_clock = 0;
    CStopwatch::SetTimeSource({&FakeFrequency, &FakeCounter, &FakeClock});
  }
  void TearDown() override { CStopwatch::UseDefaultTimeSource(); }
};

TEST_F(StopwatchTest, CounterModeSubtractsTheSmallestReadOverhead) {
  g_counterStep = 3;  // every read costs three counts
  CStopwatch watch;
  watch.Start();
  g_counter += 500;
  // 500 counts passed, plus the closing read's step (3) that the overhead takes off.
  EXPECT_DOUBLE_EQ(watch.Stop(), 0.5);
}

TEST_F(StopwatchTest, VeryShortMeasurementMayComeOutNegative) {
  g_counterStep = 5;  // calibration sees reads costing five counts
  CStopwatch watch;
  watch.Start();
  g_counterStep = 0;  // ... and this measurement none at all
  EXPECT_DOUBLE_EQ(watch.Stop(), -0.005);
}

TEST_F(StopwatchTest, FallsBackToTheProcessClockWithoutACounter) {
  g_frequency = 0;
  CStopwatch watch;
  g_clock = 1000;
  watch.Start();
  g_clock += 50;
  EXPECT_DOUBLE_EQ(watch.Stop(), 0.05);
}

TEST_F(StopwatchTest, NestedStopwatchesReportTheirOwnIntervals) {
  CStopwatch render;
  CStopwatch tick;
  render.Start();
  g_counter += 100;
  CStopwatch::ResetCalibration();
  tick.Start();
  EXPECT_EQ(CStopwatch::NestingDepth(), 2u);
  g_counter += 40;
  EXPECT_DOUBLE_EQ(tick.Stop(), 0.04);
  g_counter += 10;
  EXPECT_DOUBLE_EQ(render.Stop(), 0.15);
  EXPECT_EQ(CStopwatch::NestingDepth(), 0u);
}

TEST_F(StopwatchTest, StopwatchStartedWithoutCalibrationStillKnowsTheFrequency) {
  CStopwatch first;
  first.Start();
  first.Stop();
  CStopwatch second;  // no calibration reset before its first Start
  second.Start();
  g_counter += 250;
  EXPECT_DOUBLE_EQ(second.Stop(), 0.25);
}

TEST(StopwatchPlatformTest, MeasuresForwardOnThePlatformCounter) {
  CStopwatch::ResetCalibration();
  CStopwatch watch;
  watch.Start();
  const double seconds = watch.Stop();
  EXPECT_TRUE(std::isfinite(seconds));
  EXPECT_GT(seconds, -0.001);  // at worst the read overhead below zero
}

}  // namespace
