// The operations that change a polyhedron's shape: plane clipping,
// intersection, hulls and occluder shadow volumes.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "framework/ByteReader.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/Orientation.h"
#include "spatial/Polyhedron.h"
#include "spatial/SpatialServices.h"

namespace {

// Narrowing turns kPolyUnlinked into 0xFFFF, which is kPolyDeleted. ExtendCoplanarFace uses this:
// a failed FindOpenEdge passed as the twin leaves the new edge open.
void SetEdge(PolyHalfEdge& edge, uint32_t origin, uint32_t face, uint32_t twin, uint32_t next) {
  edge.origin = static_cast<uint16_t>(origin);
  edge.face = static_cast<uint16_t>(face);
  edge.twin = static_cast<uint16_t>(twin);
  edge.next = static_cast<uint16_t>(next);
}

PolyHalfEdge MakeEdge(uint32_t origin, uint32_t face, uint32_t twin, uint32_t next) {
  PolyHalfEdge edge;
  SetEdge(edge, origin, face, twin, next);
  return edge;
}

// (R - P) x (Q - P), unit when not zero: the outward normal of a loop P, Q, R.
TVector LoopNormal(const TVector& p, const TVector& q, const TVector& r) {
  TVector n;
  (r - p).Cross(q - p, n);
  n.Normalize();
  return n;
}

PolyFace MakeFace(const TVector& normal, uint32_t firstEdge) {
  PolyFace face;
  face.normal = normal;
  face.firstEdge = static_cast<uint16_t>(firstEdge);
  return face;
}

// The longest side plus a quarter of the other two: 40 x 10 x 10 gives 45, from which Intersect
// makes a tolerance of 0.00045.
float IntersectSize(const TBox& box) {
  const TVector size = box.GetSize();
  float extents[3] = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  std::sort(extents, extents + 3);
  return extents[2] + 0.25f * (extents[0] + extents[1]);
}

uint32_t MapIndex(const std::vector<uint32_t>& map, uint32_t index) {
  return index < map.size() ? map[index] : kPolyUnlinked;
}

// Direction matters: 3 to 7 and 7 to 3 get different keys, so PairOpenEdges can look up the
// reverse of an edge.
uint64_t EdgeKey(uint32_t from, uint32_t to) { return (static_cast<uint64_t>(from) << 32) | to; }

}  // namespace

// A deleted face gives an empty list. The size bound ends the walk if the next links form a ring
// that misses the first edge.
void CPolyhedron::CollectLoop(uint32_t face, std::vector<uint32_t>& out) const {
  out.clear();
  const uint32_t first = faces[face].firstEdge;
  if (first >= edges.size()) return;
  uint32_t e = first;
  do {
    out.push_back(e);
    e = edges[e].next;
  } while (e != first && e < edges.size() && out.size() < edges.size());
}

// Resetting first leaves a vertex whose half-edges are all deleted at kPolyUnlinked, the state in
// which Compact drops it.
void CPolyhedron::RelinkVertexEdges() {
  for (PolyVertex& vertex : vertices) vertex.edge = kPolyUnlinked;
  for (uint32_t e = 0; e < edges.size(); ++e) {
    const PolyHalfEdge& edge = edges[e];
    if (edge.face != kPolyDeleted && edge.origin < vertices.size()) vertices[edge.origin].edge = e;
  }
}

// Reorders in place, taking the first remaining edge that fits. That the last edge leads back to
// the first is not tested here; if it does not, the twin check in Finalize refuses the shape built
// from the chain.
bool CPolyhedron::ChainEdges(std::vector<uint32_t>& list) const {
  for (size_t i = 1; i < list.size(); ++i) {
    const uint32_t end = EndVertex(list[i - 1]);
    size_t j = i;
    while (j < list.size() && edges[list[j]].origin != end) ++j;
    if (j == list.size()) return false;
    std::swap(list[i], list[j]);
  }
  return true;
}

// --- Plane clipping ---------------------------------------------------------

bool CPolyhedron::ClipByPlane(const float plane[4], float epsilon) {
  // Cuts in two passes: the first counts the corners of each face on either side, the second trims
  // the loops and collects the edges in the plane, to which the cap is then joined. Distances
  // within epsilon become exactly 0, so all faces sharing a vertex agree about it. With nothing
  // above, the shape is left untouched; with something above and nothing below, it is emptied and
  // false returned.
  const size_t vertexCount = vertices.size();
  std::vector<float> distance(vertexCount);
  size_t atOrAbove = 0;
  size_t above = 0;
  for (size_t i = 0; i < vertexCount; ++i) {
    float d = PlaneDistance(vertices[i].position, plane);
    if (std::fabs(d) < epsilon) d = 0.0f;
    distance[i] = d;
    if (d >= 0.0f) ++atOrAbove;
    if (d > 0.0f) ++above;
  }
  if (above == 0) return true;
  if (atOrAbove == vertexCount) {
    Clear();
    return false;
  }

  struct Side {
    uint32_t below = 0;
    uint32_t above = 0;
    bool edgeInPlane = false;
  };
  std::vector<Side> sides(faces.size());
  std::vector<uint32_t> loop;
  for (uint32_t f = 0; f < faces.size(); ++f) {
    if (faces[f].firstEdge == kPolyDeleted) continue;
    CollectLoop(f, loop);
    uint32_t onPlane = 0;
    for (const uint32_t e : loop) {
      const float dA = distance[edges[e].origin];
      if (dA == 0.0f) ++onPlane;
      if (dA < 0.0f) ++sides[f].below;
      if (dA > 0.0f) ++sides[f].above;
      if (dA == 0.0f && distance[EndVertex(e)] == 0.0f) sides[f].edgeInPlane = true;
    }
    // The plane runs along this face: the cut cannot be traced, so the whole
    // shape stays or goes with its centre.
    if (onPlane > 2 || (sides[f].edgeInPlane && sides[f].below > 0 && sides[f].above > 0)) {
      // Reads the stored centroid, so Finalize must have run since the last change of shape.
      if (PlaneDistance(centroid, plane) <= 0.0f) return true;
      Clear();
      return false;
    }
  }

  // Both half-edges of a cut edge must get the same new vertex, or the faces would come apart. The
  // key ignores direction: 3 to 7 and 7 to 3 both give 7 * 65536 + 3 = 458755.
  std::unordered_map<uint32_t, uint32_t> crossings(100);
  std::vector<uint32_t> cap;
  std::vector<uint32_t> doomed;
  const uint32_t noVertex = kPolyUnlinked;
  for (uint32_t f = 0; f < faces.size(); ++f) {
    if (faces[f].firstEdge == kPolyDeleted) continue;
    CollectLoop(f, loop);
    uint32_t entryVertex = noVertex, exitVertex = noVertex, entryEdge = 0, exitEdge = 0;
    for (const uint32_t e : loop) {
      const uint32_t a = edges[e].origin;
      const uint32_t b = EndVertex(e);
      const float dA = distance[a];
      const float dB = distance[b];
      // An edge lying in the plane goes with its face: it stays and borders the cap when the face
      // reaches below, and is deleted when the face reaches above.
      if (dA == 0.0f && dB == 0.0f) {
        if (sides[f].below > 0) {
          cap.push_back(e);
          faces[f].firstEdge = static_cast<uint16_t>(e);
        } else if (sides[f].above > 0) {
          doomed.push_back(e);
        }
      } else if (dA <= 0.0f && dB <= 0.0f) {
        // The old firstEdge may be about to go, so it is moved to an edge that survives.
        faces[f].firstEdge = static_cast<uint16_t>(e);
        if (dA == 0.0f) {
          entryVertex = a;
          entryEdge = e;
        }
        if (dB == 0.0f) {
          exitVertex = b;
          exitEdge = e;
        }
      } else if (dA >= 0.0f && dB >= 0.0f) {
        doomed.push_back(e);
      } else {
        const uint32_t key = std::max(a, b) * 65536u + std::min(a, b);
        auto found = crossings.find(key);
        if (found == crossings.end()) {
          PolyVertex crossing;
          crossing.position = vertices[a].position + (vertices[b].position - vertices[a].position) * (dA / (dA - dB));
          found = crossings.emplace(key, static_cast<uint32_t>(vertices.size())).first;
          vertices.push_back(crossing);
          distance.push_back(0.0f);
        }
        // A loop coming down through the plane enters the kept part here; going up, it leaves.
        if (dA > 0.0f) {
          entryEdge = e;
          entryVertex = found->second;
        } else {
          exitEdge = e;
          exitVertex = found->second;
        }
        faces[f].firstEdge = static_cast<uint16_t>(e);
      }
    }
    // Distances A = 2, B = -1, C = -1 in a triangle: AB enters at 2/3 of its length, CA exits at
    // 1/3, and the new edge from exit to entry closes the loop entry, B, C, exit. No edge is
    // needed if the face merely touches the plane at one corner (entry equals exit) or already has
    // an edge in it.
    if (entryVertex != noVertex && exitVertex != noVertex && entryVertex != exitVertex && !sides[f].edgeInPlane) {
      const uint32_t closing = static_cast<uint32_t>(edges.size());
      edges.push_back(MakeEdge(exitVertex, f, kPolyDeleted, entryEdge));
      edges[exitEdge].next = static_cast<uint16_t>(closing);
      edges[entryEdge].origin = static_cast<uint16_t>(entryVertex);
      faces[f].firstEdge = static_cast<uint16_t>(closing);
      cap.push_back(closing);
    }
    if (sides[f].below == 0) faces[f].firstEdge = kPolyDeleted;
  }
  // Indices were already stored in 16 bits above, so an oversized shape must be dropped before
  // these links are followed.
  if (TooLarge()) {
    DebugPrintf("CPolyhedron: Too many vertices, edges or faces!\n");
    Clear();
    return false;
  }

  for (const uint32_t e : doomed) edges[e].face = kPolyDeleted;
  for (size_t i = 0; i < vertexCount; ++i) {
    if (distance[i] > 0.0f) vertices[i].edge = kPolyDeleted;
  }
  if (cap.empty() || !ChainEdges(cap)) {
    DebugPrintf("CPolyhedron: Error! Clip Face does not form loop!\n");
    Clear();
    return false;
  }

  const uint32_t capFace = static_cast<uint32_t>(faces.size());
  const uint32_t firstCapEdge = static_cast<uint32_t>(edges.size());
  const size_t n = cap.size();
  // A cap edge runs against its partner, so the chain is walked backwards to join them head to
  // tail. The chain PQ, QR, RP gives PR, RQ, QP, and the last one links back to firstCapEdge.
  for (size_t i = n; i-- > 0;) {
    const uint32_t index = static_cast<uint32_t>(edges.size());
    const uint32_t origin = EndVertex(cap[i]);
    edges.push_back(MakeEdge(origin, capFace, cap[i], i == 0 ? firstCapEdge : index + 1));
    edges[cap[i]].twin = static_cast<uint16_t>(index);
    vertices[origin].edge = index;
  }
  // The plane's normal becomes the cap's normal unchanged, so it must be unit length and point
  // away from the kept part.
  faces.push_back(MakeFace(TVector(plane[0], plane[1], plane[2]), static_cast<uint32_t>(edges.size() - 1)));
  if (TooLarge()) {
    Clear();
    return false;
  }
  // The order matters: Compact keeps vertices by their edge link, and Finalize must see the
  // compacted list. It also refreshes the centroid for the next cut.
  RelinkVertexEdges();
  Compact();
  return FinishOrClear();
}

bool CPolyhedron::Intersect(const CPolyhedron& other) {
  if (other.faces.empty()) return true;
  // Fixed before the first cut, since every cut may shrink box and the tolerance would drift from
  // plane to plane. A failed cut has already emptied the shape; an other without faces changes
  // nothing.
  const float epsilon = 0.00001f * std::max(IntersectSize(box), IntersectSize(other.box));
  for (const PolyFace& face : other.faces) {
    if (!ClipByPlane(face.plane, epsilon)) return false;
  }
  return true;
}

bool CPolyhedron::CopyAndIntersect(const CPolyhedron& source, const CPolyhedron& other) {
  *this = source;
  return Intersect(other);
}

// --- Hulls ------------------------------------------------------------------

void CPolyhedron::SetTriangle(uint32_t face, const uint32_t corners[3]) {
  const TVector& a = vertices[corners[0]].position;
  faces[face] = MakeFace(LoopNormal(a, vertices[corners[1]].position, vertices[corners[2]].position), 3 * face);
  for (uint32_t k = 0; k < 3; ++k) {
    edges[3 * face + k] = MakeEdge(corners[k], face, kPolyDeleted, 3 * face + (k + 1) % 3);
    vertices[corners[k]].edge = 3 * face + k;
  }
}

bool CPolyhedron::BuildHull(const TVector* points, size_t count) {
  Clear();
  if (points == nullptr || count < 4) return false;
  TBox extent;
  extent.FromCenterRadius(points[0], 0.0f);
  for (size_t i = 1; i < count; ++i) extent.AddPoint(points[i]);
  const float epsilon = HullEpsilon(extent);
  const float epsilon2 = epsilon * epsilon;
  // Seeds are four points that span a volume: two apart, a third apart from both, and a fourth off
  // their plane, each by more than epsilon. The tests below are written as !(x > limit) so that a
  // NaN distance also fails.
  const auto distance2 = [](const TVector& a, const TVector& b) {
    const TVector d = a - b;
    return d.Dot(d);
  };

  const TVector& p0 = points[0];
  size_t i1 = 1;
  while (i1 < count && !(distance2(points[i1], p0) > epsilon2)) ++i1;
  if (i1 == count) return false;
  size_t i2 = 1;
  while (i2 < count && (i2 == i1 || !(distance2(points[i2], p0) > epsilon2) ||
                        !(distance2(points[i2], points[i1]) > epsilon2)))
    ++i2;
  if (i2 == count) return false;
  TVector normal;
  (points[i2] - p0).Cross(points[i1] - p0, normal);
  normal.Normalize();
  size_t i3 = 1;
  while (i3 < count && (i3 == i1 || i3 == i2 || !(std::fabs(normal.Dot(points[i3] - p0)) > epsilon))) ++i3;
  if (i3 == count) return false;

  const size_t seeds[4] = {0, i1, i2, i3};
  vertices.resize(4);
  for (int k = 0; k < 4; ++k) vertices[k].position = points[seeds[k]];
  // The tables wind opposite ways so that all normals point outward. For (0,0,0), (1,0,0), (0,1,0)
  // and (0,0,1) the normal is (0, 0, -1), the fourth point measures -1, and kBelow applies: its
  // triangle 0, 1, 2 faces away from that point.
  static const uint32_t kBelow[4][3] = {{0, 1, 2}, {1, 0, 3}, {0, 2, 3}, {2, 1, 3}};
  static const uint32_t kAbove[4][3] = {{2, 1, 0}, {0, 1, 3}, {2, 0, 3}, {1, 2, 3}};
  const auto& corners = normal.Dot(points[i3] - p0) < 0.0f ? kBelow : kAbove;
  faces.resize(4);
  edges.resize(12);
  for (uint32_t f = 0; f < 4; ++f) SetTriangle(f, corners[f]);
  uint32_t directed[4][4];
  for (uint32_t e = 0; e < 12; ++e) directed[edges[e].origin][EndVertex(e)] = e;
  for (uint32_t e = 0; e < 12; ++e) edges[e].twin = static_cast<uint16_t>(directed[EndVertex(e)][edges[e].origin]);
  if (!FinishOrClear()) return false;

  // The result of Expand is ignored because false usually means that the point was inside. A
  // failure that destroyed the hull shows as an empty face list.
  for (size_t i = 1; i < count; ++i) {
    if (i == i1 || i == i2 || i == i3) continue;
    Expand(points[i]);
    if (faces.empty()) return false;
  }
  return true;
}

// Finds a live half-edge in exactly this direction that has no twin yet. Deleted edges are passed
// over.
uint32_t CPolyhedron::FindOpenEdge(uint32_t from, uint32_t to) const {
  for (uint32_t e = 0; e < edges.size(); ++e) {
    const PolyHalfEdge& edge = edges[e];
    if (edge.face != kPolyDeleted && edge.twin == kPolyDeleted && edge.origin == from && EndVertex(e) == to) return e;
  }
  return kPolyUnlinked;
}

// Closes a face in the plane of the new point through that point, in place of
// the run of edges whose neighbours are seen from it. False when the face is
// found degenerate: it is then treated as seen and no further face is extended.
bool CPolyhedron::ExtendCoplanarFace(uint32_t face, uint32_t newVertex) {
  // An edge counts as seen when the face across it is marked. On a convex face these edges form a
  // single run. In a square where only edge 1 is seen, s is 0 and t is 2; edge 1 gives way to two
  // edges through the new point, and the loop becomes 0, k1, k2, 2, 3.
  std::vector<uint32_t> loop;
  CollectLoop(face, loop);
  const size_t m = loop.size();
  std::vector<bool> seen(m);
  for (size_t k = 0; k < m; ++k) {
    const uint32_t twin = edges[loop[k]].twin;
    seen[k] = twin < edges.size() && edges[twin].face < faces.size() && faces[edges[twin].face].mark == 1;
  }
  size_t runs = 0;
  size_t s = 0;
  for (size_t k = 0; k < m; ++k) {
    if (!seen[k] && seen[(k + 1) % m]) {
      ++runs;
      s = k;
    }
  }
  if (runs > 1) {
    DebugPrintf("CPolyhedron: Degenerate Expand Face Case!\n");
    faces[face].mark = 1;
    return false;
  }
  // No step from unseen to seen: the neighbours are all seen or all unseen, and the face is left
  // as it is.
  if (runs == 0) {
    DebugPrintf("CPolyhedron: Degenerate Expand Face Case 2!\n");
    return true;
  }
  size_t t = (s + 1) % m;
  while (seen[t]) t = (t + 1) % m;
  const uint32_t startEdge = loop[s];
  const uint32_t endEdge = loop[t];
  const uint32_t runStart = edges[loop[(s + 1) % m]].origin;
  // The run is marked deleted before the search below, so FindOpenEdge cannot return one of its
  // edges.
  for (size_t j = (s + 1) % m; j != t; j = (j + 1) % m) {
    PolyHalfEdge& run = edges[loop[j]];
    edges[run.twin].twin = kPolyDeleted;
    run.face = kPolyDeleted;
    run.twin = kPolyDeleted;
  }
  const uint32_t k1 = static_cast<uint32_t>(edges.size());
  const uint32_t k2 = k1 + 1;
  // A coplanar face extended earlier may already have an open edge between the same corner and the
  // new point. It is joined at once; otherwise the edge stays open for FillHorizon.
  const uint32_t twin1 = FindOpenEdge(newVertex, runStart);
  const uint32_t twin2 = FindOpenEdge(edges[endEdge].origin, newVertex);
  edges.push_back(MakeEdge(runStart, face, twin1, k2));
  edges.push_back(MakeEdge(newVertex, face, twin2, endEdge));
  if (twin1 != kPolyUnlinked) edges[twin1].twin = static_cast<uint16_t>(k1);
  if (twin2 != kPolyUnlinked) edges[twin2].twin = static_cast<uint16_t>(k2);
  edges[startEdge].next = static_cast<uint16_t>(k1);
  faces[face].firstEdge = static_cast<uint16_t>(k2);
  return true;
}

// Where a seen face borders a kept one, the kept half-edge loses its twin. These open edges form
// the horizon, which is how FillHorizon finds the hole.
void CPolyhedron::DeleteVisibleFaces() {
  std::vector<uint32_t> loop;
  for (uint32_t f = 0; f < faces.size(); ++f) {
    if (faces[f].firstEdge == kPolyDeleted || faces[f].mark != 1) continue;
    CollectLoop(f, loop);
    for (const uint32_t e : loop) {
      const uint32_t twin = edges[e].twin;
      if (twin < edges.size() && edges[twin].face < faces.size() && faces[edges[twin].face].mark == 0)
        edges[twin].twin = kPolyDeleted;
      edges[e].face = kPolyDeleted;
      edges[e].twin = kPolyDeleted;
    }
    faces[f].firstEdge = kPolyDeleted;
  }
}

// Each open edge looks up its reverse and sets only its own twin; the partner does the same on its
// turn. An edge without a partner stays open, and Finalize then refuses the hull.
void CPolyhedron::PairOpenEdges() {
  std::unordered_map<uint64_t, uint32_t> open;
  for (uint32_t e = 0; e < edges.size(); ++e) {
    if (edges[e].face != kPolyDeleted && edges[e].twin == kPolyDeleted) open.emplace(EdgeKey(edges[e].origin, EndVertex(e)), e);
  }
  for (const auto& [key, e] : open) {
    const auto partner = open.find(EdgeKey(EndVertex(e), edges[e].origin));
    if (partner != open.end()) edges[e].twin = static_cast<uint16_t>(partner->second);
  }
}

// Fans every horizon loop to the new point.
bool CPolyhedron::FillHorizon(uint32_t newVertex) {
  // The open edges are gathered before any triangle is added, so the triangles' own open sides do
  // not enter the chains.
  std::vector<uint32_t> open;
  for (uint32_t e = 0; e < edges.size(); ++e) {
    if (edges[e].face != kPolyDeleted && edges[e].twin == kPolyDeleted) open.push_back(e);
  }
  std::vector<bool> used(open.size(), false);
  const auto takeNext = [&](auto accept) -> uint32_t {
    for (size_t i = 0; i < open.size(); ++i) {
      if (!used[i] && accept(open[i])) {
        used[i] = true;
        return open[i];
      }
    }
    return kPolyUnlinked;
  };
  std::vector<uint32_t> chain;
  for (;;) {
    // Loops through the new vertex come first and start there. They arise where ExtendCoplanarFace
    // has left open edges at that vertex.
    uint32_t start = takeNext([&](uint32_t e) { return edges[e].origin == newVertex; });
    if (start == kPolyUnlinked) start = takeNext([](uint32_t) { return true; });
    if (start == kPolyUnlinked) break;
    chain.assign(1, start);
    while (EndVertex(chain.back()) != edges[start].origin) {
      const uint32_t end = EndVertex(chain.back());
      const uint32_t next = takeNext([&](uint32_t e) { return edges[e].origin == end; });
      if (next == kPolyUnlinked) {
        DebugPrintf("CPolyhedron: Degenerate Expand Face Case 3 - no loop!");
        return false;
      }
      chain.push_back(next);
    }
    for (const uint32_t e : chain) {
      const uint32_t a = edges[e].origin;
      const uint32_t b = EndVertex(e);
      // Edges touching the new vertex need no triangle, only a partner, which PairOpenEdges
      // supplies. For any other edge from a to b the triangle runs b, a, new vertex, against the
      // open edge, so its normal points outward.
      if (a == newVertex || b == newVertex) continue;
      const uint32_t face = static_cast<uint32_t>(faces.size());
      const uint32_t base = static_cast<uint32_t>(edges.size());
      edges.push_back(MakeEdge(b, face, e, base + 1));
      edges.push_back(MakeEdge(a, face, kPolyDeleted, base + 2));
      edges.push_back(MakeEdge(newVertex, face, kPolyDeleted, base));
      edges[e].twin = static_cast<uint16_t>(base);
      const TVector& pa = vertices[a].position;
      const TVector& pb = vertices[b].position;
      faces.push_back(MakeFace(LoopNormal(pb, pa, vertices[newVertex].position), base));
    }
  }
  PairOpenEdges();
  return true;
}

bool CPolyhedron::Expand(const TVector& point) {
  if (faces.size() < 4) {
    DebugPrintf("CPolyhedron: Need at least a tetrahedroid in order to expand!\n");
    return false;
  }
  // Relies on the box and planes from the last Finalize. Each face is sorted as coplanar within
  // epsilon, seen from the point, or unseen. False is returned both for an unchanged hull and for
  // one that had to be cleared, so a caller must look at faces to tell them apart.
  const float epsilon = HullEpsilon(box);
  std::vector<uint32_t> coplanar;
  bool anySeen = false;
  for (uint32_t f = 0; f < faces.size(); ++f) {
    PolyFace& face = faces[f];
    face.mark = 0;
    if (face.firstEdge == kPolyDeleted) continue;
    const float s = PlaneDistance(point, face.plane);
    if (std::fabs(s) < epsilon) {
      coplanar.push_back(f);
    } else if (s > 0.0f) {
      face.mark = 1;
      anySeen = true;
    }
  }
  if (!anySeen) return false;

  const uint32_t newVertex = static_cast<uint32_t>(vertices.size());
  PolyVertex added;
  added.position = point;
  vertices.push_back(added);
  // This must come before DeleteVisibleFaces, because the seen run is recognised through twins
  // that still lead to marked faces.
  for (const uint32_t f : coplanar) {
    if (!ExtendCoplanarFace(f, newVertex)) break;
  }
  DeleteVisibleFaces();
  if (!FillHorizon(newVertex) || TooLarge()) {
    Clear();
    return false;
  }
  RelinkVertexEdges();
  Compact();
  // Near-coplanar points can fold the hull flat; fewer than four faces close
  // no solid.
  if (faces.size() < 4) {
    Clear();
    return false;
  }
  return FinishOrClear();
}

bool CPolyhedron::BuildFromPointNode(const uint8_t* data, size_t size, const COrientation& world) {
  Clear();
  if (data == nullptr || size == 0) return false;
  ByteReader reader(data, size);
  const uint32_t count = reader.U32();
  const uint32_t offset = reader.U32();
  // The division avoids an overflow that count * 12 could cause, and testing offset first keeps
  // size - offset from wrapping. With size 44 and offset 8 at most 3 points fit.
  if (!reader.Ok() || offset > size || count > (size - offset) / (3 * sizeof(float)) || !reader.Seek(offset)) {
    DebugPrintf("CPolyhedron: Point list node is truncated!\n");
    return false;
  }
  std::vector<TVector> points(count);
  for (TVector& point : points) {
    const float x = reader.F32();
    const float y = reader.F32();
    const float z = reader.F32();
    // One bad coordinate refuses the whole node, since it would spread into the extent and the
    // planes of the hull.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
      DebugPrintf("CPolyhedron: Point list node holds a bad point!\n");
      return false;
    }
    point = world.TransformPoint(TVector(x, y, z));
  }
  return BuildHull(points.data(), points.size());
}

bool CPolyhedron::BuildFromMeshNode(CMeshInstance& meshInstance, int nodeIndex) {
  Clear();
  CMeshInstanceServices* services = GetMeshInstanceServices();
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (services == nullptr || !services->GetNodeData(meshInstance, nodeIndex, data, size)) return false;
  return BuildFromPointNode(data, size, services->GetNodeWorldFrame(meshInstance, nodeIndex));
}

// --- Occluder shadow volume -------------------------------------------------

bool CPolyhedron::BuildOccluderVolume(const TCamera& camera, const CPolyhedron& occluder) {
  // The volume consists of the occluder's faces turned to the eye, one side face per silhouette
  // edge reaching away from the eye, and a far cap.
  Clear();
  if (occluder.faces.empty()) return false;
  const TVector eye = camera.frame.position;
  std::vector<bool> front(occluder.faces.size());
  for (size_t f = 0; f < occluder.faces.size(); ++f) front[f] = PlaneDistance(eye, occluder.faces[f].plane) >= 0.0f;
  const auto faceOf = [&](uint32_t e) { return occluder.edges[e].face; };
  std::vector<uint32_t> silhouette;
  for (uint32_t e = 0; e < occluder.edges.size(); ++e) {
    const uint32_t twin = occluder.edges[e].twin;
    if (twin >= occluder.edges.size() || faceOf(e) >= front.size() || faceOf(twin) >= front.size()) continue;
    // The half-edge is taken from the face turned away, because the side face replaces that one
    // and must run the same way round. An eye behind all planes, or in front of all of them, gives
    // no silhouette.
    if (!front[faceOf(e)] && front[faceOf(twin)]) silhouette.push_back(e);
  }
  if (silhouette.empty()) return false;
  if (!occluder.ChainEdges(silhouette)) {
    DebugPrintf("Occluder: Warning! Silhouette edges do not form loop!\n");
    return false;
  }

  // The whole vertex list is copied so that origins keep their numbers. Vertices used only by
  // dropped faces remain, unlinked.
  vertices = occluder.vertices;
  std::vector<uint32_t> faceMap(occluder.faces.size(), kPolyUnlinked);
  std::vector<uint32_t> edgeMap(occluder.edges.size(), kPolyUnlinked);
  for (uint32_t f = 0; f < occluder.faces.size(); ++f) {
    if (!front[f]) continue;
    faceMap[f] = static_cast<uint32_t>(faces.size());
    faces.push_back(occluder.faces[f]);
  }
  for (uint32_t e = 0; e < occluder.edges.size(); ++e) {
    if (faceOf(e) >= front.size() || !front[faceOf(e)]) continue;
    edgeMap[e] = static_cast<uint32_t>(edges.size());
    edges.push_back(occluder.edges[e]);
  }
  const size_t frontEdges = edges.size();
  const uint32_t firstSide = static_cast<uint32_t>(faces.size());
  const uint32_t k = static_cast<uint32_t>(silhouette.size());
  const uint32_t sideBase = static_cast<uint32_t>(edges.size());
  for (uint32_t i = 0; i < k; ++i) {
    const PolyHalfEdge& source = occluder.edges[silhouette[i]];
    // The silhouette edge's old number now leads to the side face's edge, so remapping the front
    // edges' twins joins them to it. The remapping therefore waits until this loop is done.
    edgeMap[silhouette[i]] = static_cast<uint32_t>(edges.size());
    edges.push_back(MakeEdge(source.origin, firstSide + i, source.twin, 0));
  }
  for (size_t e = 0; e < edges.size(); ++e) {
    PolyHalfEdge& edge = edges[e];
    edge.twin = static_cast<uint16_t>(MapIndex(edgeMap, edge.twin));
    // Side edges already carry new face numbers and get next later; only their twin is still in
    // the occluder's numbering.
    if (e < frontEdges) SetEdge(edge, edge.origin, MapIndex(faceMap, edge.face), edge.twin, MapIndex(edgeMap, edge.next));
  }
  for (uint32_t f = 0; f < firstSide; ++f) faces[f].firstEdge = static_cast<uint16_t>(MapIndex(edgeMap, faces[f].firstEdge));

  const TVector closest = occluder.ClosestSurfacePoint(eye);
  const float dist = (closest - eye).Length();
  // Besides the tolerance, this keeps the division by dist below away from zero.
  if (dist < 0.1f) {
    DebugPrintf("CPolyhyedron: Disabling Occluder - Camera is Too Close!\n");
    Clear();
    return false;
  }
  const TVector dir = (closest - eye) * (1.0f / dist);
  const TVector size = occluder.box.GetSize();
  // Without the limit of 5000, dist plus the box's sides already exceeds the depth of any occluder
  // vertex, so the cap lies behind the whole occluder.
  const float reach = std::min(5000.0f, std::fabs(size.x) + std::fabs(size.y) + std::fabs(size.z) +
                                            2.0f * camera.farPlane + dist);

  const uint32_t farBase = static_cast<uint32_t>(vertices.size());
  for (uint32_t i = 0; i < k; ++i) {
    const TVector v = vertices[occluder.edges[silhouette[i]].origin].position;
    const float w = (v - eye).Dot(dir);
    PolyVertex far;
    // Scaling by reach / w puts each far corner at depth reach along dir, so the cap is flat. With
    // dir along z, reach 100 and an offset of (5, 0, 20), w is 20 and the far corner lies at (25,
    // 0, 100) from the eye.
    far.position = w != 0.0f ? eye + (v - eye) * (reach / w) : v;
    vertices.push_back(far);
  }
  // Side face i: a (V_i -> V_i+1, made above), b (V_i+1 -> F_i+1),
  // c (F_i+1 -> F_i), d (F_i -> V_i); the far cap runs F_0 -> F_1 -> ...
  const uint32_t restBase = static_cast<uint32_t>(edges.size());
  const uint32_t capBase = restBase + 3 * k;
  const uint32_t capFace = firstSide + k;
  // The front edges are followed by k edges a, then b, c, d of each side, then k cap edges. With k
  // = 4 and restBase = 20, side 1 has b = 23, c = 24 and d = 25, whose twins are 28 (d of side 2),
  // 33 (cap) and 20 (b of side 0).
  for (uint32_t i = 0; i < k; ++i) {
    const uint32_t n = (i + 1) % k;
    const uint32_t p = (i + k - 1) % k;
    const uint32_t vi = edges[sideBase + i].origin;
    const uint32_t vn = edges[sideBase + n].origin;
    const uint32_t b = restBase + 3 * i;
    edges[sideBase + i].next = static_cast<uint16_t>(b);
    edges.push_back(MakeEdge(vn, firstSide + i, restBase + 3 * n + 2, b + 1));
    edges.push_back(MakeEdge(farBase + n, firstSide + i, capBase + i, b + 2));
    edges.push_back(MakeEdge(farBase + i, firstSide + i, restBase + 3 * p, sideBase + i));
    // Three corners fix the plane; the fourth lies in it too, as both far corners are on rays from
    // the eye through the silhouette edge.
    faces.push_back(MakeFace(
        LoopNormal(vertices[vi].position, vertices[vn].position, vertices[farBase + n].position), sideBase + i));
  }
  for (uint32_t i = 0; i < k; ++i) edges.push_back(MakeEdge(farBase + i, capFace, restBase + 3 * i + 1, capBase + (i + 1) % k));
  faces.push_back(MakeFace(dir, capBase));
  if (TooLarge()) {
    Clear();
    return false;
  }
  // The copied links still hold the occluder's edge numbers and must be rebuilt before Finalize
  // checks them.
  RelinkVertexEdges();
  return FinishOrClear();
}
