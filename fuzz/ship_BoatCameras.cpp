// The cruise level's cameras from a mesh file and its first linked mesh (the
// opening and exit camera rigs are linked meshes): the camera nodes, read in
// place, pose the player and observer cameras, and those of index 3 make the
// mesh-animated cameras, which then run a few updates. The input is the two
// files, split where its first four bytes (little-endian) say; they are
// written to a scratch game folder the target works in.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ScratchFolder.h"
#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/DebugSink.h"
#include "ship/BoatLevel.h"

namespace {

constexpr const char* kMeshPath = "data/levels/fuzz/fuzz.mesh";

void WriteMeshFiles(const uint8_t* data, size_t size) {
  uint32_t split = 0;
  if (size >= sizeof(split)) std::memcpy(&split, data, sizeof(split));
  const size_t body = size >= sizeof(split) ? size - sizeof(split) : 0;
  const size_t first = split < body ? split : body;
  WriteScratchFile(kMeshPath, data + size - body, first);
  WriteScratchFile(MeshData::LinkedMeshFileName(kMeshPath, 0), data + size - body + first, body - first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  EnterScratchFolder("fuzz_BoatCameras");
  WriteMeshFiles(data, size);
  MeshData mesh;
  if (!mesh.Load(kMeshPath, nullptr, 0, false, false, false)) return 0;
  COrientation placement;
  placement.SetIdentity();
  CMeshInstance instance;
  instance.Init(&mesh, &placement, nullptr);
  const TBox levelBox(TVector(-100, -100, -10), TVector(100, 100, 50));
  for (int firstIndex : {1, 3}) FindCruiseCameraPoses({&instance}, levelBox, firstIndex);
  for (MeshAnimatedCamera& made : MakeMeshAnimatedCameras(instance)) {
    for (int update = 0; update < 3; ++update) made.camera->Update(0.1f);
  }
  return 0;
}
