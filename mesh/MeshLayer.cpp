/*
 * Projects a texture from a camera onto mesh instances and keeps the result as clipped polygons. A
 * hierarchy query finds the objects in the projector's frustum, each instance reached gets one
 * bound layer and a face list, and only then is the geometry built from those lists. Binding must
 * come before building, because it clears the old polygons and names the instance whose faces are
 * read. Layers without a caller's list come from a shared ring, whose position also drives their
 * fading. At draw time a pass key tells whether a filed layer was seen in the current pass.
 */
#include "mesh/MeshLayer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "framework/Camera.h"
#include "framework/Matrix.h"
#include "framework/Matrix4.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/VertexFetchInterface.h"
#include "render/Texture.h"
#include "spatial/Geometry.h"
#include "spatial/Polyhedron.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"
#include "spatial/StaticCollisionPrimative.h"
#include "spatial/VisibilityCondition.h"

namespace {

constexpr uint32_t kLayerBlendMode = 0x200;
constexpr uint32_t kFrustumColour = 7;
constexpr float kRingFadeStep = 0.01f;

// The ring stays empty until the first Allocate. next is the slot handed out next, kept in 0 ..
// kLayerPoolSize - 1.
struct LayerPool {
  std::vector<std::unique_ptr<CMeshLayer>> layers;
  uint32_t next = 0;
};

LayerPool& Pool() {
  static LayerPool pool;
  return pool;
}

// Where a layer being filled in one projection stands: the receiving
// instance's layer and the faces gathered for it.
struct Receiver {
  CMeshLayer* layer;
  std::vector<uint32_t> faces;
};

// position is the number of receivers so far, so receiver k uses entry k of the caller's list:
// existing layers are reused first and the list grows by one when they run out. The returned
// pointer is not owned by the receiver.
CMeshLayer* TakeLayer(std::vector<std::unique_ptr<CMeshLayer>>* callerList, size_t position) {
  if (callerList == nullptr) return CMeshLayer::Allocate();
  if (position < callerList->size()) return (*callerList)[position].get();
  callerList->push_back(std::make_unique<CMeshLayer>());
  return callerList->back().get();
}

}  // namespace

// Works on the four bytes separately, so no channel carries into its neighbour. The fraction is
// cut off: 0 toward 255 by 0.5 is 127.5 and gives 127. Factors outside 0 .. 1 are held by the
// clamp.
uint32_t BlendLayerColour(uint32_t colourNear, uint32_t colourFar, float factor) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float a = static_cast<float>((colourNear >> shift) & 0xFF);
    const float b = static_cast<float>((colourFar >> shift) & 0xFF);
    const float value = std::clamp(a + (b - a) * factor, 0.0f, 255.0f);
    out |= static_cast<uint32_t>(value) << shift;
  }
  return out;
}

CMeshLayer::CMeshLayer() { Reset(); }

CMeshLayer::~CMeshLayer() { ReleaseGeometry(); }

void CMeshLayer::Reset() {
  passKey_ = 0;
  poolIndex_ = -1;
  tag_ = -1;
  texture_ = nullptr;
  range_ = -1.0f;
  Flags = mesh_layer_flags::kReset;
}

// The pool keeps ownership, so callers must not delete the result, and the same layer is handed
// out again after kLayerPoolSize further calls. Whatever it was bound to is released here first.
CMeshLayer* CMeshLayer::Allocate() {
  LayerPool& pool = Pool();
  if (pool.layers.empty()) {
    pool.layers.resize(kLayerPoolSize);
    for (auto& layer : pool.layers) layer = std::make_unique<CMeshLayer>();
  }
  const uint32_t i = pool.next % kLayerPoolSize;
  CMeshLayer& layer = *pool.layers[i];
  layer.Flags |= mesh_layer_flags::kFromRing;
  layer.ReleaseGeometry();
  layer.poolIndex_ = static_cast<int32_t>(i);
  pool.next = (i + 1) % kLayerPoolSize;
  return &layer;
}

// Detaches from the hierarchy and the instance before dropping the geometry, so neither is left
// holding a layer that is being reused or destroyed. A second call finds null pointers and empty
// lists and changes nothing.
void CMeshLayer::ReleaseGeometry() {
  if (hierarchy_ != nullptr && (Flags & bounded_flags::kFiled)) hierarchy_->RemoveObject(this);
  hierarchy_ = nullptr;
  if (Mesh != nullptr) {
    Mesh->RemoveLayer(this);
    Mesh = nullptr;
  }
  texture_ = nullptr;
  polygons_.clear();
  vertices_.clear();
}

// Releases first, so the layer leaves its former instance before Mesh is overwritten. Both
// instance and texture may be null.
void CMeshLayer::Bind(CMeshInstance* instance, int32_t tag, CTexture* texture, float mix, float range) {
  ReleaseGeometry();
  Mesh = instance;
  tag_ = tag;
  texture_ = texture;
  mix_ = mix;
  range_ = range;
  if (texture_ != nullptr) texture_->SetBlendMode(kLayerBlendMode, 0, 0, false);
  if (Mesh != nullptr) Mesh->MoveLayerToBack(this);
}

void CMeshLayer::ProjectOntoInstances(const TCamera& projector, CSpacialHeirarchy& hierarchy, uint32_t mask,
                                      CTexture* texture, uint32_t colourNear, uint32_t colourFar, float mix,
                                      std::vector<std::unique_ptr<CMeshLayer>>* layers, bool insert,
                                      const CMeshInstance* excludedRoot) {
  if (projector.frustum == nullptr) return;
  // The width the projection covers: at the far plane for a perspective projector, so tanHalfFov
  // 0.5 and farPlane 100 give 100.
  const float range =
      projector.orthographic ? projector.orthoWidth : 2.0f * projector.tanHalfFov * projector.farPlane;
  VisibilityCondition condition;
  condition.Set(kConditionNotOutside, nullptr, nullptr, projector.frustum, kFrustumColour);
  hierarchy.QueryCondition(condition, nullptr, mask);
  // A copy, so the loop does not depend on the hierarchy's own result list while binding layers
  // may remove objects from that hierarchy.
  const BoundedObjectList results = hierarchy.Results;

  std::vector<Receiver> receivers;
  std::vector<CMeshInstance*> stack;
  for (CBoundedObject* object : results) {
    if (object == nullptr || object->Mesh == nullptr || object->Mesh->GetRootInstance() == excludedRoot) continue;
    // Only a face polygon names a face; a terrain patch counts as the whole instance.
    const auto* polygon =
        typeid(*object) == typeid(CTerrainPolygon) ? static_cast<const CTerrainPolygon*>(object) : nullptr;
    stack.assign(1, object->Mesh);
    while (!stack.empty()) {
      CMeshInstance* instance = stack.back();
      stack.pop_back();
      // One receiver per instance, however many of its polygons the query returned.
      auto found = std::find_if(receivers.begin(), receivers.end(),
                                [&](const Receiver& r) { return r.layer->GetInstance() == instance; });
      if (found == receivers.end()) {
        CMeshLayer* layer = TakeLayer(layers, receivers.size());
        layer->Bind(instance, -1, texture, mix, range);
        receivers.push_back({layer, {}});
        // push_back may move the array, so the iterator is taken afresh.
        found = receivers.end() - 1;
      }
      const uint32_t faceCount = instance->GetMesh() != nullptr ? instance->GetMesh()->faceCount : 0;
      if (polygon != nullptr) {
        const int32_t face = polygon->GetFaceIndex();
        if (face >= 0 && static_cast<uint32_t>(face) < faceCount) found->faces.push_back(static_cast<uint32_t>(face));
      } else if (found->faces.empty()) {
        // A whole-instance hit takes all faces and queues the visible linked children. The list is
        // filled only while empty, so a second such hit does not gather the faces twice.
        for (uint32_t f = 0; f < faceCount; ++f) found->faces.push_back(f);
        for (const LinkedInstance& child : instance->GetLinkedChildren()) {
          if (child.instance != nullptr && !child.instance->IsHidden() && child.instance->GetAlpha() > 0.0f)
            stack.push_back(child.instance.get());
        }
      }
    }
  }

  for (Receiver& receiver : receivers) {
    receiver.layer->BuildGeometry(projector, colourNear, colourFar, receiver.faces);
    CMeshInstance* instance = receiver.layer->GetInstance();
    if (insert && instance != nullptr && instance->GetTerrainPolygonCount() > 0)
      receiver.layer->EnterHierarchy(hierarchy, projector.frustum->box);
  }
  // Drops layers left over from an earlier, larger projection; their destructor detaches them.
  if (layers != nullptr) layers->resize(receivers.size());
}

void CMeshLayer::BuildGeometry(const TCamera& projector, uint32_t colourNear, uint32_t colourFar,
                               const std::vector<uint32_t>& faces) {
  if (Mesh == nullptr || Mesh->GetMesh() == nullptr || Mesh->GetVertexFetch() == nullptr ||
      projector.frustum == nullptr)
    return;
  const TMatrix4& projection = projector.GetViewProjection();
  const COrientation& world = Mesh->GetWorld();
  const MeshData& mesh = *Mesh->GetMesh();
  CVertexFetchInterface& fetch = *Mesh->GetVertexFetch();
  const TVector& eye = projector.frame.GetPosition();
  std::vector<TVector> corners;
  for (uint32_t face : faces) {
    if (face >= mesh.faces.size()) continue;
    TVector p[3];
    for (int c = 0; c < 3; ++c) {
      fetch.GetPosition(mesh.faces[face].v[c], p[c]);
      // Corners go to world space, where the projector's position and frustum are compared with
      // them.
      p[c] = world.TransformPoint(p[c]);
    }
    const TVector e1 = p[1] - p[0];
    const TVector e2 = p[2] - p[0];
    // Only triangles whose outward side faces the projector receive it.
    TVector normal;
    e1.Cross(e2, normal);
    // With the eye at the origin, p[0] at (0, 0, 5) and normal (0, 0, -1), the dot product is -5
    // and the face is kept. A zero-area triangle gives 0 and is skipped before its inverse frame
    // is needed.
    if (!(normal.Dot(p[0] - eye) < 0.0f)) continue;
    TMatrix inverse;
    ComputeTriangleInverseFrame(inverse, p[0], p[1], p[2]);
    corners.assign(p, p + 3);
    // The result holds indices into corners, in polygon order; fewer than three means nothing
    // visible remains.
    const std::vector<uint32_t>& clipped = projector.frustum->ClipPolygon(corners);
    if (clipped.size() < 3) continue;
    const auto first = static_cast<uint32_t>(vertices_.size());
    for (uint32_t index : clipped) {
      const TVector& q = corners[index];
      TVector4 h;
      TransformPoint4(q, projection, h);
      const TVector d = q - p[0];
      LayerVertex vertex;
      // s and t are the point's coordinates along the triangle's two edges from p[0]: p[1] gives
      // (1, 0) and p[2] gives (0, 1).
      vertex.s = d.Dot(inverse.GetColumn(0));
      vertex.t = d.Dot(inverse.GetColumn(1));
      // Avoids dividing by zero.
      const float w = h.w == 0.0f ? 1.0f : h.w;
      vertex.u = h.x / w;
      vertex.v = 1.0f - h.y / w;
      vertex.depth = h.z / w;
      // The projected depth is the blend factor: 0 gives colourNear, 1 gives colourFar.
      vertex.colour = BlendLayerColour(colourNear, colourFar, vertex.depth);
      AddVertex(vertex);
    }
    AddPolygon({face, first, static_cast<uint32_t>(vertices_.size())});
  }
}

void CMeshLayer::AddVertex(const LayerVertex& vertex) { vertices_.push_back(vertex); }

void CMeshLayer::AddPolygon(const LayerPolygon& polygon) { polygons_.push_back(polygon); }

// Remembers the hierarchy so that ReleaseGeometry can remove the layer from it later. The bounds
// are set before the layer is enabled there.
void CMeshLayer::EnterHierarchy(CSpacialHeirarchy& hierarchy, const TBox& box) {
  SetBounds(box);
  hierarchy_ = &hierarchy;
  hierarchy.SetObjectEnabled(this, true);
}

// A ring layer fades by its distance from next. With next at 11, slot 10 is newest and gets 0.99,
// while slot 11, the next to be reused, gets 0 and has vanished before it is taken. The second
// branch covers wrapping: slot 99 with next at 0 also gets 0.99. Layers outside the ring use the
// instance's alpha alone.
uint8_t CMeshLayer::GetAlpha() const {
  if (Mesh == nullptr) return 0;
  const float alpha = Mesh->GetAlpha();
  if (poolIndex_ < 0) return static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  const auto i = static_cast<uint32_t>(poolIndex_);
  const uint32_t next = Pool().next;
  const float factor = next > i ? 1.0f - static_cast<float>(next - i) * kRingFadeStep
                                : static_cast<float>(i - next) * kRingFadeStep;
  return static_cast<uint8_t>(std::clamp(alpha * factor, 0.0f, 1.0f) * 255.0f);
}

void CMeshLayer::OnVisible(CRenderContext& context) {
  if (CSpatialRenderServices* render = GetSpatialRenderServices()) passKey_ = render->CurrentPassKey(context);
}

// A layer not filed in a hierarchy matches in every pass. A filed one matches only if OnVisible
// stored the current pass's key, and never without render services.
bool CMeshLayer::MatchesKey(CRenderContext& context) const {
  if (!(Flags & bounded_flags::kFiled)) return true;
  CSpatialRenderServices* render = GetSpatialRenderServices();
  return render != nullptr && passKey_ == render->CurrentPassKey(context);
}
