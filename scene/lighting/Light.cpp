/*
 * Builds lights from mesh node data and evaluates them at points. LightNodeRecord::Decode unpacks
 * the bytes, CreateLightFromNode picks the class, and the constructors derive the ranges and the
 * bounding box. Evaluation takes two calls in order: LightSample stores the combined range, cone
 * and shadow result in factor, then LightVertex reads it to scale the colour. Since factor is a
 * single value per light, LightVertex must follow the sample for the same point, and two threads
 * cannot sample one light at once. The spot light reuses the point light's LightVertex and radial
 * falloff.
 */
#include "scene/lighting/Light.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "framework/ByteReader.h"
#include "scene/DebugDraw.h"
#include "scene/RenderContext.h"
#include "spatial/GenericIntersection.h"
#include "spatial/SpacialHeirarchy.h"

namespace {
const char* const kLightTypeNames[] = {"Light_NULL", "Light_AMBIENT", "Light_DIRECT", "Light_POINT", "Light_SPOT"};
// Shadow rays start this far from the surface, toward the light, so that they do not hit the
// surface being lit.
constexpr float kShadowOffset = 0.005f;
// Pi / 360, which turns a full cone angle in degrees into a half angle in radians: 90 becomes
// about 0.785.
constexpr float kHalfDegree = 0.0087266462f;

TVector ReadVector(ByteReader& reader) {
  TVector v;
  v.x = reader.F32();
  v.y = reader.F32();
  v.z = reader.F32();
  return v;
}

float MaxComponent(const TVector& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Offset of length `distance` from `from` toward `to`, using the fast length.
TVector TowardOffset(const TVector& from, const TVector& to, float distance) {
  const TVector d = to - from;
  const float l = ApproximateLength(d);
  return l == 0.0f ? TVector() : d * (distance / l);
}
}  // namespace

float ApproximateLength(const TVector& v) { return v.FastLength(); }

bool LightNodeRecord::Decode(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kSize) return false;
  ByteReader reader(data, size);
  // Reading into a local copy leaves the record as it was when a read fails. The order of the
  // reads is the layout: the frame ends at byte 68, range1 sits at 72, the bounds at 76,
  // falloffMode at 100 and priority at 116.
  LightNodeRecord r;
  r.kind = reader.U32();
  r.flags = reader.U32();
  r.colour = ReadVector(reader);
  for (float& m : r.frame.matrix.m) m = reader.F32();
  r.frame.position = ReadVector(reader);
  reader.U32();  // 68: unused word
  r.range1 = reader.F32();
  r.bounds.min = ReadVector(reader);
  r.bounds.max = ReadVector(reader);
  r.falloffMode = reader.U32();
  r.range2 = reader.F32();
  r.range3 = reader.F32();
  r.range4 = reader.F32();
  r.priority = reader.F32();
  if (!reader.Ok()) return false;
  *this = r;
  return true;
}

// ---------------------------------------------------------------- CLight

CLight::CLight() = default;
CLight::~CLight() = default;

const char* CLight::GetTypeName() const { return kLightTypeNames[kind <= kLightSpot ? kind : 0]; }

void CLight::DrawDebug(CRenderContext& /*context*/) {}

uint32_t CLight::DebugColour() const {
  auto byte = [](float c) { return static_cast<uint32_t>(std::clamp(static_cast<int>(c * 255.0f), 0, 255)); };
  return 0xFF000000u | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

void CLight::TraceShadows(TVector from, const TVector& to, const TVector& restart, CSpacialHeirarchy* index,
                          bool extended, uint32_t mask) {
  if (index == nullptr) return;
  // A translucent hit scales factor and the ray goes on from just past it; an opaque hit, or any
  // hit on the last attempt, sets factor to 0. Light can thus pass one surface in plain mode and
  // three in extended mode. Alphas of 128 and 64 followed by no hit leave 0.5 * 0.75 = 0.375.
  const int attempts = extended ? 4 : 2;
  for (int attempt = 1; attempt <= attempts && factor > 0.0f; ++attempt) {
    RayInfo ray(from, to);
    ray.Flags = extended ? 0x2821u : 0x2801u;
    ray.ResetResult();
    if (!index->QueryIntersection(ray, nullptr, mask, true, 0)) return;
    const uint8_t alpha = ray.Hit.SurfaceBytes[3];
    if (alpha == 255 || attempt == attempts) {
      factor = 0.0f;
      return;
    }
    factor *= 1.0f - static_cast<float>(alpha) / 256.0f;
    from = ray.Hit.HitPoint + restart;
  }
}

// ---------------------------------------------------------------- ambient

CAmbientLight::CAmbientLight(const TVector& c, const TBox* bounds, uint32_t f, float p) {
  kind = kLightAmbient;
  flags = f;
  priority = p;
  colour = c;
  if (bounds != nullptr) Bounds = *bounds;
  Flags = kLightBoundedFlag;
  factor = 1.0f;
}

float CAmbientLight::LightSample(const TVector& p, CSpacialHeirarchy*, const COrientation&, bool, uint32_t) {
  auto within = [](float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  const bool inside = within(p.x, Bounds.min.x, Bounds.max.x) && within(p.y, Bounds.min.y, Bounds.max.y) &&
                      within(p.z, Bounds.min.z, Bounds.max.z);
  factor = inside ? 1.0f : 0.0f;
  return factor;
}

TVector CAmbientLight::LightVertex(const TVector&, const TVector&, const COrientation&) const {
  if (!(flags & light_flags::kOn)) return TVector();
  return colour * factor;
}

void CAmbientLight::DrawDebug(CRenderContext& context) { DrawDebugBox(context, Bounds, DebugColour()); }

// ---------------------------------------------------------------- directional

CDirectionalLight::CDirectionalLight(const TVector& c, const COrientation* frame, uint32_t f, float len,
                                     float innerLen, float half, float innerHalf) {
  kind = kLightDirectional;
  flags = f;
  colour = c;
  COrientation placed;
  if (frame != nullptr) placed = *frame;
  SetLocalMatrix(placed, true);
  factor = 1.0f;
  // Without explicit extents the inner and outer values are equal, so both spans are 0 and there
  // is no falloff within the 8000 units. Otherwise the inner values are cut to the outer ones,
  // which keeps the spans from going negative.
  if (!(flags & light_flags::kExplicitExtents)) {
    len = innerLen = half = innerHalf = 8000.0f;
  } else {
    innerLen = std::min(innerLen, len);
    innerHalf = std::min(innerHalf, half);
  }
  length = len;
  innerLength = innerLen;
  halfWidth = half;
  innerHalfWidth = innerHalf;
  halfWidthSq = half * half;
  innerHalfWidthSq = innerHalf * innerHalf;
  widthSpan = half - innerHalf;
  lengthSpan = len - innerLen;
  if (widthSpan > 0.0f) invWidthSpan = 1.0f / widthSpan;
  if (lengthSpan > 0.0f) invLengthSpan = 1.0f / lengthSpan;
  const COrientation& world = GetWorld();
  TBox box;
  box.min = box.max = world.position;
  // The bits of i pick the eight corners of a box that runs from the light's position to len along
  // axis 0 and reaches half to either side. It encloses the cylinder that LightSample tests.
  for (int i = 0; i < 8; ++i) {
    const TVector local((i & 4) ? len : 0.0f, (i & 1) ? half : -half, (i & 2) ? half : -half);
    box.AddPoint(world.TransformPoint(local));
  }
  Bounds = box;
  Flags = kLightBoundedFlag;
}

float CDirectionalLight::LightSample(const TVector& p, CSpacialHeirarchy* index, const COrientation& frame,
                                     bool extended, uint32_t mask) {
  // In the light's frame x is the distance along the beam and y and z the offset from its axis, so
  // the lit region is a cylinder of radius halfWidth starting at x = 0.
  const TVector q = frame.InverseTransformPoint(p);
  const float r2 = q.y * q.y + q.z * q.z;
  if (q.x < 0.0f || q.x > length || r2 > halfWidthSq) {
    factor = 0.0f;
    return factor;
  }
  factor = 1.0f;
  const TVector axis = frame.GetAxis(0);
  if (flags & light_flags::kShadows) {
    TraceShadows(p - axis * kShadowOffset, p - axis * q.x, axis * -kShadowOffset, index, extended, mask);
  }
  // The width and length ramps multiply. With halfWidth 10, innerHalfWidth 5, length 100 and
  // innerLength 80, an unshadowed point 7.5 off the axis at x = 90 gets 0.5 * 0.5 = 0.25.
  if (factor > 0.0f && r2 > innerHalfWidthSq && widthSpan > 0.0f) {
    factor *= 1.0f - (std::sqrt(r2) - innerHalfWidth) * invWidthSpan;
  }
  if (factor > 0.0f && q.x > innerLength && lengthSpan > 0.0f) {
    factor *= 1.0f - (q.x - innerLength) * invLengthSpan;
  }
  return factor;
}

TVector CDirectionalLight::LightVertex(const TVector& normal, const TVector&, const COrientation& frame) const {
  if (!(flags & light_flags::kOn) || factor == 0.0f) return TVector();
  // Axis 0 is the direction the light travels, so a surface facing it has a negative dot product.
  const float s = frame.GetAxis(0).Dot(normal);
  return s <= 0.0f ? colour * (-s * factor) : TVector();
}

void CDirectionalLight::DrawDebug(CRenderContext& context) {
  const uint32_t c = DebugColour();
  DrawDebugBox(context, Bounds, c);
  const COrientation& world = GetWorld();
  const TVector a0 = world.GetAxis(0), a1 = world.GetAxis(1), a2 = world.GetAxis(2);
  for (float x : {0.0f, innerLength, length}) {
    DrawDebugArc(context, world.position + a0 * x, a1, a2, innerHalfWidth, 0.0f, 6.2831855f, c);
  }
  for (int k = 0; k < 4; ++k) {
    const float angle = 1.5707964f * static_cast<float>(k);
    const TVector side = (a1 * std::cos(angle) + a2 * std::sin(angle)) * innerHalfWidth;
    context.DrawLine(world.position + side, world.position + side + a0 * length, c);
  }
}

// ---------------------------------------------------------------- point

CPointLight::CPointLight() {
  // The flags lack kExplicitExtents, so SetUp replaces both radii passed here: outer becomes 10 *
  // 10 = 100 and inner is cut from 100000 to 100, which leaves no radial falloff.
  SetUp(TVector(10.0f, 10.0f, 10.0f), TVector(), light_flags::kOn, -1.0f, FLT_MAX, 2);
}

CPointLight::CPointLight(const TVector& c, const TVector& position, uint32_t f, float outer, float inner,
                         uint32_t mode) {
  SetUp(c, position, f, outer, inner, mode);
}

void CPointLight::SetUp(const TVector& c, const TVector& position, uint32_t f, float outer, float inner,
                        uint32_t mode) {
  kind = kLightPoint;
  flags = f;
  colour = c;
  COrientation placed;
  placed.position = position;
  SetLocalMatrix(placed, true);
  factor = 1.0f;
  falloffMode = mode;
  if (!(flags & light_flags::kExplicitExtents)) {
    inner = 100000.0f;
    outer = 10.0f * MaxComponent(c);
  } else if (!(outer > 0.0f)) {
    outer = 10.0f * MaxComponent(c);
  }
  outerRadius = outer;
  innerRadius = std::min(inner, outer);
  DeriveRadialFields();
  Bounds.FromCenterRadius(GetWorld().position, outerRadius);
  Flags = kLightBoundedFlag;
}

// Must run again after either radius changes. Equal radii give inverse spans of 0 instead of a
// division by zero. Radii of 10 and 6 give an invRadialSpan of 0.25, so ApplyRadialFalloff halves
// factor at distance 8.
void CPointLight::DeriveRadialFields() {
  innerRadiusSq = innerRadius * innerRadius;
  outerRadiusSq = outerRadius * outerRadius;
  radialSpanSq = outerRadiusSq - innerRadiusSq;
  invRadialSpanSq = radialSpanSq > 0.0f ? 1.0f / radialSpanSq : 0.0f;
  invRadialSpan = outerRadius != innerRadius ? 1.0f / (outerRadius - innerRadius) : 0.0f;
}

void CPointLight::ApplyRadialFalloff(float distance) {
  if (factor > 0.0f && distance > innerRadius) factor *= 1.0f - (distance - innerRadius) * invRadialSpan;
}

float CPointLight::LightSample(const TVector& p, CSpacialHeirarchy* index, const COrientation& frame,
                               bool extended, uint32_t mask) {
  const TVector l = frame.position;
  const TVector d = l - p;
  const float d2 = d.Dot(d);
  if (d2 > outerRadiusSq) {
    factor = 0.0f;
    return factor;
  }
  factor = 1.0f;
  if (flags & light_flags::kShadows) {
    const TVector offset = TowardOffset(p, l, kShadowOffset);
    TraceShadows(p + offset, l, offset, index, extended, mask);
  }
  if (d2 > innerRadiusSq) ApplyRadialFalloff(std::sqrt(d2));
  return factor;
}

TVector CPointLight::LightVertex(const TVector& normal, const TVector& position, const COrientation& frame) const {
  if (!(flags & light_flags::kOn) || factor <= 0.0f) return TVector();
  const TVector d = position - frame.position;
  // With a unit normal, s is minus the cosine times the distance. Modes 0 and 1 divide the
  // distance out, mode 2 leaves cosine / distance and mode 3 cosine / distance squared, apart from
  // the error of the approximate length. Head-on at distance 2, s is -2 and k is 1, 0.5 or 0.25.
  // Any other mode keeps k at 1, with no cosine.
  const float s = normal.Dot(d);
  if (s > 0.0f) return TVector();
  float k = 1.0f;
  const float l = ApproximateLength(d);
  switch (falloffMode) {
    case 0:
    case 1: k = l > 0.0f ? -s / l : 0.0f; break;
    case 2: k = d.Dot(d) > 0.0f ? -s / d.Dot(d) : 0.0f; break;
    case 3: k = l > 0.0f ? -s / (l * l * l) : 0.0f; break;
    default: break;
  }
  return colour * (factor * k);
}

void CPointLight::DrawDebug(CRenderContext& context) {
  const uint32_t c = DebugColour();
  const COrientation& world = GetWorld();
  DrawDebugCross(context, world.position, 1.0f, c);
  DrawDebugBox(context, Bounds, c);
  DrawDebugSphere(context, world, innerRadius, c);
  DrawDebugSphere(context, world, outerRadius, c);
}

// ---------------------------------------------------------------- spot

CSpotLight::CSpotLight(const TVector& c, const COrientation* frame, float outer, float inner, float cone,
                       float innerCone, uint32_t mode, uint32_t f) {
  kind = kLightSpot;
  flags = f;
  colour = c;
  falloffMode = mode;
  COrientation placed;
  if (frame != nullptr) placed = *frame;
  SetLocalMatrix(placed, true);
  factor = 1.0f;
  const float radiusAsPassed = outer;
  outerRadius = std::clamp(outer, 0.0f, FLT_MAX);
  innerRadius = std::clamp(inner, 0.0f, outerRadius);
  DeriveRadialFields();
  // The upper limit keeps the half angle below 90 degrees, where the tangent would blow up.
  cone = std::clamp(cone, 1.0f, 179.0f);
  innerCone = std::clamp(innerCone, 0.0f, cone);
  outerHalfAngle = cone * kHalfDegree;
  innerHalfAngle = innerCone * kHalfDegree;
  angleSpan = outerHalfAngle - innerHalfAngle;
  if (angleSpan > 0.0f) invAngleSpan = 1.0f / angleSpan;
  tanOuter = std::tan(outerHalfAngle);
  tanInner = std::tan(innerHalfAngle);
  TBox box;
  box.min = box.max = placed.position;
  const TVector a0 = placed.GetAxis(0), a1 = placed.GetAxis(1), a2 = placed.GetAxis(2);
  // The box starts at the light's position and grows by points on a spherical cap, ring by ring
  // from the edge inward in steps of 0.2 radians. A 90 degree cone has rings at about 0.785,
  // 0.585, 0.385 and 0.185.
  for (float theta = outerHalfAngle; theta > 0.0f; theta -= 0.2f) {
    for (float phi = 0.0f; phi < 6.2831855f; phi += 0.2f) {
      const TVector across = (a1 * std::cos(phi) + a2 * std::sin(phi)) * (std::sin(theta) * radiusAsPassed);
      box.AddPoint(placed.position + a0 * (std::cos(theta) * radiusAsPassed) + across);
    }
  }
  Bounds = box;
  Flags = kLightBoundedFlag;
}

float CSpotLight::LightSample(const TVector& p, CSpacialHeirarchy* index, const COrientation& frame, bool extended,
                              uint32_t mask) {
  const TVector l = frame.position;
  const TVector d = p - l;
  // The range test and radial falloff use this approximate length. The angle needs the exact one,
  // because an error in the length would shift the cosine.
  const float distance = ApproximateLength(d);
  if (distance > outerRadius) {
    factor = 0.0f;
    return factor;
  }
  const float exact = d.Length();
  // At the light's own position d is zero, so cosA is 0 and the angle 90 degrees. That lies
  // outside any cone the constructor accepts, and factor becomes 0.
  float cosA = exact > 0.0f ? frame.GetAxis(0).Dot(d) / exact : frame.GetAxis(0).Dot(d);
  cosA = std::clamp(cosA, -1.0f, 1.0f);
  const float a = std::acos(cosA);
  if (a >= outerHalfAngle) {
    factor = 0.0f;
  } else if (a <= innerHalfAngle) {
    factor = 1.0f;
  } else {
    // The ramp is linear in the angle: half angles of 45 and 30 degrees give 0.5 at 37.5. Equal
    // half angles do not reach this branch, so an invAngleSpan left at 0 has no effect.
    factor = 1.0f - (a - innerHalfAngle) * invAngleSpan;
  }
  if (factor > 0.0f && (flags & light_flags::kShadows)) {
    const TVector offset = TowardOffset(p, l, kShadowOffset);
    TraceShadows(p + offset, l, offset, index, extended, mask);
  }
  ApplyRadialFalloff(distance);
  return factor;
}

void CSpotLight::DrawDebug(CRenderContext& context) {
  const uint32_t c = DebugColour();
  DrawDebugBox(context, Bounds, c);
  const COrientation& world = GetWorld();
  const TVector a0 = world.GetAxis(0), a1 = world.GetAxis(1), a2 = world.GetAxis(2);
  for (float half : {outerHalfAngle, innerHalfAngle}) {
    const TVector centre = world.position + a0 * (std::cos(half) * outerRadius);
    DrawDebugArc(context, centre, a1, a2, std::sin(half) * outerRadius, 0.0f, 6.2831855f, c);
  }
  for (int k = 0; k < 4; ++k) {
    const float phi = 1.5707964f * static_cast<float>(k);
    const TVector across = (a1 * std::cos(phi) + a2 * std::sin(phi)) * (std::sin(outerHalfAngle) * outerRadius);
    context.DrawLine(world.position, world.position + a0 * (std::cos(outerHalfAngle) * outerRadius) + across, c);
  }
}

// ---------------------------------------------------------------- factory

CLight* CreateLightFromNode(const LightNodeRecord* r) {
  if (r == nullptr) return nullptr;
  // The range fields change meaning with the kind. A directional light takes its lengths from
  // range3 and range4 and its half widths from range1 and range2; point and spot lights take radii
  // from range1 and range2, and a spot light its cone angles from range3 and range4. The caller
  // owns the returned light.
  switch (r->kind) {
    case kLightAmbient: return new CAmbientLight(r->colour, &r->bounds, r->flags, r->priority);
    case kLightDirectional:
      return new CDirectionalLight(r->colour, &r->frame, r->flags, r->range3, r->range4, r->range1, r->range2);
    case kLightPoint:
      return new CPointLight(r->colour, r->frame.position, r->flags, r->range1, r->range2, r->falloffMode);
    case kLightSpot:
      return new CSpotLight(r->colour, &r->frame, r->range1, r->range2, r->range3, r->range4, r->falloffMode,
                            r->flags);
    default: return nullptr;
  }
}
