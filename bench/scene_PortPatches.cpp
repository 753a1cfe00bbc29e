// One frame of the harbour seen from beside a shed, its curved roofs
// included, drawn through the render context, against the same frame with
// the roofs' tessellation and surface evaluation redone as well, which is
// what every frame did before the patch state kept its surfaces. The two arms
// run in turn in one loop, timed by the drawing thread's CPU time; "ratio"
// is the frame as drawn now in the frame with the evaluation redone,
// "evaluation_us" that evaluation's own share, "patchVertices" the roofs'
// vertices at the detail drawn.
// Runs on the built game folder's port. Run under Xvfb:
// xvfb-run -a -s "-screen 0 1024x768x24" bench_scene_PortPatches
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "mesh/PatchSurfaceCache.h"
#include "platform/Process.h"
#include "scene/RenderContext.h"
#include "scene/SceneDeviceServices.h"
#include "BenchScreen.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr const char* kPortFile = "data/terrain/ports/tropic/tropic_c.MESH";

// The instance goes before the rasterizer, which goes before the render
// library's own statics that its release still uses.
struct Harbour {
  BenchScreen screen;
  MeshData port;
  std::unique_ptr<CMeshInstance> instance;
  PatchLodState* roofs = nullptr;
};

PatchLodState* RoofState(CMeshInstance& port) {
  for (const LinkedInstance& linked : port.GetLinkedChildren()) {
    if (linked.instance == nullptr) continue;
    if (PatchLodState* state = linked.instance->GetPatchLodState()) return state;
  }
  return nullptr;
}

double PatchVertices(const PatchLodState& roofs) {
  double vertices = 0;
  for (const PatchSurface& surface : roofs.GetSurfaces()) vertices += static_cast<double>(surface.vertices.size());
  return vertices;
}

Harbour* GetHarbour() {
  static Harbour* harbour = new Harbour;
  if (harbour->roofs != nullptr) return harbour;
  const std::filesystem::path game = std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
  std::error_code error;
  std::filesystem::current_path(game, error);
  if (!OpenBenchScreen(harbour->screen, "port patches bench", kWidth, kHeight, 32)) return nullptr;
  static const int released = std::atexit([] {
    delete harbour;
    harbour = nullptr;
  });
  (void)released;
  if (!harbour->port.Load(kPortFile, nullptr, 0, false, false, false)) return nullptr;
  harbour->instance = std::make_unique<CMeshInstance>();
  harbour->instance->Init(&harbour->port, nullptr, nullptr);
  harbour->roofs = RoofState(*harbour->instance);
  return harbour;
}

// The drawing thread's CPU time: the device's own threads and the wait for
// the presented frame stay out of it.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_PortFrame(benchmark::State& state) {
  Harbour* harbour = GetHarbour();
  if (harbour == nullptr || harbour->roofs == nullptr || harbour->roofs->GetPatchSet() == nullptr) {
    state.SkipWithError("no OpenGL window (run under xvfb-run) or no port roofs in the built game folder");
    return;
  }
  const PatchSet& set = *harbour->roofs->GetPatchSet();
  const TVector ridge = set.EvaluatePoint(0, 0.5f, 0.5f);
  TCamera camera;
  camera.frame.SetIdentity();
  camera.frame.position = ridge + TVector(0.0f, -12.0f, 3.0f);
  camera.frame.TurnTowards(ridge, true);
  InstallDeviceMeshes(true);
  CRenderContext context;
  context.AttachRasterizer(harbour->screen.rasterizer.get(), nullptr);
  context.SetCamera(&camera, nullptr);
  // Each frame is presented before the next, outside the timing.
  auto frame = [&] {
    const double start = ThreadSeconds();
    context.BeginScene(nullptr, nullptr);
    context.Clear(true, true, 0xFF000000u);
    context.DrawMesh(harbour->instance.get());
    context.Flush();
    context.EndScene();
    const double seconds = ThreadSeconds() - start;
    harbour->screen.rasterizer->Present();
    return seconds;
  };
  frame();  // the first frame works out the detail and uploads the port
  double now = 0, redone = 0;
  for (auto _ : state) {
    now += frame();
    const double start = ThreadSeconds();
    PatchSurfaceCache fresh;
    benchmark::DoNotOptimize(fresh.Refresh(set, harbour->roofs->GetLods()));
    redone += ThreadSeconds() - start + frame();
  }
  context.SetRasterizer(nullptr);
  InstallDeviceMeshes(false);
  const double frames = static_cast<double>(state.iterations());
  if (redone > 0) state.counters["ratio"] = now / redone;
  state.counters["frame_us"] = now * 1e6 / frames;
  state.counters["evaluation_us"] = (redone - now) * 1e6 / frames;
  state.counters["patchVertices"] = PatchVertices(*harbour->roofs);
}
BENCHMARK(BM_PortFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
