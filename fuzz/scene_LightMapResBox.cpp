// Sets up a lightmap resolution box on every node of every mesh image the
// loader accepts: the box and its properties come from the node's data and
// text, so no node may lead the box's reads or its face tests out of bounds.
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "scene/lighting/LightMapResBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeshData mesh;
  if (!mesh.Parse(data, size, false)) return 0;
  CMeshInstance instance;
  instance.Init(&mesh, nullptr, nullptr);
  for (uint32_t node = 0; node < mesh.NodeCount() && node < 16; ++node) {
    CLightMapResBox box;
    box.Init(&instance, node);
    for (uint32_t face = 0; face < mesh.faceCount + 1 && face < 16; ++face) box.ContainsFace(&instance, face);
  }
  return 0;
}
