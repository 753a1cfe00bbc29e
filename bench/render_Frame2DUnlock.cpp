// What the kept back-buffer image costs at an unlock, on the processor
// alone: 300 rows of a 1024 x 768 frame read back and sent whole, or only
// 400 columns of them ("Area"), at 32 and at 16 bits, against a plain copy of
// the frame's bytes in the same run. The
// "copies" counter is one unlock in frame copies; an unoptimised build shows
// what the game's own debug build pays a frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/gfx/FrameImage.h"
#include "platform/gfx/GfxTypes.h"
#include "FrameCopy.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint32_t kFirstRow = 200;
constexpr uint32_t kRows = 300;
constexpr uint32_t kLeft = 300;
constexpr uint32_t kColumns = 400;

void RunUnlocks(benchmark::State& state, uint32_t format, uint32_t left = 0, uint32_t columns = kWidth) {
  FrameImage frame;
  frame.Reset(format, kWidth, kHeight);
  using Clock = std::chrono::steady_clock;
  Clock::duration unlocks{};
  for (auto _ : state) {
    frame.FrameDrawn();
    frame.ImageForLock(kFirstRow, kFirstRow + kRows, left, left + columns);
    frame.ReadBack(kFirstRow, kRows, left, columns);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(frame.Unlocked());
    unlocks += Clock::now() - start;
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(unlocks).count() / static_cast<double>(state.iterations());
  if (CopySeconds() > 0) state.counters["copies"] = seconds / CopySeconds();
}

void BM_CopyFrame(benchmark::State& state) { CopySeconds() = TimeFrameCopy(state, kWidth, kHeight); }
BENCHMARK(BM_CopyFrame);

void BM_UnlockReadRows32(benchmark::State& state) { RunUnlocks(state, kFormatX8R8G8B8); }
BENCHMARK(BM_UnlockReadRows32);
void BM_UnlockReadRows16(benchmark::State& state) { RunUnlocks(state, kFormatX1R5G5B5); }
BENCHMARK(BM_UnlockReadRows16);
void BM_UnlockReadArea32(benchmark::State& state) { RunUnlocks(state, kFormatX8R8G8B8, kLeft, kColumns); }
BENCHMARK(BM_UnlockReadArea32);
void BM_UnlockReadArea16(benchmark::State& state) { RunUnlocks(state, kFormatX1R5G5B5, kLeft, kColumns); }
BENCHMARK(BM_UnlockReadArea16);

}  // namespace
