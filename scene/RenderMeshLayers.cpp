// Projected texture layers (shadow blobs, decals) drawn over the faces of the
// instance they were projected onto, through the software triangle pipeline.
#include <algorithm>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshLayer.h"
#include "mesh/VertexFetchInterface.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"

namespace {
// Layer triangles lie in the plane of the faces they cover, so their depth is shifted before
// submission to keep the two from competing.
constexpr float kLayerDepthBias = 0.0036f;

// The face's corner in the instance's space: through its vertex fetch (the
// skinned position) when it has one.
TVector CornerPosition(CMeshInstance& instance, uint32_t vertex) {
  TVector p;
  if (CVertexFetchInterface* fetch = instance.GetVertexFetch()) {
    fetch->GetPosition(vertex, p);
    return p;
  }
  const MeshData* mesh = instance.GetMesh();
  const TVector* positions = mesh->CurrentPositions();
  // A vertex outside the mesh, or a mesh with no current positions, yields a default vector
  // instead of a read past the array.
  return positions != nullptr && vertex < mesh->vertexCount ? positions[vertex] : TVector();
}

uint8_t ByteOf(uint32_t colour, int shift) { return static_cast<uint8_t>((colour >> shift) & 0xFF); }

// The surface colour under the corner, its alpha the layer's, modulated by
// the corner's colour and moved toward it by the layer's mix.
uint32_t ModulatedColour(uint32_t surface, uint8_t alpha, uint32_t corner, float mix) {
  // The surface's own alpha is discarded here; the layer's alpha takes its byte and goes through
  // the same loop as the colour channels.
  surface = (surface & 0xFFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int r = ByteOf(corner, shift);
    int b = std::clamp(ByteOf(surface, shift) * r / 256, 0, 255);
    // With a surface byte of 128 and a corner byte of 200, the product gives 128 * 200 / 256 =
    // 100; a mix of 0.5 then moves it halfway to 200, giving 150.
    if (mix != 0.0f) b = std::clamp(b + static_cast<int>(static_cast<float>(r - b) * mix), 0, 255);
    out |= static_cast<uint32_t>(b) << shift;
  }
  return out;
}
}  // namespace

void CRenderContext::DrawMeshLayers(CMeshInstance* instance) {
  for (CMeshLayer* layer : instance->GetLayers()) {
    if (layer != nullptr) DrawMeshLayer(*layer);
  }
}

// Rebuilds each polygon of the layer on its face's current corners, so the layer follows a skinned
// mesh, then sends all polygons as one submission.
void CRenderContext::DrawMeshLayer(CMeshLayer& layer) {
  const uint8_t alpha = layer.GetAlpha();
  CMeshInstance* target = layer.GetInstance();
  if (alpha == 0 || target == nullptr || target->GetMesh() == nullptr || !layer.MatchesKey(*this)) return;
  const MeshData& mesh = *target->GetMesh();
  SetWorldMatrix(target->GetWorld().GetMatrix4());
  ++drawStamp;
  const std::vector<LayerVertex>& records = layer.GetVertices();
  for (const LayerPolygon& run : layer.GetPolygons()) {
    if (run.face >= mesh.faces.size() || run.endVertex > records.size() || run.endVertex - run.firstVertex < 3) continue;
    TVector corners[3];
    for (int c = 0; c < 3; ++c) corners[c] = CornerPosition(*target, mesh.faces[run.face].v[c]);
    std::vector<uint32_t> cam;
    for (uint32_t r = run.firstVertex; r < run.endVertex; ++r) {
      const LayerVertex& record = records[r];
      // s and t weigh the two edges leaving corner 0: (1, 0) is corner 1, and (0.5, 0.5) is the
      // middle of the edge opposite corner 0.
      const TVector p = corners[0] + (corners[1] - corners[0]) * record.s + (corners[2] - corners[0]) * record.t;
      const uint32_t camera = AddCameraVertex();
      TransformVertex(camera, p, HeightFactorAt(target->GetWorld().TransformPoint(p).z));
      const uint32_t tl = AddTLVertex();
      EmitTLVertex(tl, camera);
      TLVertex& v = tlPointer[tl];
      v.u0 = record.u;
      v.v0 = record.v;
      v.u1 = v.v1 = 0.0f;
      // At full mix the modulation would end on the record's colour anyway, so the surface is not
      // sampled.
      v.diffuse = layer.GetMix() == 1.0f
                      ? ConvertColour(record.colour)
                      : ModulatedColour(target->SampleSurfaceColor(run.face, record.s, record.t, true, true), alpha,
                                        record.colour, layer.GetMix());
      cam.push_back(camera);
    }
    // The run is cut into a fan around its first vertex: five vertices give (0,1,2), (0,2,3) and
    // (0,3,4). This suits convex outlines only.
    for (size_t k = 2; k < cam.size(); ++k) {
      const int behind = cameraVertices[cam[0]].IsBehind() + cameraVertices[cam[k - 1]].IsBehind() +
                         cameraVertices[cam[k]].IsBehind();
      ClipTriangle(cam[0], cam[k - 1], cam[k], behind);
    }
  }
  // Depth writes stay off until the submission is done, so the layer leaves the depth of the faces
  // beneath it unchanged.
  if (activeRasterizer != nullptr) activeRasterizer->EnableDepthWrite(false);
  ApplyDepthBias(kLayerDepthBias);
  if (CTexture* texture = layer.GetTexture()) {
    float size = layer.GetRange() * textureRequestScale;
    // The nearest vertex sets the requested size. This reads the pending vertices, so it must come
    // before SubmitTriangles.
    if (!proj.orthographic) size *= NearestPendingRhw();
    RequestTextureDetail(texture, size);
  }
  SubmitTriangles(layer.GetTexture(), nullptr);
  if (activeRasterizer != nullptr) activeRasterizer->EnableDepthWrite(true);
}
