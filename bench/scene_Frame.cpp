// One scene frame of 200 instances of a 2,000-triangle mesh, drawn through the
// render context's software path (vertices transformed on the CPU and
// streamed every frame) and its device path (vertices kept in device
// buffers), against a yardstick in the same run: the same triangles in plain
// static OpenGL buffers, one draw per instance, a trivial unlit program,
// straight through the graphics library and not through our device.
// Counters per frame: "cpuMs" (CPU time of the drawing thread, the median
// repetition), "vsYardstick" (that median against the yardstick's),
// "bytesUploaded", "glCalls", and of those "draws", "programBinds",
// "uniformUploads" and "stateChanges" (the device's, so none for the yardstick).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" bench_scene_Frame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "scene/RenderContext.h"
#include "scene/SceneDeviceServices.h"
#include "BenchScreen.h"
#include "CpuSeconds.h"
#include "IterationTimes.h"
#include "platform/gfx/GlStaticMeshDraw.h"
#include "tests/support/SheetMesh.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint32_t kInstances = 200;
constexpr uint32_t kColumns = 40, kRows = 25;  // 1,000 quads: 2,000 triangles

double& YardstickSeconds() {
  static double seconds = 0;
  return seconds;
}

// Where instance n stands: a 20 x 10 wall in front of the camera.
TVector InstancePosition(uint32_t n) {
  return TVector(12.0f, static_cast<float>(n % 20) - 9.5f, static_cast<float>(n / 20) * 1.0f - 4.5f);
}

// The instances go before the rasterizer, which goes before the render
// library's own statics that its release still uses.
struct Scene {
  BenchScreen screen;
  CD3DRasterizer* rasterizer = nullptr;
  MeshData mesh;
  std::vector<std::unique_ptr<CMeshInstance>> instances;
};

Scene* GetScene() {
  static Scene* scene = new Scene;
  if (scene->rasterizer) return scene;
  if (!OpenBenchScreen(scene->screen, "scene bench", kWidth, kHeight, 32)) return nullptr;
  scene->rasterizer = scene->screen.rasterizer.get();
  static const int released = std::atexit([] {
    delete scene;
    scene = nullptr;
  });
  (void)released;
  sheet_mesh::MakeSheet(scene->mesh, kColumns, kRows, 0.0f, 1.0f, 1.0f);
  for (uint32_t n = 0; n < kInstances; ++n) {
    auto instance = std::make_unique<CMeshInstance>();
    COrientation local;
    local.SetIdentity();
    local.position = InstancePosition(n);
    instance->Init(&scene->mesh, &local, nullptr);
    scene->instances.push_back(std::move(instance));
  }
  return scene;
}

void Report(benchmark::State& state, double perFrame, const DeviceCounters& frame) {
  state.counters["cpuMs"] = perFrame * 1000.0;
  if (YardstickSeconds() > 0) state.counters["vsYardstick"] = perFrame / YardstickSeconds();
  state.counters["bytesUploaded"] = static_cast<double>(frame.bufferBytesUploaded);
  state.counters["glCalls"] = static_cast<double>(frame.apiCalls);
  state.counters["draws"] = static_cast<double>(frame.drawCalls);
  state.counters["programBinds"] = static_cast<double>(frame.programBinds);
  state.counters["uniformUploads"] = static_cast<double>(frame.uniformUploads);
  state.counters["stateChanges"] = static_cast<double>(frame.stateChanges);
}

// Draws frames with the context on the scene's rasterizer; `draw` fills each
// frame between its clear and its end. Gives the median frame's CPU seconds.
template <typename Draw>
double RunFrames(benchmark::State& state, Scene& scene, bool devicePath, Draw draw) {
  InstallDeviceMeshes(devicePath);
  TCamera camera;
  CRenderContext context;
  context.AttachRasterizer(scene.rasterizer, nullptr);
  context.SetCamera(&camera, nullptr);
  IterationTimes times;
  for (auto _ : state) {
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    context.BeginScene(nullptr, nullptr);
    context.Clear(true, true, 0xFF000000u);
    draw(context);
    context.EndScene();
    times.Add(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
    scene.rasterizer->Present();
  }
  context.SetRasterizer(nullptr);
  InstallDeviceMeshes(false);
  return times.Median();
}


void BM_Yardstick(benchmark::State& state) {
  Scene* scene = GetScene();
  if (scene == nullptr) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  IDevice& device = *scene->rasterizer->GetDevice();
  const MeshData& mesh = scene->mesh;
  std::vector<float> positions;
  for (const TVector& p : mesh.allPositions) positions.insert(positions.end(), {p.x, p.y, p.z});
  std::vector<uint16_t> indices(mesh.faceCount * 3);
  std::memcpy(indices.data(), mesh.faces.data(), indices.size() * sizeof(uint16_t));
  const auto draw = GlStaticMeshDraw::Create(positions, indices);
  if (draw == nullptr) {
    state.SkipWithError("the yardstick's program did not link");
    return;
  }
  std::vector<Matrix> worlds;
  for (const auto& instance : scene->instances) {
    Matrix world;
    const TMatrix4 m = instance->GetWorld().GetMatrix4();
    for (size_t i = 0; i < world.m.size(); ++i) world.m[i] = m.m[i];
    worlds.push_back(world);
  }
  const double perFrame = RunFrames(state, *scene, false, [&](CRenderContext&) {
    draw->Draw(worlds, Multiply(device.GetTransform(TransformKind::View), device.GetTransform(TransformKind::Projection)));
  });
  YardstickSeconds() = perFrame;
  Report(state, perFrame, device.GetPresentedFrameCounters());
}
BENCHMARK(BM_Yardstick)->Unit(benchmark::kMillisecond);

void RunScene(benchmark::State& state, bool devicePath) {
  Scene* scene = GetScene();
  if (scene == nullptr) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  const double perFrame = RunFrames(state, *scene, devicePath, [&](CRenderContext& context) {
    for (const auto& instance : scene->instances) context.DrawMesh(instance.get());
    context.Flush();
  });
  Report(state, perFrame, scene->rasterizer->GetDevice()->GetPresentedFrameCounters());
}

void BM_SoftwarePath(benchmark::State& state) { RunScene(state, false); }
BENCHMARK(BM_SoftwarePath)->Unit(benchmark::kMillisecond);

void BM_DevicePath(benchmark::State& state) { RunScene(state, true); }
BENCHMARK(BM_DevicePath)->Unit(benchmark::kMillisecond);

}  // namespace
