// The lightmap file reader on arbitrary file images, matched against a small
// mesh with one linked sub-mesh.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mesh/MeshData.h"
#include "platform/DebugSink.h"
#include "scene/lighting/LightmapFile.h"

namespace {

// Fills an empty mesh with separate triangles that share no vertices, each at its own height: face
// 1 uses vertices 3, 4 and 5 at z = 1. The indices are 16 bits wide, so count may be at most
// 21845.
void MakeTriangles(MeshData& mesh, uint32_t count) {
  mesh.faceCount = count;
  mesh.vertexCount = 3 * count;
  for (uint32_t f = 0; f < count; ++f) {
    const auto b = static_cast<uint16_t>(3 * f);
    mesh.faces.push_back({{b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)}});
    const float z = static_cast<float>(f);
    mesh.allPositions.insert(mesh.allPositions.end(), {{0, 0, z}, {1, 0, z}, {0, 1, z}});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  MeshData top;
  MakeTriangles(top, 2);
  top.linkedMeshes.push_back(std::make_unique<MeshData>());
  MakeTriangles(*top.linkedMeshes.back(), 1);
  LightMapFileData file;
  if (!ParseLightMapFile(data, size, &top, file)) return 0;
  // An accepted file must cover both meshes, the top one and its linked one.
  if (file.meshes.size() != 2 || file.pageCount == 0 || file.pageCount > 1024) __builtin_trap();
  for (const auto& [mesh, records] : file.meshes) {
    // One record per face: two for the top mesh, one for the linked mesh.
    if (records.size() != mesh->faces.size()) __builtin_trap();
  }
  return 0;
}
