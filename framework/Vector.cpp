/*
 * Arithmetic on three-float vectors, with results that depend on the operands alone and no shared
 * state.
 */
#include "framework/Vector.h"

#include <cmath>
#include <utility>

void TVector::Cross(const TVector& other, TVector& out) const {
  // The product is finished before out is written; otherwise an out that is also an operand would
  // spoil the later components.
  const TVector result(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
  out = result;
}

float TVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

float TVector::FastLength() const {
  float p = std::fabs(x);
  float q = std::fabs(y);
  float r = std::fabs(z);
  // The swaps bring the largest component into p: (3, 4, 0) gives 4 + 0.25 * 3 = 4.75, where the
  // true length is 5.
  if (p < q) std::swap(p, q);
  if (p < r) std::swap(p, r);
  return p + 0.25f * (q + r);
}

bool TVector::Normalize() {
  const float length = Length();
  if (length == 0.0f) return false;
  x /= length;
  y /= length;
  z /= length;
  return true;
}

void LerpVector(TVector a, TVector b, float t, TVector& out) {
  out.Set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

TVector BarycentricPoint(const TVector& p0, const TVector& p1, const TVector& p2, float u, float v) {
  return TVector(p0.x + u * (p1.x - p0.x) + v * (p2.x - p0.x), p0.y + u * (p1.y - p0.y) + v * (p2.y - p0.y),
                 p0.z + u * (p1.z - p0.z) + v * (p2.z - p0.z));
}

float PlaneDistance(const TVector& p, const float plane[4]) {
  // This is a distance in the units of p when the normal has length 1; otherwise it is scaled by
  // that length.
  return p.x * plane[0] + p.y * plane[1] + p.z * plane[2] + plane[3];
}
