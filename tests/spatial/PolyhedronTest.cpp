/*
 * Exercises CPolyhedron, a convex solid stored as vertices, faces and half-edges that refer to
 * each other by index. Most tests build a cube or a corner tetrahedron with BuildHull and then
 * query it; others damage or pad the arrays by hand to see what Finalize refuses and Compact
 * repairs. The classify calls share one code: 1 for wholly inside, 0 for crossing or touching, -1
 * for outside. ClassifyBox also keeps state between calls, in the face index its caller passes and
 * in the outlines stored on the shape.
 */
#include "spatial/Polyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "spatial/SpatialServices.h"
#include "tests/spatial/PolyhedronShapes.h"

namespace {

using polytest::BuildBox;
using polytest::ExpectWellFormed;

TBox Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  return TBox(TVector(x0, y0, z0), TVector(x1, y1, z1));
}

// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1).
void BuildCornerTetrahedron(CPolyhedron& shape) {
  // Three faces lie in the coordinate planes with normals pointing to the negative side; the
  // fourth is the slanted plane x + y + z = 1. Many cases below turn on that sum.
  const TVector points[4] = {TVector(0, 0, 0), TVector(1, 0, 0), TVector(0, 1, 0), TVector(0, 0, 1)};
  // A fatal assertion leaves only this helper, so the calling test would carry on with the shape
  // as it is.
  ASSERT_TRUE(shape.BuildHull(points, 4));
}

// With no faces nothing can exclude a point or a sphere, so both count as inside. ClassifyBox
// differs and answers 0, and Finalize accepts the shape with a box of zeros.
TEST(PolyhedronTest, EmptyShapeIsUnbounded) {
  CPolyhedron shape;
  EXPECT_TRUE(shape.ContainsPoint(TVector(1e6f, -3, 2)));
  EXPECT_EQ(shape.ClassifySphere(TVector(5, 5, 5), 1.0f), 1);
  EXPECT_EQ(shape.ClassifyBox(Box(0, 0, 0, 1, 1, 1), false, nullptr), 0);
  EXPECT_TRUE(shape.Finalize());
  EXPECT_EQ(shape.box.min.x, 0.0f);
  EXPECT_EQ(shape.box.max.z, 0.0f);
}

TEST(PolyhedronTest, CubeHullHasOutwardAxisFaces) {
  CPolyhedron cube;
  ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1)));
  ExpectWellFormed(cube);
  // Coplanar triangles are merged into quads: six faces of four half-edges make 24, two for each
  // of the 12 edges.
  EXPECT_EQ(cube.vertices.size(), 8u);
  EXPECT_EQ(cube.faces.size(), 6u);
  EXPECT_EQ(cube.edges.size(), 24u);
  for (const PolyFace& face : cube.faces) {
    const float largest = std::fmax(std::fabs(face.normal.x), std::fmax(std::fabs(face.normal.y), std::fabs(face.normal.z)));
    EXPECT_NEAR(largest, 1.0f, 1e-5f);
    // The plane's last term is minus the face's distance from the origin along its normal, so a
    // face one unit out has -1.
    EXPECT_NEAR(face.plane[3], -1.0f, 1e-5f);
    // The two masks split the three axes between them, so a positive mask of 1 leaves 6. The & 7
    // is needed because ~ also sets the bits above the third.
    EXPECT_EQ(face.nonPositiveAxes, (~face.positiveAxes) & 7);
  }
  EXPECT_NEAR(cube.centroid.x, 0.0f, 1e-6f);
  EXPECT_EQ(cube.box.max.y, 1.0f);
  EXPECT_TRUE(cube.ContainsPoint(TVector(0.9f, -0.9f, 0.5f)));
  EXPECT_TRUE(cube.ContainsPoint(TVector(1, 1, 1)));  // on the surface counts as inside
  EXPECT_FALSE(cube.ContainsPoint(TVector(1.01f, 0, 0)));
}

TEST(PolyhedronTest, ClassifySphereAndVertexSets) {
  CPolyhedron cube;
  ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1)));
  // Each result compares the distance from the nearest face plane with the radius. At x = 0.8 the
  // centre is 0.2 inside, less than 0.5, so the sphere crosses; at 1.6 it is 0.6 outside and
  // clear. Equality differs by side: touching from outside gives 0, touching from inside still
  // gives 1.
  struct Case {
    TVector centre;
    float radius;
    int expected;
  } cases[] = {
      {TVector(0, 0, 0), 0.5f, 1},  {TVector(0.8f, 0, 0), 0.5f, 0}, {TVector(1.6f, 0, 0), 0.5f, -1},
      {TVector(1.5f, 0, 0), 0.5f, 0}, {TVector(0, 0, 0), 1.0f, 1},  // touching from inside
      {TVector(0, 0, 0), 1.01f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cube.ClassifySphere(c.centre, c.radius), c.expected) << c.centre.x;

  CPolyhedron small, empty;
  ASSERT_TRUE(BuildBox(small, TVector(-0.5f, -0.5f, -0.5f), TVector(0.5f, 0.5f, 0.5f)));
  // The second argument is a margin that each vertex must keep from the faces. The small cube's
  // corners are 0.5 away, which satisfies 0.25 but not 0.6. A shape without vertices passes with
  // any margin.
  EXPECT_TRUE(cube.ContainsAllVertices(small, 0.25f));
  EXPECT_FALSE(cube.ContainsAllVertices(small, 0.6f));
  EXPECT_TRUE(cube.ContainsAllVertices(empty, 10.0f));
  EXPECT_FALSE(small.ContainsAllVertices(cube, 0.0f));
}

TEST(PolyhedronTest, ClassifyBoxCases) {
  CPolyhedron cube;
  ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1)));
  struct Case {
    TBox box;
    int expected;
  } cases[] = {
      {Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), 1},
      {Box(0.5f, 0.5f, 0.5f, 2, 2, 2), 0},
      {Box(2, 2, 2, 3, 3, 3), -1},
      {Box(-2, -2, -2, 2, 2, 2), 0},      // contains the whole shape
      {Box(1, -0.5f, -0.5f, 2, 0.5f, 0.5f), 0},  // touches the x face from outside
  };
  for (const Case& c : cases) EXPECT_EQ(cube.ClassifyBox(c.box, false, nullptr), c.expected) << c.box.min.x;

  // Setting the flag leaves the answers for an inside box and a crossing box unchanged.
  EXPECT_EQ(cube.ClassifyBox(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), true, nullptr), 1);
  EXPECT_EQ(cube.ClassifyBox(Box(0.5f, 0.5f, 0.5f, 2, 2, 2), true, nullptr), 0);
}

TEST(PolyhedronTest, ClassifyBoxRemembersTheRejectingFace) {
  CPolyhedron tetra;
  BuildCornerTetrahedron(tetra);
  // Overlaps the shape's box but lies beyond the slanted face.
  const TBox beyond = Box(0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.9f);
  // 255 means that no face is remembered.
  uint8_t remembered = 255;
  EXPECT_EQ(tetra.ClassifyBox(beyond, false, &remembered), -1);
  ASSERT_LT(remembered, tetra.faces.size());
  // Only the slanted face passes this check; the other three normals give -1 against (1, 1, 1).
  EXPECT_GT(tetra.faces[remembered].normal.Dot(TVector(1, 1, 1)), 0.0f);
  const uint8_t rejecting = remembered;
  // The second call starts with a remembered face and must give the same answer and keep the same
  // index.
  EXPECT_EQ(tetra.ClassifyBox(beyond, false, &remembered), -1);
  EXPECT_EQ(remembered, rejecting);

  remembered = rejecting;
  // The far corner sums to 0.3, well under 1, so the box is inside. No face rejects it, and the
  // remembered index goes back to 255.
  EXPECT_EQ(tetra.ClassifyBox(Box(0.05f, 0.05f, 0.05f, 0.1f, 0.1f, 0.1f), false, &remembered), 1);
  EXPECT_EQ(remembered, 255);
  remembered = 200;  // beyond the face count: ignored, then reset
  EXPECT_EQ(tetra.ClassifyBox(Box(0.05f, 0.05f, 0.05f, 0.1f, 0.1f, 0.1f), true, &remembered), 1);
  EXPECT_EQ(remembered, 255);
}

TEST(PolyhedronTest, ClassifyBoxRefinesWithProjectedOutlines) {
  CPolyhedron tetra;
  BuildCornerTetrahedron(tetra);
  // No face plane rejects it, but its xy rectangle lies beyond the outline
  // edge x + y = 1.
  const TBox beside = Box(0.6f, 0.6f, -1, 1, 1, 1);
  // The outlines are built on demand: they are empty after the hull is made and filled once a box
  // gets past the plane tests. The lowest corner of this box sums to 0.6 + 0.6 - 1 = 0.2, so the
  // slanted plane cannot reject it, while in xy alone 1.2 exceeds 1.
  EXPECT_TRUE(tetra.outlines[0].empty());
  EXPECT_EQ(tetra.ClassifyBox(beside, false, nullptr), -1);
  // Along each axis the tetrahedron projects to a right triangle, hence three entries.
  for (const auto& outline : tetra.outlines) EXPECT_EQ(outline.size(), 3u);
  // Here the nearest xy corner sums to 0.4, inside the outline, so the box is not rejected.
  EXPECT_EQ(tetra.ClassifyBox(Box(0.2f, 0.2f, -1, 1, 1, 1), false, nullptr), 0);

  CPolyhedron copy;
  // Assignment carries the outlines along, and the copy is independent: clearing it leaves the
  // source's vertices in place.
  copy = tetra;
  EXPECT_EQ(copy.outlines[1].size(), 3u);
  copy.Clear();
  EXPECT_TRUE(copy.outlines[0].empty());
  EXPECT_EQ(tetra.vertices.size(), 4u);
}

TEST(PolyhedronTest, ConvexHull2DIsClockwiseAndClosed) {
  // The hull must skip index 0, an interior point, index 5, a duplicate of the pivot, and index 6,
  // which lies in the middle of the bottom side.
  const TVector points[] = {TVector(1, 1, 0), TVector(0, 0, 0), TVector(2, 0, 0), TVector(2, 2, 0),
                            TVector(0, 2, 0), TVector(0, 0, 0), TVector(1, 0, 0)};
  std::vector<uint32_t> hull;
  BuildConvexHull2D(points, 7, hull);
  // Pivot (0,0) first and last, then clockwise: (0,2), (2,2), (2,0).
  const std::vector<uint32_t> expected = {1, 4, 3, 2, 1};
  EXPECT_EQ(hull, expected);

  const TVector collinear[] = {TVector(0, 0, 0), TVector(1, 1, 0), TVector(2, 2, 0), TVector(3, 3, 0)};
  // The hull still holds five indices from above, so an empty result shows that degenerate input
  // clears the old contents.
  BuildConvexHull2D(collinear, 4, hull);
  EXPECT_TRUE(hull.empty());
  const TVector same[] = {TVector(1, 1, 0), TVector(1, 1, 0), TVector(1, 1, 0)};
  BuildConvexHull2D(same, 3, hull);
  EXPECT_TRUE(hull.empty());
  BuildConvexHull2D(nullptr, 0, hull);
  EXPECT_TRUE(hull.empty());
}

TEST(PolyhedronTest, ClosestSurfacePointOnFaceEdgeAndCorner) {
  CPolyhedron cube;
  ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1)));
  // For this cube the nearest surface point is the outside point with each coordinate clamped to
  // -1..1. One, two or three clamped coordinates land on a face, an edge or a corner.
  struct Case {
    TVector from, expected;
  } cases[] = {
      {TVector(3, 0.5f, 0), TVector(1, 0.5f, 0)},
      {TVector(3, 3, 0.25f), TVector(1, 1, 0.25f)},
      {TVector(3, -3, 3), TVector(1, -1, 1)},
  };
  for (const Case& c : cases) {
    const TVector q = cube.ClosestSurfacePoint(c.from);
    EXPECT_NEAR(q.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(q.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(q.z, c.expected.z, 1e-5f);
  }
}

TEST(PolyhedronTest, ClipPolygonKeepsTheInsidePart) {
  CPolyhedron cube;
  ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1)));
  std::vector<TVector> inside = {TVector(0, 0, 0), TVector(0.5f, 0, 0), TVector(0, 0.5f, 0)};
  const std::vector<uint32_t> same = {0, 1, 2};
  // The result is a list of indices into the vector passed in. Nothing is cut here, so the vector
  // does not grow.
  EXPECT_EQ(cube.ClipPolygon(inside), same);
  EXPECT_EQ(inside.size(), 3u);

  std::vector<TVector> outside = {TVector(2, 0, 0), TVector(3, 0, 0), TVector(2, 1, 0)};
  EXPECT_TRUE(cube.ClipPolygon(outside).empty());

  // The plane x = 1 cuts off the corner at x = 4 and meets the two sides there at (1, 0) and (1,
  // 0.375). One corner is lost and two are gained, which makes the four points expected below.
  std::vector<TVector> crossing = {TVector(0, 0, 0), TVector(4, 0, 0), TVector(0, 0.5f, 0)};
  const std::vector<uint32_t> result = cube.ClipPolygon(crossing);
  ASSERT_GE(result.size(), 3u);
  float maxX = -1.0f;
  for (const uint32_t index : result) {
    // New points are reached through the same vector, so the indices are checked against its size
    // after the call.
    ASSERT_LT(index, crossing.size());
    EXPECT_LE(crossing[index].x, 1.0f + 1e-6f);
    maxX = std::fmax(maxX, crossing[index].x);
  }
  EXPECT_NEAR(maxX, 1.0f, 1e-6f);
  EXPECT_EQ(result.size(), 4u);
}

TEST(PolyhedronTest, FinalizeRefusesBrokenStructures) {
  CPolyhedron base;
  BuildCornerTetrahedron(base);
  ASSERT_TRUE(base.Finalize());
  // Applies one piece of damage to a copy, so the cases cannot affect each other, and returns true
  // when Finalize refuses the result.
  const auto broken = [&](auto damage) {
    CPolyhedron shape;
    shape = base;
    damage(shape);
    return !shape.Finalize();
  };
  // The tetrahedron has 12 half-edges, 4 faces and 4 vertices, so 500, 900, 77 and 9 are all out
  // of range. The other three cases use valid indices that contradict each other: a wrong twin, a
  // vertex whose edge starts elsewhere, and a face loop that closes on a single edge.
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.edges[0].twin = s.edges[0].next; }));
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.edges[0].next = 500; }));
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.edges[1].origin = 900; }));
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.faces[0].firstEdge = 77; }));
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.edges[2].face = 9; }));
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.vertices[0].edge = s.vertices[1].edge; }));
  EXPECT_TRUE(broken([](CPolyhedron& s) { s.edges[s.faces[1].firstEdge].next = s.faces[1].firstEdge; }));
}

TEST(PolyhedronTest, CompactDropsDeletedRecordsAndRenumbers) {
  CPolyhedron shape;
  BuildCornerTetrahedron(shape);
  const CPolyhedron original = shape;
  // A dead vertex, face and edge in front of the live ones.
  shape.vertices.insert(shape.vertices.begin(), PolyVertex{TVector(9, 9, 9), kPolyDeleted});
  // With a record inserted in front, each live index has to move up by one. Origins and faces are
  // shifted before the dead edge is inserted, so those loops touch live edges only.
  for (PolyHalfEdge& edge : shape.edges) edge.origin = static_cast<uint16_t>(edge.origin + 1);
  PolyFace dead;
  dead.firstEdge = kPolyDeleted;
  shape.faces.insert(shape.faces.begin(), dead);
  for (PolyHalfEdge& edge : shape.edges) edge.face = static_cast<uint16_t>(edge.face + 1);
  shape.edges.insert(shape.edges.begin(), PolyHalfEdge{0, kPolyDeleted, kPolyDeleted, 0});
  for (PolyHalfEdge& edge : shape.edges) {
    // The dead edge must keep its marker values; adding 1 would turn them into something else.
    if (edge.face == kPolyDeleted) continue;
    edge.twin = static_cast<uint16_t>(edge.twin + 1);
    edge.next = static_cast<uint16_t>(edge.next + 1);
  }
  for (PolyFace& face : shape.faces) {
    if (face.firstEdge != kPolyDeleted) face.firstEdge = static_cast<uint16_t>(face.firstEdge + 1);
  }
  for (PolyVertex& vertex : shape.vertices) {
    if (vertex.edge != kPolyDeleted) vertex.edge += 1;
  }
  shape.Compact();
  ASSERT_TRUE(shape.Finalize());
  // Compact keeps the live records in order, so taking out the leading dead ones must bring each
  // index back to its original value.
  ASSERT_EQ(shape.edges.size(), original.edges.size());
  for (size_t e = 0; e < shape.edges.size(); ++e) {
    EXPECT_EQ(shape.edges[e].origin, original.edges[e].origin);
    EXPECT_EQ(shape.edges[e].twin, original.edges[e].twin);
    EXPECT_EQ(shape.edges[e].next, original.edges[e].next);
    EXPECT_EQ(shape.edges[e].face, original.edges[e].face);
  }
  EXPECT_EQ(shape.vertices.size(), 4u);
  EXPECT_EQ(shape.faces.size(), 4u);
}

// Keeps the endpoints of the debug lines in the order drawn and ignores the other draw calls.
class LineRecorder : public CSpatialRenderServices {
 public:
  uint32_t CurrentPassKey(CRenderContext&) override { return 0; }
  void DrawMesh(CRenderContext&, CMeshInstance&) override {}
  void DrawDebugSphere(CRenderContext&, const COrientation&, float, uint32_t) override {}
  void DrawDebugLine(CRenderContext&, const TVector& from, const TVector& to, uint32_t colour) override {
    lines.push_back({from, to});
    lastColour = colour;
  }
  std::vector<std::pair<TVector, TVector>> lines;
  uint32_t lastColour = 0;
};

TEST(PolyhedronTest, DrawEdgesPushesEachHalfEdgeOffItsFace) {
  CPolyhedron tetra;
  BuildCornerTetrahedron(tetra);
  LineRecorder recorder;
  SetSpatialRenderServices(&recorder);
  // Never dereferenced: the recorder ignores the context.
  CRenderContext& context = *reinterpret_cast<CRenderContext*>(&recorder);
  tetra.DrawEdges(context, 0xFF00FF00u);
  // Removed before the assertions, since a failing ASSERT returns at once and would leave a
  // pointer to the destroyed recorder installed.
  SetSpatialRenderServices(nullptr);
  // One line per half-edge in array order, so each edge is drawn twice, once for each face beside
  // it. The loop below relies on the equal counts when it indexes lines.
  ASSERT_EQ(recorder.lines.size(), tetra.edges.size());
  EXPECT_EQ(recorder.lastColour, 0xFF00FF00u);
  for (size_t e = 0; e < tetra.edges.size(); ++e) {
    // The start point moves 0.1 along the face's normal: on the face x = 0 the corner (0, 0, 0) is
    // drawn from (-0.1, 0, 0).
    const TVector expected =
        tetra.vertices[tetra.edges[e].origin].position + tetra.faces[tetra.edges[e].face].normal * 0.1f;
    EXPECT_NEAR(recorder.lines[e].first.x, expected.x, 1e-6f);
    EXPECT_NEAR(recorder.lines[e].first.z, expected.z, 1e-6f);
  }
}

}  // namespace
