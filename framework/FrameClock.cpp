/*
 * Compares the scaled millisecond clock with a stored time base and, when enough time lies between
 * them, runs one frame of render and ticks. FrameTick decides whether a frame runs and then moves
 * the base by what RunFrame consumed, so a remainder too short for a step carries over to the next
 * pass. The base is shared through free functions, and other code may move it between passes.
 */
#include "framework/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/DebugSwitches.h"
#include "framework/VirtualKeys.h"
#include "platform/InputState.h"

namespace {

uint32_t g_timeBase = 0;

constexpr float kCaptureLodScale = 1000.0f;

}  // namespace

uint32_t GetFrameTimeBase() { return g_timeBase; }

void SetFrameTimeBase(uint32_t timeBase) { g_timeBase = timeBase; }

// The scale becomes a 32.32 factor and the upper half of the product is the result: t = 1000 at
// scale 0.5 gives k = 2^31 and a result of 500.
uint32_t ScaleTime(uint32_t t, float scale) {
  const double factor = static_cast<double>(scale) * 4294967296.0;
  // Beyond the range of a 64-bit factor the scale means nothing; treat it as 0.
  const bool representable = std::isfinite(factor) && std::fabs(factor) < 9.2e18;
  const auto k = representable ? static_cast<uint64_t>(static_cast<int64_t>(factor)) : 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(t) * k) >> 32);
}

bool CFrameClock::FrameTick() {
  ranFrame_ = false;
  FrameWorld* world = host_.GetFrameWorld();
  if (!world) return false;
  if (!world->HasLayers()) {
    host_.Shutdown();
    return false;
  }
  const uint32_t real = host_.TimeGetTime();
  const uint32_t now = real + kClockOffset;
  const uint32_t scaled = ScaleTime(now, world->GetTimeScale());
  // Read as signed, the wrapped difference turns negative when the base lies ahead of the clock;
  // the base is then set to the present and no frame runs.
  const auto elapsed = static_cast<int32_t>(scaled - g_timeBase);
  if (elapsed < 0) {
    g_timeBase = scaled;
    return true;
  }
  const uint32_t capped = std::min(static_cast<uint32_t>(elapsed), kBacklogCapMs);
  // Time passes without simulation while the game is not focused.
  if (!host_.HasFocus()) {
    g_timeBase = scaled;
    return true;
  }
  if (capped < kMinimumStepMs || !pacer_.IsFrameDue(real)) return true;
  const uint32_t consumed = RunFrame(*world, capped, kMinimumStepMs, kMaximumStepMs);
  pacer_.FrameDrawn(real);
  ranFrame_ = true;
  // After a 700 ms stall at most 500 ms are simulated, and the base goes 33 ms behind the clock:
  // the rest is dropped, yet the next pass already has a full minimum step.
  if (static_cast<uint32_t>(elapsed) > kBacklogCapMs) {
    g_timeBase = scaled - kMinimumStepMs;
  } else {
    g_timeBase += consumed;
  }
  return true;
}

uint32_t CFrameClock::RunFrame(FrameWorld& world, uint32_t elapsed, uint32_t minimum, uint32_t maximum) {
  if (world.IsMovieMode()) {
    world.RunMovieFrame();
    const float rate = world.GetMovieRate();
    return rate > 0.0f ? static_cast<uint32_t>(1.0f / rate) : 0;
  }
  if (elapsed < minimum) return 0;
  if (FrameCaptureSwitch != 0 && (platform::GetAsyncKeyState(vk::kPrintScreen) & platform::kKeyPressedBit) != 0) {
    capturing_ = !capturing_;
  }
  if (capturing_) {
    // While capturing, a frame simulates a single 33 ms step however long it took to draw, so the
    // picture series advances evenly.
    elapsed = minimum;
    world.SetLodScale(kCaptureLodScale);
  }
  const uint32_t first = std::min(elapsed, maximum);
  world.ResetFrameCounters();
  float tickSeconds = 0.0f;
  uint32_t ticks = 0;
  uint32_t consumed = 0;
  // Only a tick run inside the render uses up the first step; otherwise the loop below simulates
  // all of it. With 220 ms elapsed and such a tick, the steps are 99 and 99, and the last 22 ms
  // stay in the backlog.
  if (world.Render(static_cast<float>(first) * 0.001f)) {
    tickSeconds = world.GetLastTickDuration();
    ticks = 1;
    consumed = first;
  }
  while (consumed < elapsed) {
    const uint32_t remaining = elapsed - consumed;
    if (remaining < minimum) break;
    const uint32_t step = std::min(remaining, maximum);
    if (!world.Tick(static_cast<float>(step) * 0.001f)) return 0;
    tickSeconds += world.GetLastTickDuration();
    ++ticks;
    consumed += step;
  }
  const float renderMs = world.GetLastRenderDuration() * 1000.0f;
  const float tickMs = tickSeconds * 1000.0f;
  const float perTick = ticks > 0 ? tickMs / static_cast<float>(ticks) : tickMs;
  if (renderMs + tickMs > 0.0f) {
    frameRate_ = 1000.0f / (renderMs + tickMs);
    world.SetFrameRate(frameRate_);
  }
  if (world.ShowsStatistics()) {
    char title[160];
    std::snprintf(title, sizeof(title), "Time To Render=%.2fms, Frame Rate = %.2f, Time Per Tick = %.2f, Polys = %d",
                  static_cast<double>(renderMs), static_cast<double>(frameRate_), static_cast<double>(perTick),
                  static_cast<int>(world.GetPolygonCount()));
    world.SetWindowTitle(title);
  }
  if (capturing_) {
    ++screenshotCount_;
    char name[64];
    std::snprintf(name, sizeof(name), kScreenshotPattern, static_cast<int>(screenshotCount_));
    world.SetWindowTitle("Capturing");
    world.SetScreenshotName(name);
  }
  return consumed;
}
