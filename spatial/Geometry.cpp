/*
 * Provides stateless helpers for lines, triangles, spheres and boxes, which the intersection
 * queries build on. The segment functions settle the end points first and hand the interior case
 * to the line functions, which project a point to a fraction between a and b. Degenerate input
 * mostly yields a fixed answer such as 0, false or FLT_MAX. Box comparisons include the boundary.
 */
#include "spatial/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
TVector CrossOf(const TVector& a, const TVector& b) {
  TVector out;
  a.Cross(b, out);
  return out;
}
float TripleProduct(const TVector& a, const TVector& b, const TVector& c) { return CrossOf(a, b).Dot(c); }

// The inverse by adjugate and determinant; a singular matrix skips the division.
void InvertByAdjugate(const TMatrix& matrix, TMatrix& out) {
  const float det = matrix.Determinant();
  matrix.Adjugate(out);
  if (det != 0.0f) out.Scale(1.0f / det, out);
}
}  // namespace

// Treats L and D as an infinite line, so the crossing may lie behind L. The inputs are passed by
// value, so out may be one of the caller's argument variables.
bool IntersectLinePlane(TVector Q, TVector N, TVector L, TVector D, TVector& out) {
  const float nd = N.Dot(D);
  if (nd == 0.0f) return false;
  out = L + D * (N.Dot(Q - L) / nd);
  return true;
}

float Determinant2x2(float a, float b, float c, float d) { return a * d - c * b; }

// Finds the matrix that takes the row (x, y, 1) of each a point to its b point, as the inverse of
// the source rows times the target rows. The z of the a points is ignored, and they must not lie
// on one line in x and y.
void ComputeTriangleMapping(TMatrix& out, const TVector& a0, const TVector& a1, const TVector& a2,
                            const TVector& b0, const TVector& b1, const TVector& b2) {
  TMatrix source;
  source.SetValues(a0.x, a0.y, 1.0f, a1.x, a1.y, 1.0f, a2.x, a2.y, 1.0f);
  TMatrix inverse;
  InvertByAdjugate(source, inverse);
  TMatrix target;
  target.SetRow(0, b0);
  target.SetRow(1, b1);
  target.SetRow(2, b2);
  inverse.Multiply(target, out);
}

void ComputeTriangleInverseFrame(TMatrix& out, const TVector& p0, const TVector& p1, const TVector& p2) {
  const TVector e1 = p1 - p0;
  const TVector e2 = p2 - p0;
  TMatrix frame;
  frame.SetRow(0, e1);
  frame.SetRow(1, e2);
  // The third row is perpendicular to both edges, so the matrix can be inverted unless the
  // triangle has no area.
  frame.SetRow(2, CrossOf(e2, e1));
  InvertByAdjugate(frame, out);
}

// Checks that p lies on the same side of all three edges as seen along n. Either winding passes,
// points on an edge count as inside, and the height above the plane has no effect.
bool PointInTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c, const TVector& n) {
  const float e0 = TripleProduct(p - a, b - a, n);
  const float e1 = TripleProduct(p - b, c - b, n);
  const float e2 = TripleProduct(p - c, a - c, n);
  return (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f) || (e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f);
}

float ProjectPointOnLine2D(const TVector& a, const TVector& b, const TVector& p) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  // There is no guard here: a and b must differ in x or y. The 2D segment function ensures this,
  // since coincident ends satisfy its first test.
  return ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
}

void ClosestPointOnLine2D(TVector& out, const TVector& a, const TVector& b, const TVector& p) {
  const float s = ProjectPointOnLine2D(a, b, p);
  out.x = a.x + (b.x - a.x) * s;
  out.y = a.y + (b.y - a.y) * s;
}

// Writes only x and y; the z of out keeps its value.
void ClosestPointOnSegment2D(TVector& out, const TVector& a, const TVector& b, const TVector& p) {
  if ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y) <= 0.0f) {
    out.x = a.x;
    out.y = a.y;
  } else if ((p.x - b.x) * (a.x - b.x) + (p.y - b.y) * (a.y - b.y) <= 0.0f) {
    out.x = b.x;
    out.y = b.y;
  } else {
    ClosestPointOnLine2D(out, a, b, p);
  }
}

float ProjectPointOnLine(const TVector& a, const TVector& b, const TVector& p) {
  const TVector d = b - a;
  const float lengthSquared = d.Dot(d);
  // Coincident points give 0, which makes ClosestPointOnLine return a.
  if (lengthSquared == 0.0f) return 0.0f;
  return (p - a).Dot(d) / lengthSquared;
}

float ProjectOnDirection(const TVector& d, const TVector& v) {
  const float lengthSquared = d.Dot(d);
  if (lengthSquared == 0.0f) return 0.0f;
  return d.Dot(v) / lengthSquared;
}

void ClosestPointOnLine(TVector& out, const TVector& a, const TVector& b, const TVector& p) {
  out = a + (b - a) * ProjectPointOnLine(a, b, p);
}

void ClosestPointOnSegment(TVector& out, const TVector& a, const TVector& b, const TVector& p) {
  if ((p - a).Dot(b - a) <= 0.0f) {
    out = a;
  } else if ((p - b).Dot(a - b) <= 0.0f) {
    out = b;
  } else {
    ClosestPointOnLine(out, a, b, p);
  }
}

float AngleBetween(const TVector& a, const TVector& b) {
  const float lengths = a.Length() * b.Length();
  if (lengths == 0.0f) return 0.0f;
  // Rounding can push the cosine slightly beyond 1, where acos would give NaN.
  return std::acos(std::clamp(a.Dot(b) / lengths, -1.0f, 1.0f));
}

// Gives the fraction at which the line from a to b enters the sphere. With a at x = 0, b at x =
// 10, p = (5, 3, 0) and r = 5, s is 0.5, h is 16 and the result 0.1. FLT_MAX means the line
// misses; a crossing outside the segment is clamped to 0 or 1, so callers must check overlap
// themselves.
float SegmentSphereEntry(const TVector& a, const TVector& b, const TVector& p, float r) {
  const TVector d = b - a;
  const float lengthSquared = d.Dot(d);
  if (lengthSquared == 0.0f) return (p - a).Length() <= r ? 0.0f : FLT_MAX;
  const float s = (p - a).Dot(d) / lengthSquared;
  const TVector k = a + d * s;
  const TVector offset = k - p;
  const float h = r * r - offset.Dot(offset);
  if (h < 0.0f) return FLT_MAX;
  return std::clamp(s - std::sqrt(h / lengthSquared), 0.0f, 1.0f);
}

bool BoxesOverlap(const TBox& a, const TBox& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool BoxContainsPoint(const TBox& box, const TVector& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

bool BoxContainsBox(const TBox& outer, const TBox& inner) {
  // Both boxes are axis-aligned, so the two extreme corners decide for the whole inner box.
  return BoxContainsPoint(outer, inner.min) && BoxContainsPoint(outer, inner.max);
}

TBox GrownBox(const TBox& box, float amount) {
  TBox grown = box;
  grown.Expand(TVector(amount, amount, amount));
  return grown;
}

// Clips the segment's parameter range to the slab of each axis in turn.
bool SegmentTouchesBox(const TVector& a, const TVector& b, const TBox& box) {
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float start = Component(a, axis), delta = Component(b, axis) - start;
    const float low = Component(box.min, axis), high = Component(box.max, axis);
    // A segment parallel to the slab cannot be divided by delta; it is either within the slab
    // throughout or misses the box.
    if (delta == 0.0f) {
      if (start < low || start > high) return false;
      continue;
    }
    const float t0 = (low - start) / delta, t1 = (high - start) / delta;
    // A negative delta reaches the high side first, hence the sorting. From x = -1 to 3 against 0
    // to 1, the range becomes 0.25 to 0.5.
    enter = std::max(enter, std::min(t0, t1));
    leave = std::min(leave, std::max(t0, t1));
    if (enter > leave) return false;
  }
  return true;
}
