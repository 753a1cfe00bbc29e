#pragma once
// A projected texture laid over the faces of one mesh instance: the shadow
// manager renders a caster into a texture and projects it with the caster's
// shadow camera onto every instance that camera's view volume touches. Each
// receiving triangle that faces the projector is clipped to the projector's
// frustum; the clipped corners keep their place inside the source triangle,
// their projected texture coordinates, depth and colour, which is all the
// renderer needs. Layers live in a caller's list or, without one, in a
// program-wide ring of 100 that hands out its oldest layer and fades with age.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CRenderContext;
class CSpacialHeirarchy;
class CTexture;
class TCamera;

// A convex polygon: vertices firstVertex .. endVertex - 1, in order.
struct LayerPolygon {
  uint32_t face = 0;
  uint32_t firstVertex = 0;
  uint32_t endVertex = 0;
};

// position = p0 + s (p1 - p0) + t (p2 - p0) of the source triangle.
struct LayerVertex {
  float s = 0.0f;
  float t = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
  float depth = 0.0f;
  uint32_t colour = 0;  // BGRA bytes
};

namespace mesh_layer_flags {
inline constexpr uint32_t kReset = 0x80200u;
inline constexpr uint32_t kFromRing = 0x80000000u;
}  // namespace mesh_layer_flags

inline constexpr uint32_t kLayerPoolSize = 100;
inline constexpr uint32_t kShadowReceiverMask = 0x101000;

class CMeshLayer : public CBoundedObject {
 public:
  CMeshLayer();
  ~CMeshLayer() override;

  void Reset();
  // The next layer of the ring (its oldest), released and ready to bind.
  static CMeshLayer* Allocate();
  void ReleaseGeometry();
  void Bind(CMeshInstance* instance, int32_t tag, CTexture* texture, float mix, float range);

  // Gives one layer to each instance the projector's frustum touches (and to
  // their visible linked children), then builds every layer's geometry. With a
  // caller's list the layers come from it and it ends with one per receiver;
  // without one they come from the ring.
  static void ProjectOntoInstances(const TCamera& projector, CSpacialHeirarchy& hierarchy, uint32_t mask,
                                   CTexture* texture, uint32_t colourNear, uint32_t colourFar, float mix,
                                   std::vector<std::unique_ptr<CMeshLayer>>* layers, bool insert,
                                   const CMeshInstance* excludedRoot);
  void BuildGeometry(const TCamera& projector, uint32_t colourNear, uint32_t colourFar,
                     const std::vector<uint32_t>& faces);
  void AddVertex(const LayerVertex& vertex);
  void AddPolygon(const LayerPolygon& polygon);
  void EnterHierarchy(CSpacialHeirarchy& hierarchy, const TBox& box);

  // The drawing side's view: the renderer draws the layer only when the alpha
  // is not 0, it is bound, and MatchesKey holds.
  uint8_t GetAlpha() const;
  void OnVisible(CRenderContext& context);
  void RenderVisible(CRenderContext& context) override { OnVisible(context); }
  bool MatchesKey(CRenderContext& context) const;
  CMeshInstance* GetInstance() const { return Mesh; }
  CTexture* GetTexture() const { return texture_; }
  float GetRange() const { return range_; }
  // 1.0: draw the vertex colours as they are; else modulate them by the
  // receiving surface's colour sampled at each corner.
  float GetMix() const { return mix_; }
  int32_t GetTag() const { return tag_; }
  int32_t GetPoolIndex() const { return poolIndex_; }
  const std::vector<LayerPolygon>& GetPolygons() const { return polygons_; }
  const std::vector<LayerVertex>& GetVertices() const { return vertices_; }
  // A projector that keeps its geometry but changes texture or colours.
  void SetTexture(CTexture* texture) { texture_ = texture; }
  std::vector<LayerVertex>& GetVertices() { return vertices_; }

 private:
  uint32_t passKey_ = 0;
  int32_t poolIndex_ = -1;
  int32_t tag_ = -1;
  CTexture* texture_ = nullptr;
  float range_ = -1.0f;
  float mix_ = 0.0f;
  std::vector<LayerPolygon> polygons_;
  std::vector<LayerVertex> vertices_;
  CSpacialHeirarchy* hierarchy_ = nullptr;  // the hierarchy the layer was entered into
};

// Moves each byte channel of near toward far by the factor, clamped to 0 .. 255.
uint32_t BlendLayerColour(uint32_t colourNear, uint32_t colourFar, float factor);
