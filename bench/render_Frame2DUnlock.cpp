// What the kept back-buffer image costs at an unlock, on the processor
// alone: 300 rows of a 1024 x 768 frame read back and sent whole, or only
// 400 columns of them ("Area"), at 32 and at 16 bits, against a plain copy of
// the frame's bytes in the same run. At 16 bits only what the lock changed
// goes back, and nothing changes here: the unlock is the comparison. The
// "copies" counter is one unlock in frame copies; an unoptimised build shows
// what the game's own debug build pays a frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/gfx/FrameImage.h"
#include "platform/gfx/GfxTypes.h"
#include "FrameCopy.h"

using namespace platform::gfx;

namespace {

// The frame, and the rows and columns its 2D pass draws in.
constexpr SurfaceArea kFrame{0, 0, 1024, 768};
constexpr SurfaceArea kRows{0, 200, kFrame.width, 300};
constexpr SurfaceArea kSprite{300, 200, 400, 300};

void RunUnlocks(benchmark::State& state, uint32_t format, SurfaceArea lock = kRows) {
  FrameImage frame;
  frame.Reset(format, kFrame.width, kFrame.height);
  using Clock = std::chrono::steady_clock;
  Clock::duration unlocks{};
  for (auto _ : state) {
    frame.FrameDrawn();
    frame.ImageForLock(lock.top, lock.top + lock.height, lock.left, lock.left + lock.width);
    frame.ReadBack(lock.top, lock.height, lock.left, lock.width);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(frame.Unlocked());
    unlocks += Clock::now() - start;
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(unlocks).count() / static_cast<double>(state.iterations());
  if (CopySeconds() > 0) state.counters["copies"] = seconds / CopySeconds();
}

void BM_CopyFrame(benchmark::State& state) { CopySeconds() = TimeFrameCopy(state, kFrame.width, kFrame.height); }
BENCHMARK(BM_CopyFrame);

void BM_UnlockReadRows32(benchmark::State& state) { RunUnlocks(state, kFormatX8R8G8B8); }
BENCHMARK(BM_UnlockReadRows32);
void BM_UnlockReadRows16(benchmark::State& state) { RunUnlocks(state, kFormatX1R5G5B5); }
BENCHMARK(BM_UnlockReadRows16);
void BM_UnlockReadArea32(benchmark::State& state) { RunUnlocks(state, kFormatX8R8G8B8, kSprite); }
BENCHMARK(BM_UnlockReadArea32);
void BM_UnlockReadArea16(benchmark::State& state) { RunUnlocks(state, kFormatX1R5G5B5, kSprite); }
BENCHMARK(BM_UnlockReadArea16);

}  // namespace
