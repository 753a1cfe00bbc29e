// One 1024 x 768 frame of the game with and without a 2D pass (lock the back
// buffer, blit a 400 x 300 sprite, unlock), at 32 and at 16 bits, against a
// plain copy of the frame's bytes in the same run. The "copies" counter is
// what the pass adds to the frame without it, in frame copies (aim: 4 or
// less); "samePixels" is 1 when a later lock shows the sprite unchanged;
// "readKB" and "sentKB" the device's bytes read back and sent to textures in
// a frame with the pass; "cpuCopies" what the pass adds in the main thread's
// own processor time (the driver's worker threads left out), which a loaded
// machine disturbs far less than the wall-clock "copies".
// "Cleared" frames hold only a clear under the 2D pass; "drawn" frames a
// triangle as well, so the device must read the frame back: the whole frame
// for a plain lock, only the sprite's rows for a lock of rows ("Rows"), only
// the sprite's own pixels for a lock of its area ("Area").
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" bench_render_Frame2D
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "framework/Settings.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"
#include "BenchScreen.h"
#include "FrameCopy.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint32_t kSpriteWidth = 400;
constexpr uint32_t kSpriteHeight = 300;

std::map<uint32_t, BenchScreen>& Screens() {
  static std::map<uint32_t, BenchScreen> screens;
  return screens;
}

// One window and rasterizer per depth for the whole run. They go before the
// render library's own statics do, which their release still uses.
CD3DRasterizer* ScreenAt(uint32_t bits) {
  BenchScreen& screen = Screens()[bits];
  if (screen.rasterizer) return screen.rasterizer.get();
  OpenBenchScreen(screen, "frame 2D bench", kWidth, kHeight, bits);
  static const int released = std::atexit([] { Screens().clear(); });
  (void)released;
  return screen.rasterizer.get();
}

void DrawTriangle(CD3DRasterizer& rasterizer) {
  TLVertex v[3];
  const float xs[3] = {100, 900, 100}, ys[3] = {100, 100, 700};
  for (int i = 0; i < 3; ++i) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].z = 0.5f;
    v[i].diffuse = 0xFF20C040u;
  }
  const uint16_t indices[3] = {0, 1, 2};
  rasterizer.DrawTLTriangles(v, 3, indices, 1, nullptr, nullptr, 1.0f);
}

struct Box {
  uint32_t left, top, width, height;
};
constexpr Box kSprite{300, 200, kSpriteWidth, kSpriteHeight};
// An interface's bars: a button at the top right, a strip along the bottom.
constexpr Box kBars[] = {{kWidth - 120, 0, 120, 24}, {0, kHeight - 64, kWidth, 64}};

// An opaque picture in the surface's own layout, row after row, from the
// sprite's bytes.
void Blit(const LockedSurfaceInfo& info, const std::vector<uint8_t>& sprite, const Box& box) {
  const size_t rowBytes = static_cast<size_t>(box.width) * info.bytesPerPixel;
  auto* bits = static_cast<uint8_t*>(info.bits);
  for (uint32_t y = 0; y < box.height; ++y) {
    std::memcpy(bits + static_cast<size_t>(y + box.top) * info.pitch + box.left * info.bytesPerPixel,
                sprite.data() + y * rowBytes, rowBytes);
  }
}

enum class Frame { Cleared, Drawn };
enum class Lock { Whole, Rows, Area, BarsCovered, BarsApart };

LockedSurfaceInfo* LockFor2D(CD3DRasterizer& rasterizer, Lock lock, const Box& box) {
  if (lock == Lock::Area || lock == Lock::BarsApart) {
    return rasterizer.LockBackBufferArea(box.left, box.top, box.width, box.height);
  }
  return lock == Lock::Rows ? rasterizer.LockBackBufferRows(box.top, box.height) : rasterizer.LockBackBuffer();
}

// The 2D pass; true when the back buffer locked.
bool Draw2D(CD3DRasterizer& rasterizer, Lock lock, const std::vector<uint8_t>& sprite) {
  if (lock == Lock::BarsCovered) {
    LockedSurfaceInfo* info = rasterizer.LockBackBuffer();
    if (info) {
      for (const Box& box : kBars) Blit(*info, sprite, box);
    }
    rasterizer.UnlockBackBuffer();
    return info != nullptr;
  }
  const std::vector<Box> boxes =
      lock == Lock::BarsApart ? std::vector<Box>(std::begin(kBars), std::end(kBars)) : std::vector<Box>{kSprite};
  bool locked = true;
  for (const Box& box : boxes) {
    LockedSurfaceInfo* info = LockFor2D(rasterizer, lock, box);
    locked = locked && info != nullptr;
    if (info) Blit(*info, sprite, box);
    rasterizer.UnlockBackBuffer();
  }
  return locked;
}

// One frame; true when the 2D pass locked the back buffer.
bool DrawFrame(CD3DRasterizer& rasterizer, Frame frame, Lock lock, const std::vector<uint8_t>* sprite) {
  rasterizer.BeginFrame();
  rasterizer.Clear(true, true, 0xFF102030u);
  if (frame == Frame::Drawn) DrawTriangle(rasterizer);
  rasterizer.EndFrame();
  const bool locked = sprite != nullptr && Draw2D(rasterizer, lock, *sprite);
  rasterizer.Present();
  return locked;
}

// Whether a lock shows the picture's colours where the last frame's pass put
// them (a 32-bit frame keeps no alpha of its own).
bool Survives(const LockedSurfaceInfo& info, const std::vector<uint8_t>& sprite, const Box& box) {
  const uint32_t bytes = info.bytesPerPixel;
  const uint32_t colourBytes = bytes == 4 ? 3 : bytes;
  bool same = true;
  for (uint32_t y = 0; y < box.height; ++y) {
    const uint8_t* row =
        static_cast<uint8_t*>(info.bits) + static_cast<size_t>(y + box.top) * info.pitch + box.left * bytes;
    for (uint32_t x = 0; x < box.width; ++x) {
      same = same && std::memcmp(row + x * bytes, &sprite[(y * box.width + x) * bytes], colourBytes) == 0;
    }
  }
  return same;
}

bool PassSurvives(CD3DRasterizer& rasterizer, Lock lock, const std::vector<uint8_t>& sprite) {
  LockedSurfaceInfo* info = rasterizer.LockBackBuffer();
  if (!info) return false;
  bool same = true;
  if (lock == Lock::BarsCovered || lock == Lock::BarsApart) {
    for (const Box& box : kBars) same = same && Survives(*info, sprite, box);
  } else {
    same = Survives(*info, sprite, kSprite);
  }
  rasterizer.UnlockBackBuffer();
  return same;
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames without and with the 2D pass, one after the other, so that both
// see the same load on the machine.
void RunFrames(benchmark::State& state, uint32_t bits, Frame frame, Lock lock = Lock::Whole) {
  CD3DRasterizer* rasterizer = ScreenAt(bits);
  if (!rasterizer) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  std::vector<uint8_t> sprite(static_cast<size_t>(kSpriteWidth) * kSpriteHeight * (bits / 8));
  for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = static_cast<uint8_t>(i * 7 + 3);
  using Clock = std::chrono::steady_clock;
  Clock::duration without{}, with{};
  bool locked = true;
  double readBytes = 0, sentBytes = 0, cpuWithout = 0, cpuWith = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = ThreadSeconds();
    DrawFrame(*rasterizer, frame, lock, nullptr);
    const auto middle = Clock::now();
    const double cpuMiddle = ThreadSeconds();
    locked = DrawFrame(*rasterizer, frame, lock, &sprite) && locked;
    without += middle - start;
    with += Clock::now() - middle;
    cpuWithout += cpuMiddle - cpuStart;
    cpuWith += ThreadSeconds() - cpuMiddle;
    const DeviceCounters counters = rasterizer->GetDevice()->GetPresentedFrameCounters();
    readBytes += static_cast<double>(counters.bytesReadBack);
    sentBytes += static_cast<double>(counters.textureBytesUploaded);
  }
  if (!locked) state.SkipWithError("the back buffer did not lock");
  const double frames = static_cast<double>(state.iterations());
  const double withoutSeconds = std::chrono::duration<double>(without).count() / frames;
  const double withSeconds = std::chrono::duration<double>(with).count() / frames;
  state.counters["without_ms"] = withoutSeconds * 1e3;
  state.counters["with_ms"] = withSeconds * 1e3;
  if (CopySeconds() > 0) {
    state.counters["copies"] = (withSeconds - withoutSeconds) / CopySeconds();
    state.counters["cpuCopies"] = (cpuWith - cpuWithout) / frames / CopySeconds();
  }
  state.counters["readKB"] = readBytes / frames / 1024;
  state.counters["sentKB"] = sentBytes / frames / 1024;
  state.counters["samePixels"] = PassSurvives(*rasterizer, lock, sprite) ? 1 : 0;
}

void BM_CopyFrame(benchmark::State& state) { CopySeconds() = TimeFrameCopy(state, kWidth, kHeight); }
BENCHMARK(BM_CopyFrame);

void BM_ClearedFrame32(benchmark::State& state) { RunFrames(state, 32, Frame::Cleared); }
BENCHMARK(BM_ClearedFrame32)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame32(benchmark::State& state) { RunFrames(state, 32, Frame::Drawn); }
BENCHMARK(BM_DrawnFrame32)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame32Rows(benchmark::State& state) { RunFrames(state, 32, Frame::Drawn, Lock::Rows); }
BENCHMARK(BM_DrawnFrame32Rows)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame32Area(benchmark::State& state) { RunFrames(state, 32, Frame::Drawn, Lock::Area); }
BENCHMARK(BM_DrawnFrame32Area)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame32BarsCovered(benchmark::State& state) { RunFrames(state, 32, Frame::Drawn, Lock::BarsCovered); }
BENCHMARK(BM_DrawnFrame32BarsCovered)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame32BarsApart(benchmark::State& state) { RunFrames(state, 32, Frame::Drawn, Lock::BarsApart); }
BENCHMARK(BM_DrawnFrame32BarsApart)->Unit(benchmark::kMillisecond);
void BM_ClearedFrame16(benchmark::State& state) { RunFrames(state, 16, Frame::Cleared); }
BENCHMARK(BM_ClearedFrame16)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame16(benchmark::State& state) { RunFrames(state, 16, Frame::Drawn); }
BENCHMARK(BM_DrawnFrame16)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame16Rows(benchmark::State& state) { RunFrames(state, 16, Frame::Drawn, Lock::Rows); }
BENCHMARK(BM_DrawnFrame16Rows)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame16Area(benchmark::State& state) { RunFrames(state, 16, Frame::Drawn, Lock::Area); }
BENCHMARK(BM_DrawnFrame16Area)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame16BarsCovered(benchmark::State& state) { RunFrames(state, 16, Frame::Drawn, Lock::BarsCovered); }
BENCHMARK(BM_DrawnFrame16BarsCovered)->Unit(benchmark::kMillisecond);
void BM_DrawnFrame16BarsApart(benchmark::State& state) { RunFrames(state, 16, Frame::Drawn, Lock::BarsApart); }
BENCHMARK(BM_DrawnFrame16BarsApart)->Unit(benchmark::kMillisecond);

}  // namespace
