// A mesh's curved-surface patches, tessellated at the detail the camera
// calls for and drawn through the software triangle pipeline, grouped by
// texture.
#include <vector>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "mesh/PatchTessellation.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"

namespace {

struct PatchTriangleIndices {
  uint16_t v[3];
};

// The texture of the patch's material (its first slot); null for none.
CTexture* PatchTexture(CMeshInstance& instance, const PatchSet& set, uint32_t patch) {
  const uint16_t material = set.patches[patch].material;
  if (material >= set.materials.size()) return nullptr;
  const uint16_t slot = set.materials[material].slots[0];
  return slot == kPatchNone ? nullptr : instance.GetTexture(slot);
}

// Texture coordinates across the patch: those of its corner control points,
// blended by the parameters.
MeshUv PatchTexCoord(const PatchSet& set, uint32_t patch, float u, float v) {
  const PatchControlPoint* a = set.GetControlPoint(patch, 0, 0);
  const PatchControlPoint* b = set.GetControlPoint(patch, 3, 0);
  const PatchControlPoint* c = set.GetControlPoint(patch, 3, 3);
  const PatchControlPoint* d = set.GetControlPoint(patch, 0, 3);
  if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return MeshUv{u, v};
  const float low[2] = {a->u + (b->u - a->u) * u, a->v + (b->v - a->v) * u};
  const float high[2] = {d->u + (c->u - d->u) * u, d->v + (c->v - d->v) * u};
  return MeshUv{low[0] + (high[0] - low[0]) * v, low[1] + (high[1] - low[1]) * v};
}

}  // namespace

void CRenderContext::DrawPatches(CMeshInstance* instance) {
  PatchLodState* state = instance->GetPatchLodState();
  const PatchSet* set = state != nullptr ? state->GetPatchSet() : nullptr;
  if (set == nullptr || currentCamera == nullptr) return;
  state->UpdateLod(*currentCamera);
  SetWorldMatrix(instance->GetWorld().GetMatrix4());
  std::vector<PatchParam> params;
  std::vector<PatchTriangleIndices> triangles;
  std::vector<uint32_t> cam;
  CTexture* pending = nullptr;
  for (uint32_t patch = 0; patch < set->PatchCount() && patch < state->PatchCount(); ++patch) {
    PatchLod lod = state->GetLods()[patch];
    if (!TessellatePatch(lod, nullptr, 0, nullptr, 0)) continue;
    params.resize(lod.vertices);
    triangles.resize(lod.triangles);
    TessellatePatch(lod, reinterpret_cast<uint8_t*>(triangles.data()), sizeof(PatchTriangleIndices),
                    reinterpret_cast<uint8_t*>(params.data()), sizeof(PatchParam));
    CTexture* texture = PatchTexture(*instance, *set, patch);
    // One submission holds one texture and at most the 16-bit index range.
    if (tlVertexCount != 0 && (texture != pending || tlVertexCount + lod.vertices > kMaxTLVerticesPerSubmission)) {
      SubmitTriangles(pending, nullptr);
    }
    pending = texture;
    cam.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const TVector point = set->EvaluatePoint(patch, params[i].u, params[i].v);
      cam[i] = AddCameraVertex();
      TransformVertex(cam[i], point, HeightFactorAt(instance->GetWorld().TransformPoint(point).z));
      const uint32_t tl = AddTLVertex();
      EmitTLVertex(tl, cam[i]);
      const MeshUv uv = PatchTexCoord(*set, patch, params[i].u, params[i].v);
      TLVertex& out = tlPointer[tl];
      out.u0 = uv.u;
      out.v0 = uv.v;
      out.u1 = out.v1 = 0.0f;
      out.diffuse = ConvertColour(0xFFFFFFFFu);
    }
    for (const PatchTriangleIndices& t : triangles) {
      if (t.v[0] >= cam.size() || t.v[1] >= cam.size() || t.v[2] >= cam.size()) continue;
      const int behind = cameraVertices[cam[t.v[0]]].IsBehind() + cameraVertices[cam[t.v[1]]].IsBehind() +
                         cameraVertices[cam[t.v[2]]].IsBehind();
      ClipTriangle(cam[t.v[0]], cam[t.v[1]], cam[t.v[2]], behind);
    }
  }
  if (tlVertexCount != 0) SubmitTriangles(pending, nullptr);
}
