#pragma once
// Closed convex polyhedron as a half-edge mesh with outward face planes: the
// volume type of view frusta, visibility regions, portals, occluders and their
// shadow volumes. A plane (a, b, c, d) gives a x + b y + c z + d, positive
// outside; a point is inside when it is on the inner side of every face.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"

class COrientation;
class TCamera;
class CMeshInstance;
class CRenderContext;

// Deletion mark of the 16-bit indices, and of PolyVertex::edge.
constexpr uint16_t kPolyDeleted = 0xFFFF;
// PolyVertex::edge of a vertex that no half-edge names yet.
constexpr uint32_t kPolyUnlinked = 0xFFFFFFFFu;
// Indices are 16-bit and 0xFFFF is the deletion mark, so no list may reach it.
constexpr size_t kPolyMaxElements = 0xFFFF;

struct PolyVertex {
  TVector position;
  // One half-edge leaving this vertex; kPolyDeleted or kPolyUnlinked.
  uint32_t edge = kPolyUnlinked;
};

struct PolyHalfEdge {
  uint16_t origin = 0;
  uint16_t face = 0;
  uint16_t twin = kPolyDeleted;
  uint16_t next = 0;
};

struct PolyFace {
  // Box-corner selectors (TBox::GetCorner): the corner farthest along the
  // normal and the nearest one.
  uint8_t positiveAxes = 0;
  uint8_t zero0 = 0;
  uint8_t nonPositiveAxes = 0;
  uint8_t zero1 = 0;
  float plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  TVector normal;
  uint16_t firstEdge = kPolyDeleted;
  // Set while CPolyhedron::Expand sees the face from the point being added.
  uint16_t mark = 0;
};

// One edge of a projected outline: a u + b v + e, positive outside.
struct OutlineEdge {
  // Rectangle corners (bit 0 max u, bit 1 max v) with the largest and the
  // smallest value of a u + b v.
  uint32_t farCorner = 0;
  uint32_t nearCorner = 0;
  float a = 0.0f;
  float b = 0.0f;
  float e = 0.0f;
};

class CPolyhedron {
 public:
  std::vector<PolyVertex> vertices;
  std::vector<PolyHalfEdge> edges;
  std::vector<PolyFace> faces;
  TVector centroid;
  TBox box;
  // Projections onto xy, yz and zx, built on demand for ClassifyBox.
  std::vector<OutlineEdge> outlines[3];

  CPolyhedron();
  CPolyhedron(const CPolyhedron& other) = default;
  CPolyhedron& operator=(const CPolyhedron& other) = default;

  // Empties the shape; centroid and box keep their values.
  void Clear();
  // Drops deleted vertices, half-edges and faces and renumbers the rest.
  void Compact();
  // Recomputes planes, centroid and box, then checks the half-edge structure.
  bool Finalize();
  void ComputeFacePlanes();
  void ComputeCentroid();
  void ComputeBox();

  // View frusta of a camera: a pyramid from the eye to the far plane, or the
  // eight corners at the near and far distances.
  bool BuildFrustum(const TCamera& camera, bool eightCorners);
  bool BuildPyramidFrustum(const TCamera& camera);
  bool BuildBoxFrustum(const TCamera& camera);

  bool ContainsPoint(const TVector& p) const;
  // 1 inside, -1 outside, 0 crossing.
  int ClassifySphere(const TVector& centre, float radius) const;
  bool ContainsAllVertices(const CPolyhedron& other, float margin) const;
  // 1 inside, -1 outside, 0 crossing or undecided. rememberedFace (optional)
  // names the face to try first and receives the face that rejected the box,
  // or 255. With insideOnly the answer is 1 or 0 only.
  int ClassifyBox(const TBox& testBox, bool insideOnly, uint8_t* rememberedFace);
  TVector ClosestSurfacePoint(const TVector& p) const;
  // Clips the convex polygon held in points (crossing points are appended to
  // it); the returned indices stay valid until the next call. Not re-entrant.
  const std::vector<uint32_t>& ClipPolygon(std::vector<TVector>& points) const;
  void BuildProjectedOutlines();
  void DrawEdges(CRenderContext& renderContext, uint32_t colour) const;

  // Keeps the part on the negative side of the plane and closes the cut.
  bool ClipByPlane(const float plane[4], float epsilon);
  bool Intersect(const CPolyhedron& other);
  bool CopyAndIntersect(const CPolyhedron& source, const CPolyhedron& other);
  bool BuildHull(const TVector* points, size_t count);
  // False, leaving the hull unchanged, when the point is already inside.
  bool Expand(const TVector& point);
  bool BuildFromMeshNode(CMeshInstance& meshInstance, int nodeIndex);
  // Hull of a point-list node blob (u32 count, u32 offset of the points from
  // the start of the blob) placed by the node's world frame.
  bool BuildFromPointNode(const uint8_t* data, size_t size, const COrientation& world);
  // The region hidden behind the occluder from the camera position.
  bool BuildOccluderVolume(const TCamera& camera, const CPolyhedron& occluder);

 private:
  uint32_t EndVertex(uint32_t edge) const { return edges[edges[edge].next].origin; }
  // The half-edges of a face's loop from its firstEdge, in order.
  void CollectLoop(uint32_t face, std::vector<uint32_t>& out) const;
  bool FinishOrClear();
  bool TooLarge() const;
  // Points every vertex at the last live half-edge leaving it (kPolyUnlinked
  // when none does).
  void RelinkVertexEdges();
  // Orders the edge list into one chain, each edge starting where the
  // previous one ends; false when that is impossible.
  bool ChainEdges(std::vector<uint32_t>& list) const;
  void SetTriangle(uint32_t face, const uint32_t corners[3]);
  bool ExtendCoplanarFace(uint32_t face, uint32_t newVertex);
  void DeleteVisibleFaces();
  bool FillHorizon(uint32_t newVertex);
  uint32_t FindOpenEdge(uint32_t from, uint32_t to) const;
  void PairOpenEdges();
};

// Convex hull of 2D points (x as u, y as v) as a closed index list, clockwise,
// starting and ending with the pivot; empty when fewer than 3 points remain.
void BuildConvexHull2D(const TVector* points, size_t count, std::vector<uint32_t>& outList);

// Size tolerance of the hull operations for a box.
float HullEpsilon(const TBox& box);
