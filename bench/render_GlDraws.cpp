// 1,000 small draws on the OpenGL device with nothing changed between them,
// from memory (the 2D and immediate path) and from device buffers (meshes),
// against one copy of a 1024 x 768 frame's bytes in the same run. Counters per
// draw: "copies" (time against the copy), "apiCalls", and "uniformsAfterFirst"
// (uniform uploads of all draws but the first; aim: at most 10 calls, none).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" bench_render_GlDraws
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "render/RasterizerVertex.h"
#include "FrameCopy.h"

using namespace platform::gfx;

namespace {

// Times a frame holding 1,000 repeats of one small quad and reads the device's own call counters
// around the draws. Both draw benchmarks take the shared device, set their state once, then hand a
// draw call to the common frame loop, so nothing changes from one draw to the next. The copy
// benchmark is registered ahead of them because it stores the time they divide by, and Google
// Benchmark runs in registration order by default.
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kDraws = 1000;

// Members are destroyed in reverse order, so the device goes before the system that made it, and
// the window it draws in goes last.
struct Bench {
  std::unique_ptr<DeviceWindow> window;
  SystemPtr system;
  DevicePtr device;
};

// Opens the window and device on the first successful call and returns the same device afterwards,
// since Google Benchmark may call a benchmark function several times while it settles on an
// iteration count. Null means there is no display or a step failed; nothing records the failure,
// so the next call tries again.
IDevice* Device() {
  static Bench bench;
  if (bench.device) return bench.device.get();
  if (!std::getenv("DISPLAY")) return nullptr;
  bench.window = DeviceWindow::Create("draws bench", kWidth, kHeight);
  bench.system = bench.window ? CreateSystem() : nullptr;
  if (!bench.system) return nullptr;
  PresentParameters parameters;
  parameters.backBufferWidth = kWidth;
  parameters.backBufferHeight = kHeight;
  parameters.backBufferFormat = kFormatX8R8G8B8;
  parameters.windowed = true;
  parameters.enableAutoDepthStencil = true;
  parameters.autoDepthStencilFormat = kFormatD24S8;
  parameters.presentationInterval = kPresentIntervalDefault;
  if (bench.system->CreateDevice(0, 0, bench.window->Handle(), 0, parameters, bench.device) != kOk) return nullptr;
  return bench.device.get();
}

// The layout has to match kFvfXyz | kFvfDiffuse: three floats, then a packed colour. Its size, 16
// bytes, is also the stride given to SetStreamSource.
struct WorldVertex {
  float x, y, z;
  uint32_t diffuse;
};

// Two triangles sharing the diagonal from corner 0 to corner 2, hence the four vertices and two
// primitives in both draw calls.
constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

// Runs `draw` kDraws times a frame and reports what each draw cost.
template <typename Draw>
void RunDraws(benchmark::State& state, IDevice& device, Draw draw) {
  DeviceCounters first, all;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    device.BeginScene();
    device.Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    // Taken after the clear, so that the clear's own calls stay out of the per-draw counts.
    const DeviceCounters before = device.GetFrameCounters();
    draw();
    const DeviceCounters afterFirst = device.GetFrameCounters();
    for (int i = 1; i < kDraws; ++i) draw();
    const DeviceCounters after = device.GetFrameCounters();
    device.EndScene();
    device.Present();
    // Assigned rather than summed: the counters describe the last frame, while the time covers all
    // of them. The uniform counts both start before the first draw, but the API calls start after
    // it, leaving out whatever the first draw sets up.
    first.uniformUploads = afterFirst.uniformUploads - before.uniformUploads;
    all.uniformUploads = after.uniformUploads - before.uniformUploads;
    all.apiCalls = after.apiCalls - afterFirst.apiCalls;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double perFrame = elapsed.count() / static_cast<double>(state.iterations());
  // A frame's time from BeginScene through Present, with all its draws: 2 ms against a 0.5 ms copy
  // gives 4. Without a stored copy time the counter is left out.
  if (CopySeconds() > 0) state.counters["copies"] = perFrame / CopySeconds();
  // Averaged over the 999 draws after the first, so 4,995 calls give 5; the uniform counter below
  // is a total over those same draws.
  state.counters["apiCalls"] = static_cast<double>(all.apiCalls) / (kDraws - 1);
  state.counters["uniformsAfterFirst"] = static_cast<double>(all.uniformUploads - first.uniformUploads);
}

void BM_CopyFrame(benchmark::State& state) { CopySeconds() = TimeFrameCopy(state, kWidth, kHeight); }
BENCHMARK(BM_CopyFrame);

void BM_ThousandDrawsFromMemory(benchmark::State& state) {
  IDevice* device = Device();
  if (!device) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  TLVertex quad[4];
  const float xs[4] = {10, 20, 20, 10}, ys[4] = {10, 10, 20, 20};
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xs[i];
    quad[i].y = ys[i];
    quad[i].z = 0.5f;
    quad[i].diffuse = 0xFF40C020u;
  }
  device->SetVertexFormat(kFvfTL);
  device->SetRenderState(RenderState::ZEnable, 0);
  RunDraws(state, *device, [&] {
    device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, kQuad, quad, sizeof(TLVertex));
  });
}
BENCHMARK(BM_ThousandDrawsFromMemory)->Unit(benchmark::kMillisecond);

void BM_ThousandDrawsFromBuffers(benchmark::State& state) {
  IDevice* device = Device();
  if (!device) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  // Made anew and released again on each call of this function, outside the timed loop.
  const VertexBufferHandle vertices = device->CreateVertexBuffer(4 * sizeof(WorldVertex), kFvfXyz | kFvfDiffuse, false);
  const IndexBufferHandle indices = device->CreateIndexBuffer(sizeof kQuad);
  const WorldVertex quad[4] = {{-0.1f, -0.1f, 0.5f, 0xFF2040C0u},
                               {0.1f, -0.1f, 0.5f, 0xFF2040C0u},
                               {0.1f, 0.1f, 0.5f, 0xFF2040C0u},
                               {-0.1f, 0.1f, 0.5f, 0xFF2040C0u}};
  std::memcpy(device->LockVertexBuffer(vertices, false), quad, sizeof quad);
  device->UnlockVertexBuffer(vertices);
  std::memcpy(device->LockIndexBuffer(indices), kQuad, sizeof kQuad);
  device->UnlockIndexBuffer(indices);
  device->SetVertexFormat(kFvfXyz | kFvfDiffuse);
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::CullMode, kCullNone);
  device->SetStreamSource(vertices, sizeof(WorldVertex));
  device->SetIndices(indices, 0);
  RunDraws(state, *device,
           [&] { device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2); });
  device->ReleaseVertexBuffer(vertices);
  device->ReleaseIndexBuffer(indices);
}
BENCHMARK(BM_ThousandDrawsFromBuffers)->Unit(benchmark::kMillisecond);

}  // namespace
