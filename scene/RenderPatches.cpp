// A mesh's curved-surface patches, tessellated at the detail the camera
// calls for (kept by the instance's patch state until that detail changes)
// and drawn through the software triangle pipeline, grouped by texture.
#include <vector>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "mesh/PatchSurfaceCache.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"

namespace {

// The texture of the patch's material (its first slot); null for none.
CTexture* PatchTexture(CMeshInstance& instance, const PatchSet& set, uint32_t patch) {
  const uint16_t material = set.patches[patch].material;
  if (material >= set.materials.size()) return nullptr;
  const uint16_t slot = set.materials[material].slots[0];
  return slot == kPatchNone ? nullptr : instance.GetTexture(slot);
}

}  // namespace

void CRenderContext::DrawPatches(CMeshInstance* instance) {
  PatchLodState* state = instance->GetPatchLodState();
  const PatchSet* set = state != nullptr ? state->GetPatchSet() : nullptr;
  if (set == nullptr || currentCamera == nullptr) return;
  state->UpdateLod(*currentCamera);
  state->RefreshSurfaces();
  const COrientation& world = instance->GetWorld();
  SetWorldMatrix(world.GetMatrix4());
  const uint32_t white = ConvertColour(0xFFFFFFFFu);
  const std::vector<PatchSurface>& surfaces = state->GetSurfaces();
  std::vector<uint32_t> cam;
  CTexture* pending = nullptr;
  for (uint32_t patch = 0; patch < surfaces.size(); ++patch) {
    const PatchSurface& surface = surfaces[patch];
    if (surface.triangles.empty()) continue;
    CTexture* texture = PatchTexture(*instance, *set, patch);
    // One submission holds one texture and at most the 16-bit index range.
    if (tlVertexCount != 0 &&
        (texture != pending || tlVertexCount + surface.vertices.size() > kMaxTLVerticesPerSubmission)) {
      SubmitTriangles(pending, nullptr);
    }
    pending = texture;
    cam.resize(surface.vertices.size());
    for (size_t i = 0; i < surface.vertices.size(); ++i) {
      const PatchSurfaceVertex& vertex = surface.vertices[i];
      cam[i] = AddCameraVertex();
      TransformVertex(cam[i], vertex.position, HeightFactorAt(world.TransformPoint(vertex.position).z));
      const uint32_t tl = AddTLVertex();
      EmitTLVertex(tl, cam[i]);
      TLVertex& out = tlPointer[tl];
      out.u0 = vertex.uv.u;
      out.v0 = vertex.uv.v;
      out.u1 = out.v1 = 0.0f;
      out.diffuse = white;
    }
    for (const PatchSurfaceTriangle& t : surface.triangles) {
      if (t.v[0] >= cam.size() || t.v[1] >= cam.size() || t.v[2] >= cam.size()) continue;
      const int behind = cameraVertices[cam[t.v[0]]].IsBehind() + cameraVertices[cam[t.v[1]]].IsBehind() +
                         cameraVertices[cam[t.v[2]]].IsBehind();
      ClipTriangle(cam[t.v[0]], cam[t.v[1]], cam[t.v[2]], behind);
    }
  }
  if (tlVertexCount != 0) SubmitTriangles(pending, nullptr);
}
