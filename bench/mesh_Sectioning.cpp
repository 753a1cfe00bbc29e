// Sectioning a mesh as the loader does: a 180 x 180 grid (64,800 faces,
// 32,761 render vertices) in one texture slot, and the same grid cut into
// sixteen square patches of their own slots, so that clustering and
// vertex-cache ordering run per section.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "mesh/MeshData.h"
#include "mesh/MeshSectionTable.h"
#include "platform/DebugSink.h"

namespace {

constexpr uint32_t kSide = 180;

// Filled in memory: the bench links the mesh library only.
void MakeGrid(MeshData& mesh, uint32_t slots) {
  mesh.vertexCount = (kSide + 1) * (kSide + 1);
  for (uint32_t y = 0; y <= kSide; ++y) {
    for (uint32_t x = 0; x <= kSide; ++x) mesh.allPositions.emplace_back(float(x), float(y), 0.0f);
  }
  auto vertex = [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(y * (kSide + 1) + x); };
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint32_t slot = (4 * (y * 4 / kSide) + x * 4 / kSide) % slots;
      const MeshFace halves[2] = {{{vertex(x, y), vertex(x + 1, y), vertex(x + 1, y + 1)}},
                                  {{vertex(x, y), vertex(x + 1, y + 1), vertex(x, y + 1)}}};
      for (const MeshFace& face : halves) {
        mesh.faces.push_back(face);
        FaceTextureRecord record{slot, {}};
        for (int c = 0; c < 3; ++c) record.corners[c] = {face.v[c], kMeshNone, {255, 255, 255, 255}};
        mesh.faceTextures.push_back(record);
      }
    }
  }
  mesh.faceCount = static_cast<uint32_t>(mesh.faces.size());
  mesh.textureSlotCount = slots;
}

void Sectioning(benchmark::State& state) {
  const float far = 3.4028235e38f;
  platform::DebugCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    MeshData mesh;
    MakeGrid(mesh, static_cast<uint32_t>(state.range(0)));
    state.ResumeTiming();
    mesh.BuildSections(mesh.faceCount, true, true, TVector(far, far, far), 12);
    benchmark::DoNotOptimize(mesh.sectionTable);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(Sectioning)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
