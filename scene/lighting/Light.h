#pragma once
// Scene lights: at once a node of the transform tree (so a light can hang under
// a mesh instance and move with it) and a bounded object (its region of
// influence, filed in the level's octree). Lighting runs in two steps: a
// sample gives the light's factor for a place (range, cone and shadows), then
// LightVertex turns that factor into a colour for a surface point and normal.
#include <cstdint>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "mesh/XFormNode.h"
#include "spatial/BoundedObject.h"

class CRenderContext;
class CSpacialHeirarchy;

namespace light_flags {
inline constexpr uint32_t kOn = 0x01;
inline constexpr uint32_t kEnabled = 0x02;
inline constexpr uint32_t kShadows = 0x04;
inline constexpr uint32_t kExclusive = 0x20;
inline constexpr uint32_t kExplicitExtents = 0x40;
inline constexpr uint32_t kInstanceOwned = 0x80;
}  // namespace light_flags

// The light class bit of spatial queries.
inline constexpr uint32_t kLightBoundedFlag = 0x4000;

enum LightKind : uint32_t { kLightNull = 0, kLightAmbient = 1, kLightDirectional = 2, kLightPoint = 3, kLightSpot = 4 };

// The 120-byte data of a mesh light node, decoded.
struct LightNodeRecord {
  uint32_t kind = 0;
  uint32_t flags = 0;
  TVector colour;
  COrientation frame;
  float range1 = 0.0f;
  TBox bounds;
  uint32_t falloffMode = 0;
  float range2 = 0.0f;
  float range3 = 0.0f;
  float range4 = 0.0f;
  float priority = 0.0f;

  static constexpr size_t kSize = 120;
  // False (and the record untouched) when fewer than kSize bytes are given.
  bool Decode(const uint8_t* data, size_t size);
};

class CLight : public CXFormNode, public CBoundedObject {
 public:
  CLight();
  ~CLight() override;

  const char* GetTypeName() const;
  // Stores the factor for the point and returns it; frame is the light's world
  // frame or a copy in an object's local space; index null: no shadows.
  virtual float LightSample(const TVector& point, CSpacialHeirarchy* index, const COrientation& frame, bool extended,
                            uint32_t mask) = 0;
  virtual TVector LightVertex(const TVector& normal, const TVector& position, const COrientation& frame) const = 0;
  virtual void DrawDebug(CRenderContext& context);

  uint32_t kind = kLightNull;
  uint32_t flags = 0;
  TVector colour;
  float factor = 1.0f;
  float priority = 0.0f;

 protected:
  // The debug colour: the light's colour × 255, opaque.
  uint32_t DebugColour() const;
  // Traces the shadow rays from `from` to `to`, multiplying factor; the ray
  // restarts past each translucent hit by `restart`.
  void TraceShadows(TVector from, const TVector& to, const TVector& restart, CSpacialHeirarchy* index,
                    bool extended, uint32_t mask);
};

class CAmbientLight : public CLight {
 public:
  CAmbientLight(const TVector& colour, const TBox* bounds, uint32_t flags, float priority);
  float LightSample(const TVector& point, CSpacialHeirarchy* index, const COrientation& frame, bool extended,
                    uint32_t mask) override;
  TVector LightVertex(const TVector& normal, const TVector& position, const COrientation& frame) const override;
  void DrawDebug(CRenderContext& context) override;
};

class CDirectionalLight : public CLight {
 public:
  CDirectionalLight(const TVector& colour, const COrientation* frame, uint32_t flags, float length, float innerLength,
                    float halfWidth, float innerHalfWidth);
  float LightSample(const TVector& point, CSpacialHeirarchy* index, const COrientation& frame, bool extended,
                    uint32_t mask) override;
  TVector LightVertex(const TVector& normal, const TVector& position, const COrientation& frame) const override;
  void DrawDebug(CRenderContext& context) override;

  float length = 0.0f, innerLength = 0.0f, halfWidth = 0.0f, innerHalfWidth = 0.0f;
  float halfWidthSq = 0.0f, innerHalfWidthSq = 0.0f;
  float widthSpan = 0.0f, lengthSpan = 0.0f;
  float invWidthSpan = 0.0f, invLengthSpan = 0.0f;
};

class CPointLight : public CLight {
 public:
  CPointLight();
  CPointLight(const TVector& colour, const TVector& position, uint32_t flags, float outerRadius, float innerRadius,
              uint32_t falloffMode);
  float LightSample(const TVector& point, CSpacialHeirarchy* index, const COrientation& frame, bool extended,
                    uint32_t mask) override;
  TVector LightVertex(const TVector& normal, const TVector& position, const COrientation& frame) const override;
  void DrawDebug(CRenderContext& context) override;

  float innerRadius = 0.0f, outerRadius = 0.0f;
  uint32_t falloffMode = 2;
  float innerRadiusSq = 0.0f, outerRadiusSq = 0.0f, radialSpanSq = 0.0f, invRadialSpanSq = 0.0f;
  float invRadialSpan = 0.0f;

 protected:
  void SetUp(const TVector& colour, const TVector& position, uint32_t flags, float outerRadius, float innerRadius,
             uint32_t falloffMode);
  void DeriveRadialFields();
  // The distance falloff past the inner radius applied to factor.
  void ApplyRadialFalloff(float distance);
};

class CSpotLight : public CPointLight {
 public:
  // Cone angles are full angles in degrees.
  CSpotLight(const TVector& colour, const COrientation* frame, float outerRadius, float innerRadius, float coneAngle,
             float innerConeAngle, uint32_t falloffMode, uint32_t flags);
  float LightSample(const TVector& point, CSpacialHeirarchy* index, const COrientation& frame, bool extended,
                    uint32_t mask) override;
  void DrawDebug(CRenderContext& context) override;

  float outerHalfAngle = 0.0f, innerHalfAngle = 0.0f;
  float angleSpan = 0.0f, invAngleSpan = 0.0f;
  float tanOuter = 0.0f, tanInner = 0.0f;
};

// Null for a kind outside 1..4.
CLight* CreateLightFromNode(const LightNodeRecord* record);
// The largest absolute component plus a quarter of the other two.
float ApproximateLength(const TVector& v);
