// Mesh images run through everything built from their stored faces and node
// texts: connectivity repair, vertex groups, light normals and the wave warp.
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"
#include "mesh/VertexGroupTable.h"
#include "mesh/WaveWarp.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  MeshData mesh;
  if (!mesh.Parse(data, size, false)) return 0;
  mesh.ReadProperties();
  if (mesh.waveWarp && mesh.waveWarp->weights.size() != mesh.vertexCount) __builtin_trap();
  mesh.BuildVertexGroups();
  if (mesh.vertexGroups->groupOfFace.size() != mesh.faceCount) __builtin_trap();
  mesh.GroupLightNormalCorners(1.0471976f);
  if (mesh.cornerList.size() != size_t{mesh.faceCount} * 3) __builtin_trap();
  for (const MeshFace& face : mesh.faces) {
    for (uint16_t v : face.v) {
      if (v >= mesh.vertexCount) __builtin_trap();
    }
  }
  if (mesh.allPositions.size() != size_t{mesh.frameCount} * mesh.vertexCount) __builtin_trap();
  mesh.CheckTextureCoverage();
  // Each normal code is a search of the whole unit-normal table; small inputs
  // with many frames would spend the run there rather than in the readers.
  if (uint64_t{mesh.frameCount} * (uint64_t{mesh.faceCount} * 3 + mesh.vertexCount) <= 4096) {
    mesh.ComputeLightNormalCodes();
    mesh.ComputeVertexNormals();
  }
  return 0;
}
