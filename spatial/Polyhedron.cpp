/*
 * Builds camera frusta as half-edge meshes, derives planes, box and centroid from them, and
 * answers containment, distance and clipping queries. A builder fills vertices, half-edges and
 * faces with their normals and ends in FinishOrClear, which runs Finalize and empties the shape
 * when the links do not agree. The queries depend on what Finalize computed. ClassifyBox also
 * needs the projected outlines, which it has built on first use from 2D convex hulls and which
 * Clear discards. After an edit that leaves deletion marks, Compact must run before Finalize,
 * because box and centroid count each vertex still in the list.
 */
#include "spatial/Polyhedron.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <list>

#include "framework/Camera.h"
#include "spatial/Geometry.h"
#include "spatial/SpatialServices.h"

namespace {

// A deletion mark lies past the end of the map and comes back as kPolyUnlinked. Cut to 16 bits
// that is 0xFFFF, kPolyDeleted again, so marks survive the renumbering.
uint32_t MapIndex(const std::vector<uint32_t>& map, uint32_t index) {
  return index < map.size() ? map[index] : kPolyUnlinked;
}

double PlaneDistanceD(const TVector& p, const float plane[4]) {
  return static_cast<double>(plane[0]) * p.x + static_cast<double>(plane[1]) * p.y +
         static_cast<double>(plane[2]) * p.z + plane[3];
}

TVector UnitCross(const TVector& a, const TVector& b) {
  TVector n;
  a.Cross(b, n);
  n.Normalize();
  return n;
}

// (R - P) x (Q - P): the outward normal of a face whose loop visits P, Q, R.
TVector LoopNormal(const TVector& p, const TVector& q, const TVector& r) { return UnitCross(r - p, q - p); }

void SetEdge(PolyHalfEdge& edge, uint32_t origin, uint32_t face, uint32_t twin, uint32_t next) {
  edge.origin = static_cast<uint16_t>(origin);
  edge.face = static_cast<uint16_t>(face);
  edge.twin = static_cast<uint16_t>(twin);
  edge.next = static_cast<uint16_t>(next);
}

PolyFace MakeFace(const TVector& normal, uint32_t firstEdge) {
  PolyFace face;
  face.normal = normal;
  face.firstEdge = static_cast<uint16_t>(firstEdge);
  return face;
}

}  // namespace

CPolyhedron::CPolyhedron() { box.Zero(); }

void CPolyhedron::Clear() {
  vertices.clear();
  edges.clear();
  faces.clear();
  for (std::vector<OutlineEdge>& outline : outlines) outline.clear();
}

// Each pass slides the survivors down in place. The vertex pass tests edges[edge].face by old
// index, so the edges must move last, and links are rewritten only when all three maps are
// complete. A vertex is kept only if its edge names a live half-edge, which is why
// RelinkVertexEdges has to run before this after an edit.
void CPolyhedron::Compact() {
  std::vector<uint32_t> vertexMap(vertices.size(), kPolyUnlinked);
  std::vector<uint32_t> faceMap(faces.size(), kPolyUnlinked);
  std::vector<uint32_t> edgeMap(edges.size(), kPolyUnlinked);
  size_t kept = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const uint32_t edge = vertices[i].edge;
    if (edge >= edges.size() || edges[edge].face == kPolyDeleted) continue;
    vertexMap[i] = static_cast<uint32_t>(kept);
    vertices[kept++] = vertices[i];
  }
  vertices.resize(kept);
  kept = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (faces[i].firstEdge == kPolyDeleted) continue;
    faceMap[i] = static_cast<uint32_t>(kept);
    faces[kept++] = faces[i];
  }
  faces.resize(kept);
  kept = 0;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].face == kPolyDeleted) continue;
    edgeMap[i] = static_cast<uint32_t>(kept);
    edges[kept++] = edges[i];
  }
  edges.resize(kept);

  for (PolyVertex& vertex : vertices) vertex.edge = MapIndex(edgeMap, vertex.edge);
  for (PolyFace& face : faces) face.firstEdge = static_cast<uint16_t>(MapIndex(edgeMap, face.firstEdge));
  for (PolyHalfEdge& edge : edges) {
    SetEdge(edge, MapIndex(vertexMap, edge.origin), MapIndex(faceMap, edge.face), MapIndex(edgeMap, edge.twin),
            MapIndex(edgeMap, edge.next));
  }
}

// Normals are taken as given, not derived from the loops, so a builder must set them first, unit
// length and outward. The first edge's origin fixes the offset: normal (0, 0, 1) through z = 5
// gives d = -5, and a point at z = 7 measures +2, outside.
void CPolyhedron::ComputeFacePlanes() {
  for (PolyFace& face : faces) {
    if (face.firstEdge == kPolyDeleted) continue;
    // A broken structure is refused by Finalize; it must not be read past.
    if (face.firstEdge >= edges.size() || edges[face.firstEdge].origin >= vertices.size()) continue;
    const TVector& n = face.normal;
    face.plane[0] = n.x;
    face.plane[1] = n.y;
    face.plane[2] = n.z;
    face.plane[3] = -n.Dot(vertices[edges[face.firstEdge].origin].position);
    // A zero component counts as non-positive: n = (0.6, 0, -0.8) gives positiveAxes 1 and
    // nonPositiveAxes 6, two opposite corners.
    face.positiveAxes = static_cast<uint8_t>((n.x > 0.0f ? 1 : 0) | (n.y > 0.0f ? 2 : 0) | (n.z > 0.0f ? 4 : 0));
    face.nonPositiveAxes = static_cast<uint8_t>(~face.positiveAxes & 7);
    face.zero0 = 0;
    face.zero1 = 0;
  }
}

void CPolyhedron::ComputeCentroid() {
  TVector sum;
  for (const PolyVertex& vertex : vertices) sum.Add(vertex.position);
  centroid = vertices.empty() ? TVector() : sum * (1.0f / static_cast<float>(vertices.size()));
}

void CPolyhedron::ComputeBox() {
  if (vertices.empty()) {
    box.FromCenterRadius(TVector(), 0.0f);
    return;
  }
  box.FromCenterRadius(vertices[0].position, 0.0f);
  for (const PolyVertex& vertex : vertices) box.AddPoint(vertex.position);
}

// The check covers links only; convexity and the direction of the normals are up to the builder.
// Planes, box and centroid are refreshed even when the result is false.
bool CPolyhedron::Finalize() {
  ComputeBox();
  ComputeCentroid();
  ComputeFacePlanes();
  const size_t edgeCount = edges.size();
  for (size_t f = 0; f < faces.size(); ++f) {
    const uint32_t first = faces[f].firstEdge;
    if (first == kPolyDeleted) continue;
    if (first >= edgeCount) return false;
    uint32_t e = first;
    size_t steps = 0;
    do {
      const PolyHalfEdge& edge = edges[e];
      if (edge.face != f || edge.twin >= edgeCount || edge.next >= edgeCount || edge.origin >= vertices.size())
        return false;
      const PolyHalfEdge& twin = edges[edge.twin];
      // For an edge from A to B, the twin must name this edge back, start at B, end at A and
      // belong to another face.
      if (twin.twin != e || twin.next >= edgeCount || edges[twin.next].origin != edge.origin ||
          twin.origin != edges[edge.next].origin || twin.face == f)
        return false;
      e = edge.next;
      // Damaged next links can lead into a ring that never returns to first, so the walk is
      // bounded. A sound loop is shorter than the edge list, since its twins lie in other faces.
      if (++steps >= edgeCount) return false;
    } while (e != first);
  }
  for (size_t v = 0; v < vertices.size(); ++v) {
    const uint32_t edge = vertices[v].edge;
    if (edge == kPolyDeleted || edge >= edgeCount) continue;
    if (edges[edge].origin != v) return false;
  }
  for (const PolyHalfEdge& edge : edges) {
    if (edge.face < kPolyDeleted && edge.face >= faces.size()) return false;
  }
  return true;
}

// Size is tested first: beyond 16 bits the stored indices would be cut short and Finalize would
// follow wrong links.
bool CPolyhedron::FinishOrClear() {
  if (!TooLarge() && Finalize()) return true;
  Clear();
  return false;
}

bool CPolyhedron::TooLarge() const {
  return vertices.size() >= kPolyMaxElements || edges.size() >= kPolyMaxElements ||
         faces.size() >= kPolyMaxElements;
}

// --- Frusta -----------------------------------------------------------------

bool CPolyhedron::BuildFrustum(const TCamera& camera, bool eightCorners) {
  return eightCorners ? BuildBoxFrustum(camera) : BuildPyramidFrustum(camera);
}

bool CPolyhedron::BuildPyramidFrustum(const TCamera& camera) {
  Clear();
  // A frame with a negative determinant mirrors the corners and would turn every loop round. The
  // second row visits them in reverse to undo that, and LoopNormal relies on it for outward side
  // normals.
  static const int kOrder[2][4] = {{0, 1, 3, 2}, {2, 3, 1, 0}};
  const int* order = kOrder[camera.frame.matrix.Determinant() >= 0.0f ? 0 : 1];
  vertices.resize(5);
  vertices[0].position = camera.frame.position;
  vertices[0].edge = 0;
  for (uint32_t j = 1; j <= 4; ++j) {
    vertices[j].position = camera.frame.TransformPoint(camera.GetCornerAtDistance(order[j - 1], camera.farPlane));
    vertices[j].edge = 3 * j - 2;
  }
  faces.push_back(MakeFace(camera.frame.GetAxis(0), 12));
  for (uint32_t i = 0; i < 4; ++i) {
    const TVector& apex = vertices[0].position;
    faces.push_back(MakeFace(LoopNormal(apex, vertices[i + 1].position, vertices[(i + 1) % 4 + 1].position), 3 * i));
  }
  edges.resize(16);
  for (uint32_t i = 0; i < 4; ++i) {
    // Side i owns edges 3i (eye to corner), 3i + 1 (along the far rectangle) and 3i + 2 (back to
    // the eye). For i = 0 they pair with edge 11 of side 3, cap edge 12 and edge 3 of side 1. The
    // cap winds the other way, so edge 12 is followed by 15.
    const uint32_t n = (i + 1) % 4;
    const uint32_t p = (i + 3) % 4;
    SetEdge(edges[3 * i], 0, i + 1, 3 * p + 2, 3 * i + 1);
    SetEdge(edges[3 * i + 1], i + 1, i + 1, 12 + i, 3 * i + 2);
    SetEdge(edges[3 * i + 2], n + 1, i + 1, 3 * n, 3 * i);
    SetEdge(edges[12 + i], n + 1, 0, 3 * i + 1, 12 + p);
  }
  return FinishOrClear();
}

bool CPolyhedron::BuildBoxFrustum(const TCamera& camera) {
  Clear();
  static const int kOrder[2][4] = {{0, 1, 3, 2}, {1, 0, 2, 3}};
  const bool mirrored = camera.frame.matrix.Determinant() < 0.0f;
  const int* order = kOrder[mirrored ? 1 : 0];
  // Vertices 0 to 3 are the near corners, 4 to 7 the far ones in the same order. Side i runs near
  // i, far i, far i + 1, near i + 1 on edges 4i to 4i + 3; the near and far caps start at edges 16
  // and 20.
  vertices.resize(8);
  for (uint32_t j = 0; j < 4; ++j) {
    vertices[j].position = camera.frame.TransformPoint(camera.GetCornerAtDistance(order[j], camera.nearPlane));
    vertices[j].edge = 4 * j;
    vertices[4 + j].position = camera.frame.TransformPoint(camera.GetCornerAtDistance(order[j], camera.farPlane));
    vertices[4 + j].edge = 4 * j + 1;
  }
  const TVector forward = camera.frame.GetAxis(0);
  // A mirrored frame swaps the left and right corners to keep the loops'
  // winding, so the side faces swap their normals too.
  const TVector side = camera.frame.GetAxis(1) * (mirrored ? -1.0f : 1.0f);
  const TVector up = camera.frame.GetAxis(2);
  const TVector sideNormals[4] = {up, side * -1.0f, up * -1.0f, side};
  for (uint32_t i = 0; i < 4; ++i) faces.push_back(MakeFace(sideNormals[i], 4 * i));
  faces.push_back(MakeFace(forward * -1.0f, 16));
  faces.push_back(MakeFace(forward, 20));
  edges.resize(24);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t n = (i + 1) % 4;
    const uint32_t p = (i + 3) % 4;
    SetEdge(edges[4 * i], i, i, 4 * p + 2, 4 * i + 1);
    SetEdge(edges[4 * i + 1], i + 4, i, 20 + i, 4 * i + 2);
    SetEdge(edges[4 * i + 2], n + 4, i, 4 * n, 4 * i + 3);
    SetEdge(edges[4 * i + 3], n, i, 16 + i, 4 * i);
    SetEdge(edges[16 + i], i, 4, 4 * i + 3, 16 + n);
    SetEdge(edges[20 + i], n + 4, 5, 4 * i + 1, 20 + p);
  }
  return FinishOrClear();
}

// --- Queries ----------------------------------------------------------------

bool CPolyhedron::ContainsPoint(const TVector& p) const {
  // A point on a plane counts as inside, and a shape without faces contains every point.
  for (const PolyFace& face : faces) {
    if (PlaneDistance(p, face.plane) > 0.0f) return false;
  }
  return true;
}

// With radius 2, a plane distance of 3 means outside, -1 crossing, and -3 on all faces inside.
// Planes are tested singly, so a sphere that misses the shape beyond an edge or corner can still
// be reported as crossing.
int CPolyhedron::ClassifySphere(const TVector& centre, float radius) const {
  bool crossed = false;
  for (const PolyFace& face : faces) {
    const double s = PlaneDistanceD(centre, face.plane);
    if (s > radius) return -1;
    if (s > -static_cast<double>(radius)) crossed = true;
  }
  return crossed ? 0 : 1;
}

bool CPolyhedron::ContainsAllVertices(const CPolyhedron& other, float margin) const {
  for (const PolyVertex& vertex : other.vertices) {
    if (ClassifySphere(vertex.position, margin) != 1) return false;
  }
  return true;
}

int CPolyhedron::ClassifyBox(const TBox& testBox, bool insideOnly, uint8_t* rememberedFace) {
  if (faces.empty()) return 0;
  if (rememberedFace != nullptr && *rememberedFace < faces.size()) {
    const PolyFace& face = faces[*rememberedFace];
    if (!insideOnly && PlaneDistance(testBox.GetCorner(face.nonPositiveAxes), face.plane) > 0.0f) return -1;
    if (insideOnly && PlaneDistance(testBox.GetCorner(face.positiveAxes), face.plane) > 0.0f) return 0;
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (Component(box.min, axis) > Component(testBox.max, axis) ||
        Component(box.max, axis) < Component(testBox.min, axis))
      return -1;
  }
  if (BoxContainsBox(testBox, box)) return 0;

  bool entirelyInside = true;
  for (size_t i = 0; i < faces.size(); ++i) {
    const PolyFace& face = faces[i];
    if (!insideOnly) {
      if (PlaneDistance(testBox.GetCorner(face.nonPositiveAxes), face.plane) > 0.0f) {
        if (rememberedFace != nullptr) *rememberedFace = static_cast<uint8_t>(i);
        return -1;
      }
      // Touching counts differently in the two modes. For the plane x - 10 and a box with x from 4
      // to 10, the farthest corner gives 0: here the box is no longer wholly inside, but the
      // insideOnly branch lets it pass.
      if (PlaneDistance(testBox.GetCorner(face.positiveAxes), face.plane) >= 0.0f) entirelyInside = false;
    } else if (PlaneDistance(testBox.GetCorner(face.positiveAxes), face.plane) > 0.0f) {
      if (rememberedFace != nullptr) *rememberedFace = static_cast<uint8_t>(i);
      return 0;
    }
  }
  if (rememberedFace != nullptr) *rememberedFace = 255;
  if (entirelyInside) return 1;

  // A box beyond an edge can straddle the face planes and still miss the shape. It is disjoint if
  // its rectangle lies wholly outside one outline edge in any projection, and nearCorner, having
  // the smallest value, decides that alone. insideOnly calls never get here, since entirelyInside
  // stays true for them.
  if (outlines[0].empty()) BuildProjectedOutlines();
  for (int p = 0; p < 3; ++p) {
    const int uAxis = p;
    const int vAxis = (p + 1) % 3;
    for (const OutlineEdge& edge : outlines[p]) {
      const float u = Component((edge.nearCorner & 1) ? testBox.max : testBox.min, uAxis);
      const float v = Component((edge.nearCorner & 2) ? testBox.max : testBox.min, vAxis);
      if (edge.a * u + edge.b * v + edge.e > 0.0f) return -1;
    }
  }
  return 0;
}

// Each face that p is on or in front of offers candidates, and the nearest wins. A point strictly
// behind all planes gets none, and best is returned as constructed.
TVector CPolyhedron::ClosestSurfacePoint(const TVector& p) const {
  TVector best;
  double bestDistance2 = FLT_MAX;
  const auto compete = [&](const TVector& candidate) {
    const TVector d = candidate - p;
    const double distance2 = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                             static_cast<double>(d.z) * d.z;
    if (distance2 < bestDistance2) {
      bestDistance2 = distance2;
      best = candidate;
    }
  };
  for (const PolyFace& face : faces) {
    if (face.firstEdge == kPolyDeleted) continue;
    const double s = PlaneDistanceD(p, face.plane);
    if (s < 0.0) continue;
    const TVector foot = p - face.normal * static_cast<float>(s);
    bool clipped = false;
    uint32_t e = face.firstEdge;
    size_t steps = 0;
    do {
      const PolyHalfEdge& edge = edges[e];
      if (edge.twin >= edges.size()) break;
      const PolyFace& neighbour = faces[edges[edge.twin].face];
      // Normals within about 8 degrees of parallel or opposed (|cos| above 0.99) are skipped: such
      // a plane nearly coincides with this one and cannot tell on which side of the edge the foot
      // lies.
      const bool parallel = std::fabs(std::fabs(face.normal.Dot(neighbour.normal)) - 1.0f) < 0.01f;
      // A foot outside a neighbour's plane has left the face across their shared edge, so the
      // nearest point of that edge competes instead. Near a corner, two edges may do so.
      if (!parallel && PlaneDistanceD(foot, neighbour.plane) > 0.0) {
        clipped = true;
        TVector onEdge;
        ClosestPointOnSegment(onEdge, vertices[edge.origin].position, vertices[edges[edge.next].origin].position,
                              foot);
        compete(onEdge);
      }
      e = edge.next;
    } while (e != face.firstEdge && ++steps < edges.size());
    if (!clipped) compete(foot);
  }
  return best;
}

const std::vector<uint32_t>& CPolyhedron::ClipPolygon(std::vector<TVector>& points) const {
  // Shared by all polyhedra, so a call on any of them overwrites the last result.
  static std::vector<uint32_t> lists[2];
  std::vector<uint32_t>* current = &lists[0];
  std::vector<uint32_t>* output = &lists[1];
  current->clear();
  for (uint32_t i = 0; i < points.size(); ++i) current->push_back(i);
  for (const PolyFace& face : faces) {
    output->clear();
    if (current->size() > 2) {
      uint32_t prev = current->back();
      float dp = PlaneDistance(points[prev], face.plane);
      for (const uint32_t cur : *current) {
        const float dc = PlaneDistance(points[cur], face.plane);
        // One distance is at least 0 and the other below it, so dp - dc cannot be zero; dp = -1
        // and dc = 3 give the factor 0.25. A corner exactly on the plane counts as outside, but
        // the crossing from an inside neighbour falls on the same spot, so the outline keeps it.
        if ((dp >= 0.0f) != (dc >= 0.0f)) {
          const TVector from = points[prev];
          const TVector crossing = from + (points[cur] - from) * (dp / (dp - dc));
          output->push_back(static_cast<uint32_t>(points.size()));
          points.push_back(crossing);
        }
        if (dc < 0.0f) output->push_back(cur);
        prev = cur;
        dp = dc;
      }
    }
    std::swap(current, output);
  }
  return *current;
}

void CPolyhedron::BuildProjectedOutlines() {
  std::vector<TVector> projected(vertices.size());
  std::vector<uint32_t> hull;
  for (int p = 0; p < 3; ++p) {
    outlines[p].clear();
    for (size_t i = 0; i < vertices.size(); ++i) {
      const TVector& position = vertices[i].position;
      projected[i] = TVector(Component(position, p), Component(position, (p + 1) % 3), 0.0f);
    }
    BuildConvexHull2D(projected.data(), projected.size(), hull);
    if (hull.size() < 3) continue;
    for (size_t i = 0; i + 1 < hull.size(); ++i) {
      const TVector& from = projected[hull[i]];
      const TVector& to = projected[hull[i + 1]];
      OutlineEdge edge;
      // The hull is clockwise, so the left-hand normal of an edge points outward. From (0, 1) to
      // (1, 1): a = 0, b = 1, e = -1, positive above v = 1, and nearCorner is 1 (max u, min v).
      // (a, b) is not normalised, so only the sign of the result has meaning.
      edge.a = from.y - to.y;
      edge.b = to.x - from.x;
      edge.e = -(edge.a * from.x + edge.b * from.y);
      edge.farCorner = (edge.a > 0.0f ? 1u : 0u) | (edge.b > 0.0f ? 2u : 0u);
      edge.nearCorner = (edge.a <= 0.0f ? 1u : 0u) | (edge.b <= 0.0f ? 2u : 0u);
      outlines[p].push_back(edge);
    }
  }
}

void CPolyhedron::DrawEdges(CRenderContext& renderContext, uint32_t colour) const {
  CSpatialRenderServices* services = GetSpatialRenderServices();
  if (services == nullptr || faces.empty()) return;
  for (const PolyHalfEdge& edge : edges) {
    if (edge.face >= faces.size()) continue;
    // The two half-edges of an edge are pushed along different normals, so each is drawn as its
    // own line just off its face.
    const TVector push = faces[edge.face].normal * 0.1f;
    services->DrawDebugLine(renderContext, vertices[edge.origin].position + push,
                            vertices[edges[edge.next].origin].position + push, colour);
  }
}

void BuildConvexHull2D(const TVector* points, size_t count, std::vector<uint32_t>& outList) {
  outList.clear();
  if (count == 0) return;
  // With the lowest point as pivot, leftmost among equals, every other angle lies from 0 up to pi,
  // and the sort never meets the wrap of atan2.
  uint32_t pivot = 0;
  for (uint32_t i = 1; i < count; ++i) {
    if (points[i].y < points[pivot].y || (points[i].y == points[pivot].y && points[i].x < points[pivot].x)) pivot = i;
  }
  struct Entry {
    uint32_t index;
    double angle;
    double distance2;
  };
  std::list<Entry> sorted;
  const TVector& origin = points[pivot];
  for (uint32_t i = 0; i < count; ++i) {
    const double du = static_cast<double>(points[i].x) - origin.x;
    const double dv = static_cast<double>(points[i].y) - origin.y;
    const Entry entry{i, std::atan2(dv, du), du * du + dv * dv};
    if (entry.distance2 == 0.0) continue;
    auto it = sorted.begin();
    for (; it != sorted.end(); ++it) {
      // Of points in one direction from the pivot only the farthest can be a corner.
      if (std::fabs(entry.angle - it->angle) < 0.00001) {
        if (entry.distance2 > it->distance2) *it = entry;
        break;
      }
      if (it->angle > entry.angle) {
        sorted.insert(it, entry);
        break;
      }
    }
    // After an insert the iterator still names an element, so the entry is not appended twice.
    if (it == sorted.end()) sorted.push_back(entry);
  }
  // The closing pivot makes the scan test the last real corner too. Fewer than three entries means
  // fewer than two directions, hence no area.
  sorted.push_back(Entry{pivot, 0.0, 0.0});
  if (sorted.size() < 3) return;

  std::list<uint32_t> hull{pivot};
  for (int k = 0; k < 2; ++k) {
    hull.push_front(sorted.front().index);
    sorted.pop_front();
  }
  while (!sorted.empty()) {
    const TVector& r = points[sorted.front().index];
    if (hull.size() >= 2) {
      const TVector& top = points[hull.front()];
      const TVector& below = points[*std::next(hull.begin())];
      // Positive for a left turn: below (0, 0), top (1, 0), r (1, 1) gives 1 and keeps top. With r
      // (2, 0) the path is straight, the result is 0 and top is dropped.
      const double turn = (static_cast<double>(below.y) - top.y) * (static_cast<double>(r.x) - top.x) -
                          (static_cast<double>(r.y) - top.y) * (static_cast<double>(below.x) - top.x);
      if (turn <= 0.0) {
        hull.pop_front();
        continue;
      }
    }
    hull.push_front(sorted.front().index);
    sorted.pop_front();
  }
  outList.assign(hull.begin(), hull.end());
}

// A 100 x 20 x 10 box gives 0.001 + 30 * 0.0000025 = 0.001075. IntersectSize times 0.00001 follows
// the same formula.
float HullEpsilon(const TBox& extentBox) {
  const TVector size = extentBox.GetSize();
  float extents[3] = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  std::sort(extents, extents + 3);
  return extents[2] * 0.00001f + (extents[0] + extents[1]) * 0.0000025f;
}
