/*
 * Drives CFrameClock with a fake world and a fake host, so that time moves only when a test moves
 * it. FrameTick compares scaled time with a global time base and, once enough has gathered, calls
 * RunFrame, which renders, ticks and returns the milliseconds it used up; the time base then
 * advances by that amount. The fake world logs the calls in order, and most tests compare this log
 * and the new time base. Frame capture and key state are global too and are reset around the
 * tests.
 */
#include "framework/FrameClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/DebugSwitches.h"
#include "framework/VirtualKeys.h"
#include "platform/InputState.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Records what the frame does; each tick lasts 10 ms, each render 5 ms.
class FakeFrameWorld final : public FrameWorld {
 public:
  bool HasLayers() override { return layers; }
  float GetTimeScale() override { return timeScale; }
  bool IsMovieMode() override { return movieMode; }
  float GetMovieRate() override { return 15.0f; }
  void RunMovieFrame() override { calls.push_back("movie"); }
  // A world may run its first tick as part of rendering. The fake then logs that tick itself and
  // returns true, so the clock must not run it again; otherwise it clears lastTick, as nothing was
  // ticked yet.
  bool Render(float dt) override {
    calls.push_back("render " + Ms(dt));
    if (tickInsideRender) {
      calls.push_back("tick " + Ms(dt));
      lastTick = 0.010f;
    } else {
      lastTick = 0.0f;
    }
    return tickInsideRender;
  }
  bool Tick(float dt) override {
    calls.push_back("tick " + Ms(dt));
    lastTick = 0.010f;
    return tickSucceeds;
  }
  float GetLastTickDuration() override { return lastTick; }
  float GetLastRenderDuration() override { return 0.005f; }
  void SetFrameRate(float rate) override { frameRate = rate; }
  void SetLodScale(float scale) override { lodScale = scale; }
  void ResetFrameCounters() override { ++counterResets; }
  bool ShowsStatistics() override { return windowed; }
  uint32_t GetPolygonCount() override { return 1234; }
  void SetWindowTitle(const char* text) override { title = text; }
  void SetScreenshotName(const char* name) override { screenshot = name; }

  // Adding 0.5 rounds to the nearest millisecond. Plain truncation could turn 0.033f into 32.
  static std::string Ms(float seconds) { return std::to_string(static_cast<int>(seconds * 1000.0f + 0.5f)); }

  bool layers = true;
  float timeScale = 1.0f;
  bool movieMode = false;
  bool tickInsideRender = false;
  bool tickSucceeds = true;
  bool windowed = true;
  float lastTick = 0.0f;
  float frameRate = 0.0f;
  float lodScale = 1.0f;
  int counterResets = 0;
  std::string title;
  std::string screenshot;
  std::vector<std::string> calls;
};

class FakeClockHost final : public FrameClockHost {
 public:
  uint32_t TimeGetTime() override { return now; }
  bool HasFocus() override { return focused; }
  FrameWorld* GetFrameWorld() override { return world; }
  // Drops the world, so a later FrameTick finds none and ends the loop without shutting down a
  // second time.
  void Shutdown() override {
    ++shutdowns;
    world = nullptr;
  }
  uint32_t now = 1000000;
  bool focused = true;
  FrameWorld* world = nullptr;
  int shutdowns = 0;
};

struct TickCase {
  const char* name;
  uint32_t elapsed;  // scaled milliseconds since the time base
  bool tickInsideRender;
  bool tickSucceeds;
  bool focused;
  std::vector<std::string> calls;
  int32_t timeBaseMove;  // from the old time base; kToNowMinus33 for a resync to now - 33, kToNow for now
};

// Markers rather than distances. They lie far above any move a case expects, the largest being
// 495, so they cannot be mistaken for one.
constexpr int32_t kToNow = 1 << 30;
constexpr int32_t kToNowMinus33 = kToNow + 1;

// clock_ is built from host_, so it must stay declared after it: members are initialised in the
// order of declaration.
class FrameClockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::KeyStateReset();
    host_.world = &world_;
  }
  void TearDown() override {
    platform::KeyStateReset();
    FrameCaptureSwitch = 0;
  }
  // Computes now as the time base counts it, offset added before scaling, so that tests can place
  // the base relative to it.
  uint32_t Scaled() const { return ScaleTime(host_.now + kClockOffset, world_.timeScale); }

  FakeFrameWorld world_;
  FakeClockHost host_;
  CFrameClock clock_{host_};
};

class FrameTickTest : public FrameClockFixture, public ::testing::WithParamInterface<TickCase> {};

TEST_P(FrameTickTest, Pass) {
  const TickCase& c = GetParam();
  world_.tickInsideRender = c.tickInsideRender;
  world_.tickSucceeds = c.tickSucceeds;
  host_.focused = c.focused;
  // Unsigned subtraction wraps, so an elapsed time of -40 puts the time base 40 ms ahead of now.
  const uint32_t base = Scaled() - c.elapsed;
  SetFrameTimeBase(base);
  EXPECT_TRUE(clock_.FrameTick());
  EXPECT_THAT(world_.calls, ElementsAreArray(c.calls));
  // The main loop rests after every pass that ran no frame.
  EXPECT_EQ(clock_.RanFrame(), !c.calls.empty());
  // The default is a plain move from the old base. A failed tick expects a move of 0: its time is
  // not counted as used.
  uint32_t expected = base + static_cast<uint32_t>(c.timeBaseMove);
  if (c.timeBaseMove == kToNow) expected = Scaled();
  if (c.timeBaseMove == kToNowMinus33) expected = Scaled() - 33;
  EXPECT_EQ(GetFrameTimeBase(), expected);
}

const std::vector<std::string> kNothing;

// A frame starts at 33 ms and a step is at most 99 ms, so 150 ms becomes 99 + 51. Ticks stop at
// five, 495 ms: after 500 ms the last 5 ms stay for the next frame, while after 2000 ms the
// remaining 1505 ms are given up and the base is set to 33 ms before now. Without focus, or with
// the base ahead of now, nothing runs and the base moves to now.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTickTest,
    ::testing::Values(
        TickCase{"under33ms", 32, false, true, true, kNothing, 0},
        TickCase{"exactly33ms", 33, false, true, true, {"render 33", "tick 33"}, 33},
        TickCase{"ms150TickInRender", 150, true, true, true, {"render 99", "tick 99", "tick 51"}, 150},
        TickCase{"ms150NoTickInRender", 150, false, true, true, {"render 99", "tick 99", "tick 51"}, 150},
        TickCase{"backlog2sTickInRender", 2000, true, true, true,
                 {"render 99", "tick 99", "tick 99", "tick 99", "tick 99", "tick 99"}, kToNowMinus33},
        TickCase{"backlog2sNoTickInRender", 2000, false, true, true,
                 {"render 99", "tick 99", "tick 99", "tick 99", "tick 99", "tick 99"}, kToNowMinus33},
        TickCase{"ms500IsNoBacklog", 500, false, true, true,
                 {"render 99", "tick 99", "tick 99", "tick 99", "tick 99", "tick 99"}, 495},
        TickCase{"tickFails", 150, false, false, true, {"render 99", "tick 99"}, 0},
        TickCase{"unfocused", 150, false, true, false, kNothing, kToNow},
        TickCase{"clockBehindTimeBase", static_cast<uint32_t>(-40), false, true, true, kNothing, kToNow}),
    [](const ::testing::TestParamInfo<TickCase>& param) { return std::string(param.param.name); });

// In the render case "tick 99" inside the render is the layer's tick; the
// frame then runs four more ticks of 99 ms (five without one) and leaves 5 ms.
TEST_F(FrameTickTest, BacklogTickCountsDependOnTheTickInsideTheRender) {
  world_.tickInsideRender = true;
  // The arguments after the world are the elapsed time, the smallest step and the largest step;
  // the result is the time used, five steps of 99.
  EXPECT_EQ(clock_.RunFrame(world_, 500, 33, 99), 495u);
  EXPECT_EQ(std::count(world_.calls.begin(), world_.calls.end(), "tick 99"), 5);  // one inside the render
  world_.calls.clear();
  world_.tickInsideRender = false;
  EXPECT_EQ(clock_.RunFrame(world_, 500, 33, 99), 495u);
  EXPECT_EQ(std::count(world_.calls.begin(), world_.calls.end(), "tick 99"), 5);
}

TEST_F(FrameTickTest, TimeScaleChangeResynchronisesWithoutAFrame) {
  // 20 ms is below the smallest step, so this pass runs no frame and only makes the clock see the
  // first time scale.
  SetFrameTimeBase(Scaled() - 20);
  EXPECT_TRUE(clock_.FrameTick());
  // A new scale applies to the whole clock value, so scaled time jumps far back from the old base.
  // The base therefore has to be set to now, or the difference would be meaningless.
  world_.timeScale = 0.25f;
  EXPECT_TRUE(clock_.FrameTick());
  EXPECT_TRUE(world_.calls.empty());
  EXPECT_EQ(GetFrameTimeBase(), Scaled());
  // A quarter of 200 ms later a frame of 50 ms runs.
  host_.now += 200;
  EXPECT_TRUE(clock_.FrameTick());
  EXPECT_THAT(world_.calls, ElementsAre("render 50", "tick 50"));
}

TEST_F(FrameTickTest, ScaledTimeIsFixedPoint) {
  // A float has 24 significant bits, and near this value neighbouring floats lie 8 apart.
  // Multiplying in float would lose the exact milliseconds.
  EXPECT_EQ(ScaleTime(123456789u, 1.0f), 123456789u);
  EXPECT_EQ(ScaleTime(1000u, 0.25f), 250u);
  EXPECT_EQ(ScaleTime(0xFFFFFFFFu, 0.5f), 0x7FFFFFFFu);
  EXPECT_EQ(ScaleTime(1000u, 0.0f), 0u);
}

TEST_F(FrameTickTest, NoWorldOrNoLayersEndsTheLoop) {
  world_.layers = false;
  EXPECT_FALSE(clock_.FrameTick());
  EXPECT_EQ(host_.shutdowns, 1);
  // The host has no world any more, so the loop ends again but the shutdown count stays at 1.
  EXPECT_FALSE(clock_.FrameTick());
  EXPECT_EQ(host_.shutdowns, 1);
}

TEST_F(FrameTickTest, StatisticsGoToTheTitleWhenWindowed) {
  world_.tickInsideRender = false;
  // The 150 ms split into ticks of 99 and 51, so the measured cost is 5 + 2 * 10 = 25 ms, which
  // makes 40 frames per second.
  clock_.RunFrame(world_, 150, 33, 99);
  // Render 5 ms, two ticks of 10 ms.
  EXPECT_FLOAT_EQ(world_.frameRate, 40.0f);
  EXPECT_EQ(world_.title, "Time To Render=5.00ms, Frame Rate = 40.00, Time Per Tick = 10.00, Polys = 1234");
  EXPECT_EQ(world_.counterResets, 1);
  world_.title.clear();
  world_.windowed = false;
  clock_.RunFrame(world_, 150, 33, 99);
  EXPECT_TRUE(world_.title.empty());
  // 20 ms is less than the smallest step: no frame runs and no time is used.
  EXPECT_EQ(clock_.RunFrame(world_, 20, 33, 99), 0u);
}

TEST_F(FrameTickTest, PrintScreenTogglesTheScreenshotSeriesOnlyWithMovieCaptureOn) {
  // With the capture switch off, the key press must not start a series.
  platform::KeyStateChange(vk::kPrintScreen, true, false);
  clock_.RunFrame(world_, 150, 33, 99);
  EXPECT_FALSE(clock_.IsCapturingScreenshots());

  FrameCaptureSwitch = 1;
  // The key has to be released and pressed again to count as a new press.
  platform::KeyStateChange(vk::kPrintScreen, false, false);
  platform::KeyStateChange(vk::kPrintScreen, true, false);
  world_.calls.clear();
  // While capturing, a frame covers just 33 ms of the 150 that have passed, so the pictures are
  // evenly spaced in game time however long each one takes.
  EXPECT_EQ(clock_.RunFrame(world_, 150, 33, 99), 33u);
  EXPECT_TRUE(clock_.IsCapturingScreenshots());
  EXPECT_THAT(world_.calls, ElementsAre("render 33", "tick 33"));
  EXPECT_EQ(world_.lodScale, 1000.0f);
  EXPECT_EQ(world_.title, "Capturing");
  EXPECT_EQ(world_.screenshot, "captures/Scr00001.BMP");
  // There is no new key press, so the series goes on and the number in the file name rises.
  clock_.RunFrame(world_, 150, 33, 99);
  EXPECT_EQ(world_.screenshot, "captures/Scr00002.BMP");

  // The next press ends the series; the count stays at the two pictures taken.
  platform::KeyStateChange(vk::kPrintScreen, false, false);
  platform::KeyStateChange(vk::kPrintScreen, true, false);
  clock_.RunFrame(world_, 150, 33, 99);
  EXPECT_FALSE(clock_.IsCapturingScreenshots());
  EXPECT_EQ(clock_.GetScreenshotCount(), 2u);
}

TEST_F(FrameTickTest, MovieModeRunsTheMovieFrameInstead) {
  world_.movieMode = true;
  // The movie frame replaces both render and tick and reports no time used.
  EXPECT_EQ(clock_.RunFrame(world_, 150, 33, 99), 0u);
  EXPECT_THAT(world_.calls, ElementsAre("movie"));
}

struct PaceCase {
  const char* name;
  float timeScale;
  uint32_t refreshRate;  // 0: the display does not say
  int frames;            // drawn in one second of real time
};

class FramePaceTest : public FrameClockFixture, public ::testing::WithParamInterface<PaceCase> {};

// The loop passes once a millisecond for a second of real time. The display
// bounds the frames drawn where the steps alone would allow more; the scaled
// time simulated stays what the steps give, short of at most one frame's backlog.
TEST_P(FramePaceTest, FramesPerSecondOfRealTime) {
  const PaceCase& c = GetParam();
  world_.timeScale = c.timeScale;
  // Zero stands for an unknown rate, which is paced as 60.
  clock_.Pacer().SetRefreshRate(c.refreshRate);
  const uint32_t start = Scaled();
  SetFrameTimeBase(start);
  for (int pass = 0; pass < 1000; ++pass) {
    ++host_.now;
    ASSERT_TRUE(clock_.FrameTick());
  }
  // rfind with position 0 matches only at the start, so this counts the render entries and leaves
  // out the ticks.
  const auto frames = std::count_if(world_.calls.begin(), world_.calls.end(),
                                    [](const std::string& call) { return call.rfind("render", 0) == 0; });
  EXPECT_EQ(frames, c.frames);
  const uint32_t simulated = GetFrameTimeBase() - start;
  // Simulated time may not run ahead of the clock and may lag by less than one largest step. This
  // shows that bounding the drawing does not slow the game down.
  EXPECT_LE(simulated, Scaled() - start);
  EXPECT_GT(simulated + kMaximumStepMs, Scaled() - start);
}

// The clock advances by the scale on each 1 ms pass, and a frame needs 33 scaled ms. At scale 1
// that is 1000 / 33, or 30 frames. At scale 2 the first even value to reach 33 is 34, so a frame
// comes every 17 passes, 58 in all. At 2.2 it comes every 15 passes, which would be 66, and the
// display holds it to 60.
INSTANTIATE_TEST_SUITE_P(Cases, FramePaceTest,
                         ::testing::Values(PaceCase{"stepsBoundAtScale1", 1.0f, 60, 30},
                                           PaceCase{"stepsJustUnderTheRefresh", 2.0f, 60, 58},
                                           PaceCase{"stepsJustOverTheRefresh", 2.2f, 60, 60},
                                           PaceCase{"displayBoundAtScale4", 4.0f, 60, 60},
                                           PaceCase{"unknownRefreshIs60", 4.0f, 0, 60},
                                           PaceCase{"slowDisplay", 4.0f, 30, 30},
                                           PaceCase{"fastDisplay", 8.0f, 120, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
