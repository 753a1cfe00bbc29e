// One 1024 x 768 frame of the game with and without a 2D pass (lock the back
// buffer, blit a 400 x 300 sprite, unlock), at 32 and at 16 bits, against a
// plain copy of the frame's bytes in the same run. The "copies" counter of a
// 2D benchmark is what its pass adds to the frame without it, in frame copies
// (aim: 4 or less). "Cleared" frames hold only a clear under the 2D pass;
// "drawn" frames a triangle as well, so the device must read the frame back.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" bench_render_Frame2D
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Settings.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"
#include "FrameCopy.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint32_t kSpriteWidth = 400;
constexpr uint32_t kSpriteHeight = 300;

// Seconds per iteration of each benchmark, for the ratios of the 2D ones.
std::map<std::string, double>& Seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

struct Screen {
  std::unique_ptr<DeviceWindow> window;
  std::unique_ptr<CD3DRasterizer> rasterizer;
};

std::map<uint32_t, Screen>& Screens() {
  static std::map<uint32_t, Screen> screens;
  return screens;
}

// One window and rasterizer per depth for the whole run. They go before the
// render library's own statics do, which their release still uses.
CD3DRasterizer* ScreenAt(uint32_t bits) {
  Screen& screen = Screens()[bits];
  if (screen.rasterizer) return screen.rasterizer.get();
  if (!std::getenv("DISPLAY")) return nullptr;
  screen.window = DeviceWindow::Create("frame 2D bench", kWidth, kHeight);
  if (!screen.window) return nullptr;
  screen.rasterizer = std::make_unique<CD3DRasterizer>();
  DisplaySettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.bitsPerPixel = bits;
  settings.fullScreen = bits == 16 ? 1 : 0;  // a window takes the desktop's 32 bits
  if (!screen.rasterizer->Init(screen.window->Handle(), settings)) screen.rasterizer.reset();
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

// An opaque sprite in the surface's own layout, row after row.
void BlitSprite(const LockedSurfaceInfo& info, const std::vector<uint8_t>& sprite) {
  const size_t rowBytes = static_cast<size_t>(kSpriteWidth) * info.bytesPerPixel;
  auto* bits = static_cast<uint8_t*>(info.bits);
  for (uint32_t y = 0; y < kSpriteHeight; ++y) {
    std::memcpy(bits + static_cast<size_t>(y + 200) * info.pitch + 300 * info.bytesPerPixel,
                sprite.data() + y * rowBytes, rowBytes);
  }
}

enum class Frame { Cleared, Drawn };

void RunFrames(benchmark::State& state, uint32_t bits, Frame frame, bool pass, const std::string& key) {
  CD3DRasterizer* rasterizer = ScreenAt(bits);
  if (!rasterizer) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  std::vector<uint8_t> sprite(static_cast<size_t>(kSpriteWidth) * kSpriteHeight * (bits / 8));
  for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = static_cast<uint8_t>(i * 7 + 3);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rasterizer->BeginFrame();
    rasterizer->Clear(true, true, 0xFF102030u);
    if (frame == Frame::Drawn) DrawTriangle(*rasterizer);
    rasterizer->EndFrame();
    if (pass) {
      LockedSurfaceInfo* info = rasterizer->LockBackBuffer();
      if (info) BlitSprite(*info, sprite);
      rasterizer->UnlockBackBuffer();
    }
    rasterizer->Present();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Seconds()[key] = elapsed.count() / static_cast<double>(state.iterations());
}

void AddedCopies(benchmark::State& state, const std::string& with2D, const std::string& without) {
  const double copy = Seconds()["copy"];
  const double base = Seconds()[without];
  const double with = Seconds()[with2D];
  if (copy > 0 && base > 0) state.counters["copies"] = (with - base) / copy;
}

void BM_CopyFrame(benchmark::State& state) { Seconds()["copy"] = TimeFrameCopy(state, kWidth, kHeight); }
BENCHMARK(BM_CopyFrame);

#define FRAME_BENCHMARKS(bits, kind)                                                                      \
  void BM_##kind##Frame##bits(benchmark::State& state) {                                                  \
    RunFrames(state, bits, Frame::kind, false, #kind #bits);                                              \
  }                                                                                                       \
  BENCHMARK(BM_##kind##Frame##bits)->Unit(benchmark::kMillisecond);                                       \
  void BM_##kind##Frame##bits##With2D(benchmark::State& state) {                                          \
    RunFrames(state, bits, Frame::kind, true, #kind #bits "2D");                                          \
    AddedCopies(state, #kind #bits "2D", #kind #bits);                                                    \
  }                                                                                                       \
  BENCHMARK(BM_##kind##Frame##bits##With2D)->Unit(benchmark::kMillisecond);

FRAME_BENCHMARKS(32, Cleared)
FRAME_BENCHMARKS(32, Drawn)
FRAME_BENCHMARKS(16, Cleared)
FRAME_BENCHMARKS(16, Drawn)

}  // namespace
