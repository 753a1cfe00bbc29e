/*
 * Builds, grows, intersects and moves axis-aligned boxes, treating each axis on its own. Inverted
 * boxes pass through without being corrected, so callers that need a real extent must test for it,
 * as Intersect does. Methods with an output box compute into a local first, which lets the output
 * be one of the inputs.
 */
#include "framework/Box.h"

#include <algorithm>
#include <cmath>

#include "framework/MathUtil.h"
#include "framework/Orientation.h"

// One inverted axis makes the result negative, but two cancel out: extents -1, -2 and 3 give 6.
float TBox::Volume() const {
  const TVector size = GetSize();
  return size.x * size.y * size.z;
}

// For example, bits = 5 picks max x, min y and max z.
TVector TBox::GetCorner(int bits) const {
  return TVector((bits & 1) ? max.x : min.x, (bits & 2) ? max.y : min.y, (bits & 4) ? max.z : min.z);
}

void TBox::FromPoints(const TVector& a, const TVector& b) {
  min.Set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  max.Set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void TBox::FromCenterRadius(const TVector& centre, float radius) {
  min.Set(centre.x - radius, centre.y - radius, centre.z - radius);
  max.Set(centre.x + radius, centre.y + radius, centre.z + radius);
}

void TBox::FromTriangle(const TVector& a, const TVector& b, const TVector& c) {
  min.Set(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
  max.Set(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
}

namespace {

// Both tests on every axis, so an inverted box becomes the point itself.
void GrowAxis(float& low, float& high, float value) {
  if (high < value) high = value;
  if (low > value) low = value;
}

}  // namespace

void TBox::AddPoint(const TVector& p) {
  GrowAxis(min.x, max.x, p.x);
  GrowAxis(min.y, max.y, p.y);
  GrowAxis(min.z, max.z, p.z);
}

void TBox::Merge(const TBox& other) { Union(*this, other); }

void TBox::Union(const TBox& a, const TBox& b) {
  const TBox result(TVector(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)),
                    TVector(std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)));
  *this = result;
}

// Zero when other lies inside this box. Two unit cubes spanning 0 to 1 and 2 to 3 on x join to
// volume 3, an increase of 2.
float TBox::UnionVolumeIncrease(const TBox& other) const {
  TBox joined;
  joined.Union(*this, other);
  return joined.Volume() - Volume();
}

bool TBox::Intersect(const TBox& other, TBox& out) const {
  const TBox overlap(
      TVector(std::max(min.x, other.min.x), std::max(min.y, other.min.y), std::max(min.z, other.min.z)),
      TVector(std::min(max.x, other.max.x), std::min(max.y, other.max.y), std::min(max.z, other.max.z)));
  // Boxes that lie apart leave an inverted overlap here: x ranges 0 to 2 and 5 to 6 give minimum 5
  // and maximum 2.
  out = overlap;
  return overlap.max.x - overlap.min.x > 0.0f && overlap.max.y - overlap.min.y > 0.0f &&
         overlap.max.z - overlap.min.z > 0.0f;
}

void TBox::WrapPoint(const TVector& p, TVector& out) const {
  out.Set(WrapToRange(p.x, min.x, max.x), WrapToRange(p.y, min.y, max.y), WrapToRange(p.z, min.z, max.z));
}

// Measures to the six face planes without a sign, so it is the distance to the box surface only
// for a point inside.
float TBox::DistanceToNearestFace(const TVector& p) const {
  return std::min({std::fabs(p.x - min.x), std::fabs(p.x - max.x), std::fabs(p.y - min.y), std::fabs(p.y - max.y),
                   std::fabs(p.z - min.z), std::fabs(p.z - max.z)});
}

void TBox::Translate(const TVector& offset) {
  min.Add(offset);
  max.Add(offset);
}

// Each side moves by amount, so the size grows by twice that; a negative amount shrinks the box
// and can invert it.
void TBox::Expand(const TVector& amount) {
  min = min - amount;
  max.Add(amount);
}

// Factor 2 on an extent of 10 moves each side out by 5, giving 20; factor 0 collapses the axis to
// its centre.
void TBox::ScaleAboutCenter(const TVector& factor) {
  const TVector size = GetSize();
  Expand(TVector((factor.x - 1.0f) * 0.5f * size.x, (factor.y - 1.0f) * 0.5f * size.y,
                 (factor.z - 1.0f) * 0.5f * size.z));
}

void TBox::Transformed(const COrientation& frame, TBox& out) const {
  TBox result;
  // Starting from a real corner, not a zeroed box, keeps the origin from being drawn into the
  // result.
  result.min = frame.TransformPoint(GetCorner(0));
  result.max = result.min;
  for (int corner = 1; corner < 8; ++corner) result.AddPoint(frame.TransformPoint(GetCorner(corner)));
  out = result;
}
