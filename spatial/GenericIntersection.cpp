/*
 * Answers each query by testing primitives against a segment, a swept sphere or a group of swept
 * spheres, and leaves the contact in the query's own Hit. The sphere-tree walk reaches the right
 * shape through the virtual IntersectSphere. Beams reduce most long moves to segment tests by
 * growing the target or shifting the path, while beam arrays forward each primitive to their beams
 * and copy the nearest result. Fractions run from 0 at Start to 1 at End. Hit is meaningful only
 * after a test returned true, because a miss can leave partial values in it.
 */
#include "spatial/GenericIntersection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "spatial/Geometry.h"
#include "spatial/SphereTree.h"

using namespace query_flags;

namespace {

TVector CrossOf(const TVector& a, const TVector& b) {
  TVector out;
  a.Cross(b, out);
  return out;
}

float LengthSquared(const TVector& v) { return v.Dot(v); }

TVector AxisVector(int axis, float sign) {
  return TVector(axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f);
}

TBox SegmentBox(const TVector& a, const TVector& b, float growth) {
  TBox box;
  box.FromPoints(a, b);
  return GrownBox(box, growth);
}

// The traversal's work list of (model node, world node), shared by all queries.
std::vector<std::pair<const SphereTreeNode*, SphereTreeNode*>>& SphereTreeWorkList() {
  // The static list keeps its capacity between queries. Since every traversal clears it first, one
  // traversal must finish before another begins.
  static std::vector<std::pair<const SphereTreeNode*, SphereTreeNode*>> list;
  return list;
}

}  // namespace

void HitRecord::Reset() {
  // FLT_MAX is larger than the fraction of any real contact, so a strict less-than comparison
  // accepts the first hit without a separate flag.
  HitFraction = FLT_MAX;
  SurfaceU = 0.0f;
  SurfaceV = 0.0f;
  HitObject = 0;
  PrimitiveIndex = -1;
  for (uint8_t& byte : SurfaceBytes) byte = 0xFF;
}

// ---- GenericIntersection ----

void GenericIntersection::GetBoundingBox(TBox& out) const { out.Zero(); }
void GenericIntersection::GetDirection(TVector& out) const { out.Set(0.0f, 0.0f, 0.0f); }
bool GenericIntersection::IntersectPolyhedron(const CPolyhedron*, const COrientation&) { return false; }

bool GenericIntersection::TraverseSphereTree(SphereTreeInstance& instance) {
  auto& work = SphereTreeWorkList();
  work.clear();
  work.emplace_back(instance.ModelRoot, instance.WorldRoot);
  HitRecord best;
  const uint32_t savedFlags = Flags;
  bool anyLeaf = false;
  for (size_t i = 0; i < work.size(); ++i) {
    // The pair is copied, not referenced, because emplace_back below may reallocate the list. The
    // loop goes by index for the same reason.
    const auto [model, world] = work[i];
    // World centres are refreshed lazily, only for nodes the walk reaches. Whoever changes Frame
    // must also change Stamp, or the centres of the old placement are reused. Radii come unchanged
    // from the model nodes.
    if (world->Stamp != instance.Stamp) {
      world->Centre = instance.Frame.TransformPoint(model->Centre);
      world->Stamp = instance.Stamp;
    }
    const bool leaf = model->ChildCount == 0;
    // Inner nodes are only overlap-tested.
    Flags = leaf ? savedFlags : kContactAtStart;
    if (!IntersectSphere(world->Centre, model->Radius)) continue;
    // Inner nodes run with kStopAtFirstLeaf masked out, so only a touched leaf can end the walk
    // here. Flags already equals savedFlags at that point, and Hit holds that leaf's contact.
    if ((Flags & kStopAtFirstLeaf) != 0) return true;
    if (leaf) {
      anyLeaf = true;
      if (Hit.HitFraction < best.HitFraction) best = Hit;
    } else {
      // Children are paired by index, so the world tree must have the same shape as the model
      // tree.
      for (uint32_t c = 0; c < model->ChildCount; ++c) work.emplace_back(model->GetChild(c), world->GetChild(c));
    }
  }
  // Hit may hold a later, farther leaf or an inner node's leftovers, so the best copy replaces it.
  // If no leaf was touched, its fraction becomes FLT_MAX.
  Hit = best;
  Flags = savedFlags;
  return anyLeaf;
}

// ---- RayInfo ----

void RayInfo::GetBoundingBox(TBox& out) const { out = SegmentBox(Start, End, 0.1f); }
void RayInfo::GetDirection(TVector& out) const { out = End - Start; }

// Rejects or accepts from the end points where possible, then intersects the segment with the face
// planes and keeps the smaller fraction. For a box spanning 0 to 1 in x and a segment from x = -1
// to 3, the maximum face gives 0.5 and the minimum face 0.25, so 0.25 wins.
bool RayInfo::IntersectBox(const TBox& box) {
  bool inside = true;
  for (int axis = 0; axis < 3; ++axis) {
    const float s = Component(Start, axis), e = Component(End, axis);
    const float lo = Component(box.min, axis), hi = Component(box.max, axis);
    // Both ends beyond the same face rule out any contact, whatever the other axes say.
    if ((s < lo && e < lo) || (s > hi && e > hi)) return false;
    if (s < lo || s > hi || e < lo || e > hi) inside = false;
  }
  if (inside) {
    Hit.HitPoint = Start;
    Hit.HitFraction = 0.0f;
    // No face is crossed when both ends are inside, so the normal is a fixed unit vector.
    Hit.HitNormal.Set(1.0f, 0.0f, 0.0f);
    return true;
  }
  const TVector d = End - Start;
  int counted = 0;
  float bestT = 0.0f;
  TVector bestPoint, bestNormal;
  // Maximum faces x, y, z, then minimum faces x, y, z; the search ends at the
  // second face that counts, the second winning equal fractions.
  for (int face = 0; face < 6 && counted < 2; ++face) {
    const int axis = face % 3;
    const bool maxFace = face < 3;
    const float delta = Component(d, axis);
    // A segment nearly parallel to this face would divide by almost zero; the faces of the other
    // axes decide instead.
    if (std::fabs(delta) < 1e-05f) continue;
    const float plane = Component(maxFace ? box.max : box.min, axis);
    const float t = (plane - Component(Start, axis)) / delta;
    if (t < 0.0f || t > 1.0f) continue;
    const TVector point = Start + d * t;
    bool withinFace = true;
    for (int other = 0; other < 3; ++other) {
      if (other == axis) continue;
      const float c = Component(point, other);
      if (c < Component(box.min, other) || c > Component(box.max, other)) withinFace = false;
    }
    if (!withinFace) continue;
    if (counted == 0 || t <= bestT) {
      bestT = t;
      bestPoint = point;
      bestNormal = AxisVector(axis, maxFace ? -1.0f : 1.0f);
    }
    ++counted;
  }
  if (counted == 0) return false;
  Hit.HitPoint = bestPoint;
  Hit.HitFraction = bestT;
  Hit.HitNormal = bestNormal;
  return true;
}

bool RayInfo::IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n, bool quad,
                               uint32_t, const TBox*) {
  const float d0 = (Start - p0).Dot(n);
  const float d1 = (End - p0).Dot(n);
  // Only a segment crossing from the front to the back can hit.
  if (d0 == d1 || d1 > d0) return false;
  // d0 and d1 are the ends' distances from the plane, both scaled by the length of n, which
  // cancels out here. With d0 = 3 and d1 = -1 the crossing is at t = 0.75.
  const float t = d0 / (d0 - d1);
  // Written before the range checks: a miss may leave them behind.
  Hit.HitFraction = t;
  Hit.HitPoint = Start + (End - Start) * t;
  Hit.HitNormal = n;
  if (t < 0.0f || t > 1.0f) return false;

  // The inside test runs in 2D. Dropping the axis where the normal is largest keeps the projected
  // triangle from collapsing to a line: n = (0.9, 0.1, 0.2) drops x and works in y and z.
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  int u = 0, v = 1;  // drop z
  if (!(az >= ax && az >= ay)) {
    if (ax >= ay && ax >= az) {
      u = 1;
      v = 2;
    } else {
      u = 0;
      v = 2;
    }
  }
  const TVector A = p1 - p0, B = p2 - p0, Q = Hit.HitPoint - p0;
  const float det = Component(A, u) * Component(B, v) - Component(A, v) * Component(B, u);
  if (det == 0.0f) return false;
  // Cramer's rule for Q = A * SurfaceU + B * SurfaceV, so p0 maps to (0, 0), p1 to (1, 0) and p2
  // to (0, 1).
  Hit.SurfaceU = (Component(B, v) * Component(Q, u) - Component(B, u) * Component(Q, v)) / det;
  Hit.SurfaceV = (Component(A, u) * Component(Q, v) - Component(A, v) * Component(Q, u)) / det;
  const float su = Hit.SurfaceU, sv = Hit.SurfaceV;
  // A quad is the parallelogram spanned by the edges from p0 to p1 and p2. Coordinates (0.7, 0.6)
  // lie inside the quad but outside the triangle, since their sum is 1.3.
  if (quad) return su >= 0.0f && su <= 1.0f && sv >= 0.0f && sv <= 1.0f;
  return su >= 0.0f && sv >= 0.0f && su + sv <= 1.0f;
}

bool RayInfo::IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n,
                                     bool quad, uint32_t, const TBox*) {
  const TVector d = End - Start;
  const TVector c1 = p0 - p1, c2 = p0 - p2, r = p0 - Start;
  // Solves Start + d * t = p0 + (p1 - p0) * u + (p2 - p0) * v in one step by Cramer's rule. The
  // determinant is zero for a segment parallel to the plane or a collapsed triangle. The normal n
  // plays no part until the contact's facing is chosen.
  const float det = d.Dot(CrossOf(c1, c2));
  if (det == 0.0f) return false;
  const float t = r.Dot(CrossOf(c1, c2)) / det;
  const float u = d.Dot(CrossOf(r, c2)) / det;
  const float v = d.Dot(CrossOf(c1, r)) / det;
  Hit.HitFraction = t;
  Hit.SurfaceU = u;
  Hit.SurfaceV = v;
  auto unit = [](float x) { return x >= 0.0f && x <= 1.0f; };
  if (!unit(t) || !unit(u) || !unit(v)) return false;
  if (!quad && !unit(u + v)) return false;
  Hit.HitPoint = Start + d * t;
  // The normal faces the segment's start.
  Hit.HitNormal = d.Dot(n) < 0.0f ? n : n * -1.0f;
  return true;
}

bool RayInfo::IntersectSphere(const TVector& centre, float radius) {
  const TVector d = End - Start;
  const float r2 = radius * radius;
  const float dd = LengthSquared(d);
  // dd is a squared length. A segment this short is handled as a point, which avoids dividing by
  // nearly zero below.
  if (dd < 0.001f) {
    if (LengthSquared(Start - centre) > r2) return false;
    Hit.HitPoint = Start;
    Hit.HitFraction = 0.0f;
    if ((Flags & kFillDetails) != 0) {
      Hit.HitNormal = Start - centre;
      Hit.HitNormal.Normalize();
    }
    return true;
  }
  const float s = (centre - Start).Dot(d) / dd;
  const float clamped = std::clamp(s, 0.0f, 1.0f);
  const float closest = LengthSquared(centre - (Start + d * clamped));
  // The clamped point makes this a test of the segment; the unclamped s would accept spheres that
  // only the extended line meets.
  if (closest > r2) return false;
  // Without kFillDetails the caller gets just the yes or no, and Hit keeps its earlier contents.
  if ((Flags & kFillDetails) == 0) return true;
  const float h2 = s == clamped ? closest : LengthSquared(centre - (Start + d * s));
  // Steps back from the closest point by half the chord, measured as a fraction of the segment.
  // From x = 0 to 10 with a unit sphere at x = 5, s is 0.5 and the step 0.1, so t = 0.4, or x = 4.
  // The max absorbs rounding below zero.
  const float t = s - std::sqrt(std::max(0.0f, r2 - h2) / dd);
  // Taken before t is limited, so a start inside the sphere still gets the normal of the entry
  // point lying behind it.
  Hit.HitNormal = (Start + d * t) - centre;
  Hit.HitNormal.Normalize();
  if (t < 0.0f) {
    Hit.HitFraction = 0.0f;
    Hit.HitPoint = Start;
  } else {
    Hit.HitFraction = t;
    Hit.HitPoint = Start + d * t;
  }
  return true;
}

// ---- BeamInfo ----

void BeamInfo::GetBoundingBox(TBox& out) const { out = SegmentBox(Start, End, Radius + 0.1f); }

// Chooses between two methods. Moves of at least one radius are swept along the path; shorter ones
// must overlap at End, and the fraction is then worked out backwards. With Radius 0 every move
// counts as long.
bool BeamInfo::IsLongMove() const { return LengthSquared(End - Start) >= Radius * Radius; }

// The sphere shrinks to its centre while the box grows by Radius, so the hit point is the sphere's
// centre at contact, not a point on the box.
bool BeamInfo::IntersectBox(const TBox& box) { return RayInfo::IntersectBox(GrownBox(box, Radius)); }

bool BeamInfo::IntersectSphere(const TVector& centre, float radius) {
  const float combined = Radius + radius;
  if (IsLongMove()) {
    if (!RayInfo::IntersectSphere(centre, combined)) return false;
    // The ray test ran against the combined radius and left the moving centre there; this puts the
    // point on the struck sphere's own surface.
    if ((Flags & kFillDetails) != 0) Hit.HitPoint = centre + Hit.HitNormal * radius;
    return true;
  }
  // Exact touching does not count for a short move. Overlap at End also means the entry search
  // below finds a crossing.
  if (LengthSquared(End - centre) >= combined * combined) return false;
  const float t = SegmentSphereEntry(Start, End, centre, combined);
  const TVector contactCentre = Start + (End - Start) * t;
  Hit.HitNormal = contactCentre - centre;
  Hit.HitNormal.Normalize();
  Hit.HitPoint = contactCentre - Hit.HitNormal * Radius;
  Hit.HitFraction = t;
  return true;
}

bool BeamInfo::IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n,
                                      bool quad, uint32_t, const TBox*) {
  // The polygon test works from the front side, so the normal is turned toward Start. A start
  // exactly in the plane takes the reversed normal.
  const TVector facing = (Start - p0).Dot(n) > 0.0f ? n : n * -1.0f;
  return IntersectPolygon(p0, p1, p2, facing, quad, 0);
}

void BeamInfo::TestFace(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n, HitRecord& best) {
  // The distances are compared with Radius directly, so n must have unit length.
  const float dS = (Start - p0).Dot(n);
  if ((Flags & kContactAtStart) != 0 && std::fabs(dS) <= Radius &&
      ((Flags & kStartInsideTriangle) == 0 || PointInTriangle(Start, p0, p1, p2, n))) {
    Hit.HitPoint = Start;
    Hit.HitFraction = 0.0f;
    Hit.HitNormal = n;
    // Fraction 0 cannot be beaten, because the edge and vertex tests replace best only on a
    // strictly smaller fraction.
    best = Hit;
    return;
  }
  if (IsLongMove()) {
    // Sweep the sphere's point that faces the plane.
    const TVector shift = n * Radius;
    // The inherited ray test reads the members Start and End, so they are shifted for the call and
    // must be restored before the edge and vertex tests use them.
    const TVector start = Start, end = End;
    Start = start - shift;
    End = end - shift;
    const bool hit = RayInfo::IntersectPolygon(p0, p1, p2, n, false, 0);
    Start = start;
    End = end;
    if (hit) best = Hit;
    return;
  }
  const float dE = (End - p0).Dot(n);
  if (std::fabs(dE) > Radius || !PointInTriangle(End, p0, p1, p2, n)) return;
  float t;
  if (dS >= -Radius && dS <= Radius) {
    // The sphere already touches the plane at the start. In front of the plane and not
    // approaching, it keeps its whole move; otherwise it is stopped at once.
    t = (dS > 0.0f && dE >= dS) ? 1.0f : 0.0f;
  } else if (dS > Radius) {
    // The fraction at which the centre comes within Radius of the plane. With Radius 1, dS = 1.25
    // and dE = 0.75, t is 0.25 / 0.5 = 0.5. The branch below mirrors this for a start behind the
    // plane.
    t = (dS - Radius) / (dS - dE);
  } else {
    t = (dS + Radius) / (dS - dE);
  }
  t = std::clamp(t, 0.0f, 1.0f);
  Hit.HitNormal = n;
  Hit.HitPoint = (Start + (End - Start) * t) - n * Radius;
  Hit.HitFraction = t;
  best = Hit;
}

void BeamInfo::TestEdge(const TVector& a, const TVector& b, int edge, HitRecord& best, int& winner,
                        float& edgeParameter) {
  const TVector e = b - a;
  const TVector d = End - Start;
  const float r2 = Radius * Radius;
  bool hit = false;
  TVector nearestToStart;
  ClosestPointOnSegment(nearestToStart, a, b, Start);
  if ((Flags & kContactAtStart) != 0 && LengthSquared(nearestToStart - Start) <= r2) {
    Hit.HitPoint = Start;
    Hit.HitFraction = 0.0f;
    hit = true;
  } else if (IsLongMove()) {
    // The sphere's path against the cylinder of radius R around the edge line.
    const TVector n = CrossOf(e, d);
    const float nn = LengthSquared(n);
    // A path parallel to the edge gives no cross product; its contacts are left to the face and
    // vertex tests.
    if (nn == 0.0f) return;
    const float sn = (Start - a).Dot(n);
    const float lineDistance2 = sn * sn / nn;
    if (lineDistance2 > r2) return;
    const TVector m = CrossOf(n, e);
    const float mm = LengthSquared(m);
    const float k = m.Dot(d) / mm;
    const float q = m.Dot(a - Start) / mm;
    if (k < 1e-06f) return;
    // m is perpendicular to the edge, so q / k is where the path passes closest to the edge line,
    // and the root steps back to the cylinder's surface. For an edge from (0, 0, 0) to (1, 0, 0),
    // a path from (0.5, -5, 0) to (0.5, 5, 0) and Radius 1, k = 1, q = 0.5 and the root is 0.1, so
    // t = 0.4 and the centre is at y = -1.
    const float t = (q - std::sqrt((r2 - lineDistance2) / mm)) / k;
    if (t < 0.0f || t > 1.0f) return;
    const TVector centre = Start + d * t;
    const float along = ProjectPointOnLine(a, b, centre);
    // The cylinder has no caps; contacts past either end belong to the vertex tests.
    if (along < 0.0f || along > 1.0f) return;
    Hit.HitPoint = a + e * along;
    Hit.HitNormal = centre - Hit.HitPoint;
    Hit.HitNormal.Normalize();
    Hit.HitFraction = t;
    Hit.SurfaceU = along;
    hit = true;
  } else {
    TVector nearestToEnd;
    ClosestPointOnSegment(nearestToEnd, a, b, End);
    if (LengthSquared(nearestToEnd - End) > r2) return;
    TVector k;
    // Sliding along the edge does not change the distance to its line. Starting from k removes
    // that part of the move, and a fraction from k to End equals the same fraction of the full
    // move. The clamp also turns FLT_MAX into 1.
    ClosestPointOnLine(k, Start, Start + e, End);
    const float t = std::clamp(SegmentSphereEntry(k, End, nearestToEnd, Radius), 0.0f, 1.0f);
    const TVector centre = Start + d * t;
    ClosestPointOnSegment(Hit.HitPoint, a, b, centre);
    Hit.HitNormal = centre - Hit.HitPoint;
    Hit.HitNormal.Normalize();
    Hit.HitFraction = t;
    hit = true;
  }
  if (hit && Hit.HitFraction < best.HitFraction) {
    best = Hit;
    winner = 3 + edge;
    // The winner's surface coordinates follow its fraction along the move.
    edgeParameter = Hit.HitFraction;
  }
}

void BeamInfo::TestVertex(const TVector& v, int vertex, HitRecord& best, int& winner) {
  bool hit = false;
  if (IsLongMove()) {
    // The explicit RayInfo call matters: the beam's own override would add Radius a second time.
    if (RayInfo::IntersectSphere(v, Radius)) {
      Hit.HitPoint = v;
      hit = true;
    }
  } else if (LengthSquared(End - v) < Radius * Radius) {
    const float t = SegmentSphereEntry(Start, End, v, Radius);
    Hit.HitPoint = v;
    Hit.HitNormal = (Start + (End - Start) * t) - v;
    Hit.HitNormal.Normalize();
    Hit.HitFraction = t;
    hit = true;
  }
  if (hit && Hit.HitFraction < best.HitFraction) {
    best = Hit;
    winner = vertex;
  }
}

bool BeamInfo::IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n, bool,
                                uint32_t, const TBox*) {
  HitRecord best;
  // Seeds the old point and normal so that a complete miss puts them back, while its fraction
  // becomes FLT_MAX.
  best.HitPoint = Hit.HitPoint;
  best.HitNormal = Hit.HitNormal;
  int winner = -1;  // 0-2 vertices, 3-5 edges, -1 face or none
  float x = 0.0f;
  // The order settles ties: face first, then edges, then vertices, since a later test needs a
  // strictly smaller fraction to take over.
  TestFace(p0, p1, p2, n, best);
  TestEdge(p0, p1, 0, best, winner, x);
  TestEdge(p1, p2, 1, best, winner, x);
  TestEdge(p2, p0, 2, best, winner, x);
  TestVertex(p0, 0, best, winner);
  TestVertex(p1, 1, best, winner);
  TestVertex(p2, 2, best, winner);
  static constexpr float kVertexUv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  if (winner >= 0 && winner < 3) {
    best.SurfaceU = kVertexUv[winner][0];
    best.SurfaceV = kVertexUv[winner][1];
  } else if (winner == 3) {
    best.SurfaceU = x;
    best.SurfaceV = 0.0f;
  } else if (winner == 4) {
    // Blends the corner coordinates of this edge, from (1, 0) to (0, 1): x = 0.25 gives (0.75,
    // 0.25).
    best.SurfaceU = 1.0f - x;
    best.SurfaceV = x;
  } else if (winner == 5) {
    best.SurfaceU = 0.0f;
    best.SurfaceV = 1.0f - x;
  }
  Hit = best;
  return best.HitFraction < FLT_MAX;
}

// ---- BeamArrayInfo ----

void BeamArrayInfo::GetBoundingBox(TBox& out) const {
  if (BeamBoxes.empty()) {
    out.Zero();
    return;
  }
  out = BeamBoxes[0];
  for (size_t i = 1; i < BeamBoxes.size(); ++i) out.Merge(BeamBoxes[i]);
}

void BeamArrayInfo::GetDirection(TVector& out) const {
  if (Beams.empty()) {
    out.Set(0.0f, 0.0f, 0.0f);
    return;
  }
  // The beams move together, so the first one speaks for all of them.
  out = Beams[0].End - Beams[0].Start;
}

bool BeamArrayInfo::Dispatch(const BeamIntersectedObject& primitive, const TBox& primitiveBox) {
  // Beams and boxes are matched by index, and entries without a partner are ignored. The value
  // count doubles as the mark for no hit yet.
  const size_t count = std::min(Beams.size(), BeamBoxes.size());
  size_t best = count;
  for (size_t i = 0; i < count; ++i) {
    if (!BoxesOverlap(BeamBoxes[i], primitiveBox)) continue;
    // Each beam tests with its own Flags and writes its own Hit; only the nearest is copied to the
    // array, the lowest index winning ties.
    if (!primitive.IntersectBeam(Beams[i])) continue;
    if (best == count || Beams[i].Hit.HitFraction < Beams[best].Hit.HitFraction) best = i;
  }
  if (best == count) return false;
  Hit = Beams[best].Hit;
  return true;
}

bool BeamArrayInfo::IntersectBox(const TBox& box) { return Dispatch(BeamBoxIntersector(box), box); }

bool BeamArrayInfo::IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n,
                                     bool, uint32_t, const TBox* box) {
  TBox polygonBox;
  // A supplied box saves building one, but it must enclose the polygon, or beams that would hit
  // are skipped.
  if (box != nullptr) {
    polygonBox = *box;
  } else {
    polygonBox.FromTriangle(p0, p1, p2);
  }
  return Dispatch(BeamPolyIntersector(p0, p1, p2, n), polygonBox);
}

bool BeamArrayInfo::IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2,
                                           const TVector& n, bool, uint32_t, const TBox* box) {
  TBox polygonBox;
  if (box != nullptr) {
    polygonBox = *box;
  } else {
    polygonBox.FromTriangle(p0, p1, p2);
  }
  return Dispatch(BeamPoly2SidedIntersector(p0, p1, p2, n), polygonBox);
}

bool BeamArrayInfo::IntersectSphere(const TVector& centre, float radius) {
  TBox sphereBox;
  sphereBox.FromCenterRadius(centre, radius);
  return Dispatch(BeamSphereIntersector(centre, radius), sphereBox);
}

// ---- CPolyhedronInfo ----

void CPolyhedronInfo::GetBoundingBox(TBox& out) const {
  if (EndFrame == nullptr) {
    out.Zero();
    return;
  }
  // Uses a fixed extent around the end position; neither Volume nor StartFrame is consulted.
  out.FromCenterRadius(EndFrame->GetPosition(), 100.0f);
}

void CPolyhedronInfo::GetDirection(TVector& out) const {
  if (StartFrame == nullptr || EndFrame == nullptr) {
    out.Set(0.0f, 0.0f, 0.0f);
    return;
  }
  out = EndFrame->GetPosition() - StartFrame->GetPosition();
}
