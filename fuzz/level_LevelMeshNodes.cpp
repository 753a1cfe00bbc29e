// A level whose terrain and cut scene are one mesh file from the input: the
// level reads the data of that mesh's nodes in place as it loads (weather
// zones, reflection-map records, paths, splines, triggers, attachments, start
// points, glow emitters, the cut scene's cameras) and runs a few ticks. The
// file is written to a scratch game folder the target works in.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "LevelWorld.h"
#include "platform/DebugSink.h"

namespace {

constexpr const char* kMeshPath = "data/levels/fuzz/fuzz.mesh";
constexpr const char* kLevelText =
    "AuxillaryFolder = data/levels/fuzz/\n"
    "NumTerrainMeshes = 1\n"
    "TerrainMesh0 = data/levels/fuzz/fuzz.mesh\n"
    "AddTerrainToSpacialHierarchy = true\n"
    "CutScenes = { data/levels/fuzz/fuzz.mesh 1003 0 }\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  std::unique_ptr<CGameWorld> world = LevelWorldWithFile("fuzz_LevelMeshNodes", kMeshPath, data, size);
  world->LoadLevel(kLevelText, 0);
  for (int tick = 0; tick < 3; ++tick) world->Tick(0.1f);
  return 0;
}
