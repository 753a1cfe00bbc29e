#pragma once
// A mesh with one curved patch, built through our mesh writer: the scene of
// the patch drawing and patch detail tests.
#include <memory>

#include "mesh/MeshData.h"
#include "tools/MeshWriter.h"

namespace patch_mesh {

// One curved patch facing a camera that looks along +x: a 3 x 3 square whose
// top edge bows upwards in the middle, on a mesh whose own faces lie edge-on
// to the view. Its radius is 10: close up below three radii, far away beyond.
inline std::unique_ptr<MeshData> BowedPatchMesh() {
  MeshFileSpec s = MakeGridMesh(1, 1);
  s.textureNames.clear();
  s.textureSlotCount = 0;
  s.coverage.reset();
  for (FaceTextureRecord& record : s.faceTextures) record.textureSlot = kMeshNone;
  MeshWriterPatchSet patches;
  for (int i = 0; i < 16; ++i) {
    const int column = i % 4, row = i / 4;
    const float bow = row == 3 && (column == 1 || column == 2) ? 1.0f : 0.0f;
    patches.controlPoints.push_back({0.0f, 1.5f - static_cast<float>(column), -1.5f + static_cast<float>(row) + bow,
                                     static_cast<float>(column) / 3, static_cast<float>(row) / 3});
  }
  MeshWriterPatch patch;
  patch.bends[0] = patch.bends[1] = 160;
  patches.patches.push_back(patch);
  s.patchSet = patches;
  const std::vector<uint8_t> image = WriteMeshFile(s);
  auto mesh = std::make_unique<MeshData>();
  if (!mesh->Parse(image.data(), image.size(), false)) return nullptr;
  mesh->radius = 10.0f;
  return mesh;
}

}  // namespace patch_mesh
