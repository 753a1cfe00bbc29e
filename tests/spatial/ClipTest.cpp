// Plane clipping, intersection, hulls and occluder volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/Camera.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "spatial/Polyhedron.h"
#include "spatial/SpatialServices.h"
#include "tests/spatial/PolyhedronShapes.h"

namespace {

using polytest::BuildBox;
using polytest::ExpectWellFormed;

// Fills in a plane a*x + b*y + c*z + d = 0. Clipping keeps the side where this value is negative:
// (1, 0, 0, 0) keeps what lies below x = 0.
void Plane(float out[4], float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1))); }
  CPolyhedron cube;
};

TEST_F(ClipTest, PlaneThroughTheCentreHalvesTheCube) {
  float plane[4];
  Plane(plane, 1, 0, 0, 0);
  ASSERT_TRUE(cube.ClipByPlane(plane, 1e-5f));
  ExpectWellFormed(cube);
  EXPECT_EQ(cube.faces.size(), 6u);
  // The four corners at x = -1 stay and four new ones appear on the cut. The +x face goes and the
  // cap takes its place, so the face count stays at 6.
  EXPECT_EQ(cube.vertices.size(), 8u);
  // Edges are stored once for each face that uses them: 6 faces with 4 edges give 24, not 12.
  EXPECT_EQ(cube.edges.size(), 24u);
  EXPECT_FLOAT_EQ(cube.box.max.x, 0.0f);
  EXPECT_FLOAT_EQ(cube.box.min.x, -1.0f);
  EXPECT_FLOAT_EQ(cube.box.max.y, 1.0f);
  // The cap is added behind the kept faces and faces the same way as the clipping plane.
  EXPECT_EQ(cube.faces.back().normal.x, 1.0f);
  EXPECT_TRUE(cube.ContainsPoint(TVector(-0.5f, 0.9f, -0.9f)));
  EXPECT_FALSE(cube.ContainsPoint(TVector(0.1f, 0, 0)));
}

TEST_F(ClipTest, SlantedCutsKeepTheInvariants) {
  // The last plane shaves a thin strip off one edge: at x = y = 1 the value is 2 - 1.9 = 0.1, or
  // about 0.07 once normalised.
  const float planes[][4] = {{1, 1, 1, -0.5f}, {0.3f, -0.7f, 0.2f, 0.1f}, {0, 0.6f, 0.8f, 0.9f}, {1, 1, 0, -1.9f}};
  for (const auto& raw : planes) {
    float plane[4];
    std::memcpy(plane, raw, sizeof(plane));
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    // The offset has to be divided as well, or the plane would move. Only with a unit normal is
    // the tolerance a true distance.
    for (float& value : plane) value /= length;
    CPolyhedron shape;
    // Clipping changes the shape in place, so each plane gets its own copy of the cube.
    shape = cube;
    ASSERT_TRUE(shape.ClipByPlane(plane, 1e-5f));
    ExpectWellFormed(shape);
    for (const PolyVertex& vertex : shape.vertices) EXPECT_LE(PlaneDistance(vertex.position, plane), 1e-5f);
  }
}

TEST_F(ClipTest, TouchingPlanesAndEmptyShapes) {
  float plane[4];
  // Touches the corner (1,1,1) from outside: nothing changes.
  Plane(plane, 1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f), -std::sqrt(3.0f));
  const size_t edgeCount = cube.edges.size();
  EXPECT_TRUE(cube.ClipByPlane(plane, 1e-5f));
  EXPECT_EQ(cube.edges.size(), edgeCount);
  // Touches it from inside: everything goes.
  for (float& value : plane) value = -value;
  CPolyhedron copy;
  copy = cube;
  // False means that nothing is left of the shape, which is then cleared. It is no sign of bad
  // input.
  EXPECT_FALSE(copy.ClipByPlane(plane, 1e-5f));
  EXPECT_TRUE(copy.faces.empty());
  EXPECT_TRUE(copy.vertices.empty());
  // An empty shape clips to itself, so intersecting it answers true.
  EXPECT_TRUE(copy.ClipByPlane(plane, 1e-5f));
  // True is no proof of a remaining volume: a caller that may hold an empty shape has to look at
  // its faces.
  EXPECT_TRUE(copy.Intersect(cube));
  EXPECT_TRUE(copy.faces.empty());
}

// The four corners of the face lie on the plane, so the position of the centroid picks the side.
// For the first plane it has the value 0 - 1 = -1 and the cube stays as it is; turned round it has
// +1 and the whole cube goes.
TEST_F(ClipTest, PlaneAlongAFaceDecidesByTheCentroid) {
  float plane[4];
  Plane(plane, 1, 0, 0, -1);  // the +x face, centroid below
  const size_t faceCount = cube.faces.size();
  EXPECT_TRUE(cube.ClipByPlane(plane, 1e-5f));
  EXPECT_EQ(cube.faces.size(), faceCount);
  Plane(plane, -1, 0, 0, 1);  // the same plane facing the other way
  EXPECT_FALSE(cube.ClipByPlane(plane, 1e-5f));
  EXPECT_TRUE(cube.faces.empty());
}

TEST_F(ClipTest, IntersectAndCopyAndIntersect) {
  CPolyhedron other, result;
  // The overlap with the cube runs from 0 to 1 in x, from 0.5 to 1 in y and from -1 to 0.25 in z.
  // The other box limits some sides and the cube the rest.
  ASSERT_TRUE(BuildBox(other, TVector(0, 0.5f, -3), TVector(4, 4, 0.25f)));
  ASSERT_TRUE(result.CopyAndIntersect(cube, other));
  ExpectWellFormed(result);
  EXPECT_NEAR(result.box.min.x, 0.0f, 1e-6f);
  EXPECT_NEAR(result.box.min.y, 0.5f, 1e-6f);
  EXPECT_NEAR(result.box.max.z, 0.25f, 1e-6f);
  EXPECT_NEAR(result.box.max.x, 1.0f, 1e-6f);
  EXPECT_EQ(result.faces.size(), 6u);

  CPolyhedron apart;
  ASSERT_TRUE(BuildBox(apart, TVector(5, 5, 5), TVector(6, 6, 6)));
  // The result still holds the previous shape at this point, so a miss has to clear it.
  EXPECT_FALSE(result.CopyAndIntersect(cube, apart));
  EXPECT_TRUE(result.faces.empty());
  CPolyhedron none;
  // An empty second shape has no planes to clip with, so the result is the whole first shape and
  // not nothing.
  EXPECT_TRUE(result.CopyAndIntersect(cube, none));
  EXPECT_EQ(result.faces.size(), cube.faces.size());
}

TEST(HullTest, DegeneratePointSetsBuildNothing) {
  // In turn: too few points, one point repeated, points on a line and points in a plane. None of
  // them spans a volume.
  const std::vector<std::vector<TVector>> sets = {
      {TVector(0, 0, 0), TVector(1, 0, 0), TVector(0, 1, 0)},
      {TVector(1, 1, 1), TVector(1, 1, 1), TVector(1, 1, 1), TVector(1, 1, 1), TVector(1, 1, 1)},
      {TVector(0, 0, 0), TVector(1, 1, 1), TVector(2, 2, 2), TVector(3, 3, 3), TVector(-1, -1, -1)},
      {TVector(0, 0, 0), TVector(1, 0, 0), TVector(0, 1, 0), TVector(1, 1, 0), TVector(5, -2, 0)},
  };
  for (const auto& points : sets) {
    CPolyhedron shape;
    // The shape starts out filled, which shows that a failed build also drops the old content.
    ASSERT_TRUE(BuildBox(shape, TVector(0, 0, 0), TVector(1, 1, 1)));
    EXPECT_FALSE(shape.BuildHull(points.data(), points.size()));
    EXPECT_TRUE(shape.faces.empty());
    EXPECT_TRUE(shape.vertices.empty());
  }
}

TEST(HullTest, RandomCloudIsEnclosed) {
  // The fixed seed gives the same clouds on each run, so a failure can be repeated.
  platform::SeedRandom(1234);
  for (int round = 0; round < 5; ++round) {
    std::vector<TVector> points;
    for (int i = 0; i < 200; ++i) {
      // Maps 0 to -10 and 32767 to 10.
      const auto value = [] { return static_cast<float>(platform::Random()) / 32767.0f * 20.0f - 10.0f; };
      points.emplace_back(value(), value(), value());
    }
    CPolyhedron hull;
    ASSERT_TRUE(hull.BuildHull(points.data(), points.size()));
    ExpectWellFormed(hull, 1e-3f);
    for (const TVector& p : points) {
      for (const PolyFace& face : hull.faces) EXPECT_LE(PlaneDistance(p, face.plane), 1e-3f);
    }
    for (const PolyVertex& vertex : hull.vertices) {
      bool isInput = false;
      // The comparison is exact, because hull corners are copied from the input and not computed.
      for (const TVector& p : points) isInput = isInput || (p.x == vertex.position.x && p.y == vertex.position.y);
      EXPECT_TRUE(isInput);
    }
  }
}

TEST(HullTest, ExpandGrowsOrRefuses) {
  CPolyhedron cube;
  ASSERT_TRUE(BuildBox(cube, TVector(-1, -1, -1), TVector(1, 1, 1)));
  const size_t edges = cube.edges.size();
  // A point inside the shape or on its surface adds nothing. The answer is then false and the
  // shape stays untouched, unlike a failed build, which clears it.
  EXPECT_FALSE(cube.Expand(TVector(0.2f, 0.3f, 0)));
  EXPECT_FALSE(cube.Expand(TVector(1, 0.5f, 0)));  // on a face
  EXPECT_EQ(cube.edges.size(), edges);
  ASSERT_TRUE(cube.Expand(TVector(3, 0, 0)));
  ExpectWellFormed(cube);
  // The new point sees just the +x face, which is replaced by a pyramid, so one vertex joins the
  // eight.
  EXPECT_EQ(cube.vertices.size(), 9u);
  EXPECT_TRUE(cube.ContainsPoint(TVector(2.9f, 0, 0)));
  // The pyramid narrows from a half width of 1 at x = 1 to 0 at x = 3. At x = 2 it is 0.5, so 0.9
  // lies outside.
  EXPECT_FALSE(cube.ContainsPoint(TVector(2.0f, 0.9f, 0)));
  // A point in the plane of the top face, beyond its edge, widens that face.
  ASSERT_TRUE(cube.Expand(TVector(-2, 0, 1)));
  ExpectWellFormed(cube);
  EXPECT_TRUE(cube.ContainsPoint(TVector(-1.5f, 0, 0.99f)));

  platform::DebugCapture capture;
  CPolyhedron empty;
  EXPECT_FALSE(empty.Expand(TVector(1, 1, 1)));
  EXPECT_TRUE(capture.Contains("CPolyhedron: Need at least a tetrahedroid in order to expand!\n"));
}

// Lays out a point node: the count, the offset of the points from the start of the blob, zeros up
// to that offset, then three floats per point. The count is written as given, so it can differ
// from the number of points stored.
std::vector<uint8_t> PointNode(const std::vector<TVector>& points, uint32_t offset, uint32_t count) {
  ByteWriter writer;
  writer.U32(count);
  writer.U32(offset);
  while (writer.Size() < offset) writer.U8(0);
  for (const TVector& p : points) {
    writer.F32(p.x);
    writer.F32(p.y);
    writer.F32(p.z);
  }
  return writer.Take();
}

TEST(HullTest, PointNodeBlobsAreCheckedBeforeUse) {
  const std::vector<TVector> corners = polytest::BoxCorners(TVector(0, 0, 0), TVector(1, 2, 3));
  COrientation world;
  world.SetIdentity();
  world.position = TVector(10, 0, 0);
  CPolyhedron shape;
  std::vector<uint8_t> blob = PointNode(corners, 16, 8);
  ASSERT_TRUE(shape.BuildFromPointNode(blob.data(), blob.size(), world));
  // The world frame is applied to the points, which moves the box from 0 to 10 along x.
  EXPECT_FLOAT_EQ(shape.box.min.x, 10.0f);
  EXPECT_FLOAT_EQ(shape.box.max.z, 3.0f);

  // A keep of 0 leaves the blob whole. The cases are one point too many, a last byte missing (111
  // of 112), an offset far past the end, a huge count and a header cut to 6 of its 8 bytes. For
  // the huge count, 0x40000000 * 12 is 0 in 32 bits, so the size has to be checked in a way that
  // can't wrap.
  struct Bad {
    uint32_t offset, count;
    size_t keep;
  } bad[] = {{16, 9, 0}, {16, 8, 16 + 8 * 12 - 1}, {0xFFFFFFF0u, 1, 0}, {16, 0x40000000u, 0}, {0, 0, 6}};
  for (const Bad& b : bad) {
    std::vector<uint8_t> data = PointNode(corners, 16, b.count);
    // The offset is patched in afterwards, since PointNode would otherwise write zeros up to it,
    // almost 4 GB for the largest one.
    if (b.offset != 16) std::memcpy(data.data() + 4, &b.offset, 4);
    if (b.keep != 0) data.resize(b.keep);
    platform::DebugCapture capture;
    EXPECT_FALSE(shape.BuildFromPointNode(data.data(), data.size(), world));
    EXPECT_TRUE(shape.faces.empty());
    EXPECT_TRUE(capture.Contains("CPolyhedron: Point list node is truncated!\n"));
  }
  std::vector<TVector> withNan = corners;
  // One coordinate that isn't a number spoils the whole build, although the sizes are right.
  withNan[3].y = std::nanf("");
  blob = PointNode(withNan, 8, 8);
  EXPECT_FALSE(shape.BuildFromPointNode(blob.data(), blob.size(), world));
  EXPECT_FALSE(shape.BuildFromPointNode(nullptr, 0, world));
}

// Serves one point node, number 3, out of its blob, and answers the other services with neutral
// values. The data pointer leads into the blob, so the blob must not change while a caller reads
// it.
class NodeSource : public CMeshInstanceServices {
 public:
  const char* GetName(const CMeshInstance&) override { return "node"; }
  void Destroy(CMeshInstance*) override {}
  CMeshInstance* Create(MeshData&, const COrientation&) override { return nullptr; }
  void SetPlacement(CMeshInstance&, const COrientation&) override {}
  bool IntersectRay(CMeshInstance&, RayInfo&) override { return false; }
  float GetMeshRadius(const CMeshInstance&) override { return 0; }
  float GetWorldScale(const CMeshInstance&) override { return 1; }
  void GetCollisionSpheres(const CMeshInstance&, std::vector<MeshCollisionSphere>&) override {}
  void SetRelightRange(CMeshInstance&, float, float, bool) override {}
  void SetRelightInterval(CMeshInstance&, bool, float, float, bool) override {}
  bool GetNodeData(const CMeshInstance&, int nodeIndex, const uint8_t*& data, size_t& size) override {
    if (nodeIndex != 3) return false;
    data = blob.data();
    size = blob.size();
    return true;
  }
  // The frame lifts the node by 5 along z, so a hull built from it shows whether the frame was
  // used.
  COrientation GetNodeWorldFrame(CMeshInstance&, int) override {
    COrientation frame;
    frame.SetIdentity();
    frame.position = TVector(0, 0, 5);
    return frame;
  }
  std::vector<uint8_t> blob;
};

TEST(HullTest, MeshNodeHullGoesThroughTheInstanceServices) {
  NodeSource source;
  source.blob = PointNode(polytest::BoxCorners(TVector(-1, -1, -1), TVector(1, 1, 1)), 8, 8);
  CMeshInstance& instance = *reinterpret_cast<CMeshInstance*>(&source);  // only passed through
  CPolyhedron shape;
  EXPECT_FALSE(shape.BuildFromMeshNode(instance, 3));  // no services installed
  SetMeshInstanceServices(&source);
  EXPECT_TRUE(shape.BuildFromMeshNode(instance, 3));
  // The lowest corner at -1 is raised by the node's frame: -1 + 5 = 4.
  EXPECT_FLOAT_EQ(shape.box.min.z, 4.0f);
  // The source knows no node 2. The hull built just before must not survive the failed call.
  EXPECT_FALSE(shape.BuildFromMeshNode(instance, 2));
  EXPECT_TRUE(shape.faces.empty());
  // The source is a local object, so the global pointer has to be cleared before it ends.
  SetMeshInstanceServices(nullptr);
}

TEST(OccluderTest, ShadowVolumeCoversWhatTheOccluderHides) {
  CPolyhedron occluder, volume;
  ASSERT_TRUE(BuildBox(occluder, TVector(10, -1, -1), TVector(12, 1, 1)));
  TCamera camera;
  camera.frame.SetIdentity();
  camera.farPlane = 100.0f;
  ASSERT_TRUE(volume.BuildOccluderVolume(camera, occluder));
  ExpectWellFormed(volume);
  // One front face, four sides and the far cap.
  EXPECT_EQ(volume.faces.size(), 6u);
  // Seen from the origin, the front face at x = 10 has a half width of 1, so the shadow is 3 wide
  // to each side at x = 30. There 0.5 is hidden, and 3.5 further down is in view.
  EXPECT_TRUE(volume.ContainsPoint(TVector(30, 0.5f, -0.5f)));
  // The volume begins at the near face, so it covers the occluder itself but nothing in front of
  // it.
  EXPECT_TRUE(volume.ContainsPoint(TVector(11, 0, 0)));
  EXPECT_FALSE(volume.ContainsPoint(TVector(9, 0, 0)));
  EXPECT_FALSE(volume.ContainsPoint(TVector(30, 3.5f, 0)));
  EXPECT_NEAR(volume.box.max.x, 6.0f + 200.0f + 10.0f, 1e-3f);

  // Seen off-axis, three faces face the eye.
  camera.frame.position = TVector(0, 8, 6);
  ASSERT_TRUE(volume.BuildOccluderVolume(camera, occluder));
  ExpectWellFormed(volume);
  // The tested point lies on the line from the eye through the middle of the box, twice as far
  // away: (22, -8, -6).
  EXPECT_TRUE(volume.ContainsPoint(TVector(11, 0, 0) + (TVector(11, 0, 0) - camera.frame.position)));
}

// A shadow needs an occluder with faces and an eye outside it. When one can't be built, the answer
// is false and the volume is left empty, so it hides nothing.
TEST(OccluderTest, NoVolumeFromInsideOrTooClose) {
  CPolyhedron occluder, volume, empty;
  ASSERT_TRUE(BuildBox(occluder, TVector(10, -1, -1), TVector(12, 1, 1)));
  TCamera camera;
  camera.frame.SetIdentity();
  EXPECT_FALSE(volume.BuildOccluderVolume(camera, empty));
  camera.frame.position = TVector(11, 0, 0);
  EXPECT_FALSE(volume.BuildOccluderVolume(camera, occluder));
  EXPECT_TRUE(volume.faces.empty());
  // The eye is outside the box now, but just 0.05 in front of its near face. That counts as too
  // close and is reported.
  camera.frame.position = TVector(9.95f, 0, 0);
  platform::DebugCapture capture;
  EXPECT_FALSE(volume.BuildOccluderVolume(camera, occluder));
  EXPECT_TRUE(volume.faces.empty());
  EXPECT_TRUE(capture.Contains("CPolyhyedron: Disabling Occluder - Camera is Too Close!\n"));
}

}  // namespace
