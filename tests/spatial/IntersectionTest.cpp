/*
 * Pins down what the query shapes answer and what they leave in their Hit record: a segment, a
 * moving sphere, an array of moving spheres, a walk through a sphere tree and a polyhedron query
 * that says yes to the volume test alone. A shape is built from a start and an end, one
 * intersection method is called, and Hit is then read, with HitFraction as the share of the way
 * from start to end. An untouched Hit holds FLT_MAX, which lets the tests tell a miss that wrote
 * nothing from one that did. Flags must be set before the call, since they decide whether details
 * are written.
 */
#include "spatial/GenericIntersection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "spatial/SphereTree.h"
#include "support/AxisCases.h"

namespace {

void ExpectVector(const TVector& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

const TBox kUnitBox(TVector(0, 0, 0), TVector(1, 1, 1));

// The expected fraction is the distance to the entry face over the segment's length on that axis:
// from x = 2 to 0.5 the face at 1 is reached after 1 of 1.5 units, so 2/3. Box normals point into
// the box, along the travel, unlike the sphere and polygon normals below, which face the start. A
// start inside has no entry face and gives fraction 0 with the fixed normal +x.
TEST(RayInfoTest, SegmentAgainstBoxTable) {
  struct Case {
    TVector s, e;
    bool hit;
    float t;
    TVector normal;
  } cases[] = {
      {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, true, 0, {1, 0, 0}},     // inside: start, normal +x
      {{2, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, 2.0f / 3, {-1, 0, 0}},  // enters the max-x face
      {{-1, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, 2.0f / 3, {1, 0, 0}},  // enters the min-x face
      {{0.5f, 0.5f, 3}, {0.5f, 0.5f, -3}, true, 2.0f / 6, {0, 0, -1}},    // through: max-z face first
      {{2, 2, 2}, {3, 3, 3}, false, 0, {}},                                // both above
      {{-1, 2, 0.5f}, {2, 2, 0.5f}, false, 0, {}},                         // passes beside
      {{-1, 1, 0.5f}, {2, 1, 0.5f}, true, 1.0f / 3, {1, 0, 0}},            // touching the y face
  };
  for (const Case& c : cases) {
    RayInfo ray(c.s, c.e);
    ASSERT_EQ(ray.IntersectBox(kUnitBox), c.hit) << c.s.x << "," << c.s.y << "," << c.s.z;
    // On a miss the table's fraction and normal are placeholders, so they must not be compared.
    if (!c.hit) continue;
    EXPECT_NEAR(ray.Hit.HitFraction, c.t, 1e-5f);
    ExpectVector(ray.Hit.HitNormal, c.normal.x, c.normal.y, c.normal.z);
  }
}

TEST(RayInfoTest, SegmentInAFacePlaneMakesNoCandidateOnThatAxis) {
  // Moving along y inside the plane x = 1: the x faces are skipped, y decides.
  RayInfo ray(TVector(1, -1, 0.5f), TVector(1, 0.5f, 0.5f));
  // On x, start and end both equal 1, so a fraction for the face at 1 would be 0/0. On y the ray
  // goes from -1 to 0.5 and enters at 0, after 1 of its 1.5 units.
  ASSERT_TRUE(ray.IntersectBox(kUnitBox));
  ExpectVector(ray.Hit.HitNormal, 0, 1, 0);
  EXPECT_NEAR(ray.Hit.HitFraction, 1.0f / 1.5f, 1e-5f);
}

TEST(RayInfoTest, OneSidedPolygonWritesBeforeRangeChecks) {
  const TVector p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), n(0, 0, 1);
  RayInfo down(TVector(0.2f, 0.2f, 1), TVector(0.2f, 0.2f, -1));
  ASSERT_TRUE(down.IntersectPolygon(p0, p1, p2, n, false, 0));
  EXPECT_FLOAT_EQ(down.Hit.HitFraction, 0.5f);
  EXPECT_NEAR(down.Hit.SurfaceU, 0.2f, 1e-6f);
  EXPECT_NEAR(down.Hit.SurfaceV, 0.2f, 1e-6f);

  RayInfo up(TVector(0.2f, 0.2f, -1), TVector(0.2f, 0.2f, 1));  // back to front
  // A ray running along the normal is turned away before anything is written, so the fraction is
  // still FLT_MAX. This differs from the next case, which also returns false.
  EXPECT_FALSE(up.IntersectPolygon(p0, p1, p2, n, false, 0));
  EXPECT_EQ(up.Hit.HitFraction, FLT_MAX);

  // Misses the plane within the segment: fraction, point and normal stay written.
  RayInfo shortRay(TVector(0.2f, 0.2f, 3), TVector(0.2f, 0.2f, 1));
  // From z = 3 to z = 1 the plane z = 0 lies at 3/2 = 1.5, past the end. A caller must therefore
  // go by the return value, since a false answer can leave a plausible hit behind.
  EXPECT_FALSE(shortRay.IntersectPolygon(p0, p1, p2, n, false, 0));
  EXPECT_FLOAT_EQ(shortRay.Hit.HitFraction, 1.5f);
  ExpectVector(shortRay.Hit.HitPoint, 0.2f, 0.2f, 0);
  ExpectVector(shortRay.Hit.HitNormal, 0, 0, 1);

  // Outside the triangle but inside the parallelogram.
  RayInfo corner(TVector(0.8f, 0.8f, 1), TVector(0.8f, 0.8f, -1));
  // Both surface coordinates are 0.8. Their sum of 1.6 exceeds 1, which puts the point outside the
  // triangle, but neither exceeds 1 alone, which is all that the parallelogram mode, chosen by the
  // fifth argument, requires.
  EXPECT_FALSE(corner.IntersectPolygon(p0, p1, p2, n, false, 0));
  EXPECT_TRUE(corner.IntersectPolygon(p0, p1, p2, n, true, 0));
}

// Seen from either side the polygon is hit, and the reported normal is n or its opposite,
// whichever faces the start. A segment parallel to the plane still has no hit.
TEST(RayInfoTest, TwoSidedPolygonTurnsNormalTowardsStart) {
  const TVector p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), n(0, 0, 1);
  RayInfo up(TVector(0.25f, 0.25f, -1), TVector(0.25f, 0.25f, 1));
  ASSERT_TRUE(up.IntersectPolygon2Sided(p0, p1, p2, n, false, 0));
  ExpectVector(up.Hit.HitNormal, 0, 0, -1);
  EXPECT_FLOAT_EQ(up.Hit.HitFraction, 0.5f);
  EXPECT_FLOAT_EQ(up.Hit.SurfaceU, 0.25f);
  RayInfo down(TVector(0.25f, 0.25f, 1), TVector(0.25f, 0.25f, -1));
  ASSERT_TRUE(down.IntersectPolygon2Sided(p0, p1, p2, n, false, 0));
  ExpectVector(down.Hit.HitNormal, 0, 0, 1);
  RayInfo parallel(TVector(0, 0, 1), TVector(1, 0, 1));
  EXPECT_FALSE(parallel.IntersectPolygon2Sided(p0, p1, p2, n, false, 0));
}

TEST(RayInfoTest, SegmentAgainstSphereTable) {
  const TVector m(5, 0, 0);
  // Through the sphere.
  RayInfo ray(TVector(0, 0, 0), TVector(10, 0, 0));
  ASSERT_TRUE(ray.IntersectSphere(m, 1));
  EXPECT_FLOAT_EQ(ray.Hit.HitFraction, 0.4f);
  ExpectVector(ray.Hit.HitNormal, -1, 0, 0);
  // Starting inside: fraction 0 at the start, normal from the entry behind it.
  RayInfo inside(TVector(5.5f, 0, 0), TVector(10, 0, 0));
  ASSERT_TRUE(inside.IntersectSphere(m, 1));
  EXPECT_EQ(inside.Hit.HitFraction, 0.0f);
  ExpectVector(inside.Hit.HitPoint, 5.5f, 0, 0);
  ExpectVector(inside.Hit.HitNormal, -1, 0, 0);
  // Shorter than sqrt(0.001): a point test at the start, fraction written even without details.
  RayInfo point(TVector(5.5f, 0, 0), TVector(5.52f, 0, 0));
  // The move is 0.02 long, below the limit of about 0.0316, and its start lies 0.5 from the
  // centre, inside the radius of 1. The far point below starts 2 away and so misses.
  point.Flags = 0;
  ASSERT_TRUE(point.IntersectSphere(m, 1));
  EXPECT_EQ(point.Hit.HitFraction, 0.0f);
  RayInfo farPoint(TVector(7, 0, 0), TVector(7.01f, 0, 0));
  EXPECT_FALSE(farPoint.IntersectSphere(m, 1));
  // Without details: yes, and nothing written.
  RayInfo bare(TVector(0, 0, 0), TVector(10, 0, 0));
  bare.Flags = 0;
  ASSERT_TRUE(bare.IntersectSphere(m, 1));
  EXPECT_EQ(bare.Hit.HitFraction, FLT_MAX);
  RayInfo miss(TVector(0, 2, 0), TVector(10, 2, 0));
  EXPECT_FALSE(miss.IntersectSphere(m, 1));
}

// A segment that passes the centre at exactly the radius touches the sphere
// there; one a float step further out misses it, whichever axes the segment
// runs along and passes by. A point segment is held to the same bound.
TEST(RayInfoTest, ASegmentAtExactlyTheRadiusTouchesAndOneStepOutMisses) {
  using testing_support::WithAxis;
  const TVector centre(5, 5, 5);
  // The next float above 6 is about 4.8e-7 larger, which makes the squared distance from the
  // centre about 1.000001. A computation that loses that much to rounding would report a touch
  // here.
  const float outside = std::nextafter(6.0f, 7.0f);
  for (int along = 0; along < 3; ++along) {
    for (int by = 0; by < 3; ++by) {
      if (by == along) continue;
      SCOPED_TRACE(testing::Message() << "along " << testing_support::kAxisNames[along] << ", by "
                                      << testing_support::kAxisNames[by]);
      // For along = x and by = y the segment runs from (0, 6, 5) to (10, 6, 5). It meets the
      // sphere in the single point (5, 6, 5), halfway along, so a contact of zero depth has to
      // count as a hit.
      const TVector start = WithAxis(WithAxis(centre, along, 0.0f), by, 6.0f);
      RayInfo touching(start, WithAxis(start, along, 10.0f));
      ASSERT_TRUE(touching.IntersectSphere(centre, 1));
      EXPECT_FLOAT_EQ(touching.Hit.HitFraction, 0.5f);
      const TVector contact = WithAxis(centre, by, 6.0f);
      ExpectVector(touching.Hit.HitPoint, contact.x, contact.y, contact.z);
      const TVector past = WithAxis(start, by, outside);
      RayInfo missing(past, WithAxis(past, along, 10.0f));
      EXPECT_FALSE(missing.IntersectSphere(centre, 1));

      RayInfo point(contact, contact);
      EXPECT_TRUE(point.IntersectSphere(centre, 1));
      RayInfo farPoint(past, past);
      EXPECT_FALSE(farPoint.IntersectSphere(centre, 1));
    }
  }
}

// Builds a sphere of radius r moving from s to e. The default flags of 1 ask for the hit details,
// which the callers read from Hit afterwards.
BeamInfo MakeBeam(const TVector& s, const TVector& e, float r, uint32_t flags = 1) {
  BeamInfo beam;
  beam.Start = s;
  beam.End = e;
  beam.Radius = r;
  beam.Flags = flags;
  return beam;
}

// Contact comes when the centres are as far apart as the radii together: 1 + 1 = 2 puts the long
// move's centre at x = 3, fraction 0.3. The hit point lies on the target sphere, at 5 - 1 = 4, not
// at the moving centre. The short move starts at distance 2.5 = 2 + 0.5 and so touches at once.
TEST(BeamInfoTest, SphereLongAndShortMovesTouchAtTheSamePoint) {
  BeamInfo longMove = MakeBeam(TVector(0, 0, 0), TVector(10, 0, 0), 1);
  ASSERT_TRUE(longMove.IntersectSphere(TVector(5, 0, 0), 1));
  EXPECT_FLOAT_EQ(longMove.Hit.HitFraction, 0.3f);
  ExpectVector(longMove.Hit.HitPoint, 4, 0, 0);
  BeamInfo shortMove = MakeBeam(TVector(2.5f, 0, 0), TVector(3.5f, 0, 0), 2);
  ASSERT_TRUE(shortMove.IntersectSphere(TVector(5, 0, 0), 0.5f));
  EXPECT_FLOAT_EQ(shortMove.Hit.HitFraction, 0.0f);  // touching at the start
  ExpectVector(shortMove.Hit.HitPoint, 4.5f, 0, 0);
  ExpectVector(shortMove.Hit.HitNormal, -1, 0, 0);
  BeamInfo shortMiss = MakeBeam(TVector(0, 0, 0), TVector(0.5f, 0, 0), 2);
  EXPECT_FALSE(shortMiss.IntersectSphere(TVector(5, 0, 0), 0.5f));
  // The box counts as grown by the beam's radius, so its min-x face moves from 0 to -0.5, reached
  // after 1.5 of 1.8 units. The centre itself stops at -0.2 and never enters the box.
  BeamInfo grown = MakeBeam(TVector(-2, 0.5f, 0.5f), TVector(-0.2f, 0.5f, 0.5f), 0.5f);
  ASSERT_TRUE(grown.IntersectBox(kUnitBox));
  EXPECT_NEAR(grown.Hit.HitFraction, 1.5f / 1.8f, 1e-5f);
}

// One row of the swept-sphere table. t, normal, u and v are read for hits only, and a negative u
// marks a row whose surface coordinates are not checked.
struct TriangleCase {
  const char* name;
  TVector s, e;
  float radius;
  uint32_t flags;
  bool hit;
  float t;
  TVector normal;
  float u, v;
};

// Contact is made when the centre is one radius away from the feature. Over the face, z falls from
// 5 to 1 in 4 of 10 units, so 0.4. Towards the corner the distance is sqrt(50), less the radius 1,
// over a length of sqrt(200), about 0.43. A short move already within the radius is reported at
// its start when it goes down (0.9 to 0.5) but at its end when it goes up (0.8 to 0.9).
TEST(BeamInfoTest, SweptSphereAgainstTriangleTable) {
  const TVector p0(0, 0, 0), p1(4, 0, 0), p2(0, 4, 0), n(0, 0, 1);
  const TriangleCase cases[] = {
      {"face long", {1, 1, 5}, {1, 1, -5}, 1, 1, true, 0.4f, {0, 0, 1}, -1, -1},
      {"edge long", {2, -2, 0}, {2, 8, 0}, 1, 1, true, 0.1f, {0, -1, 0}, 0.1f, 0},
      {"vertex long", {-5, -5, 0}, {5, 5, 0}, 1, 1, true, (std::sqrt(50.0f) - 1) / std::sqrt(200.0f),
       {-0.7071f, -0.7071f, 0}, 0, 0},
      {"miss", {10, 10, 5}, {10, 10, -5}, 1, 1, false, 0, {}, 0, 0},
      {"face short ends touching, start in range above", {1, 1, 0.8f}, {1, 1, 0.9f}, 1, 1, true, 1, {0, 0, 1}, -1, -1},
      {"face short, start moving down", {1, 1, 0.9f}, {1, 1, 0.5f}, 1, 1, true, 0, {0, 0, 1}, -1, -1},
      {"face short from above the radius", {1, 1, 1.6f}, {1, 1, 0.6f}, 1.5f, 1, true, 0.1f, {0, 0, 1}, -1, -1},
      {"contact at start", {1, 1, 0.5f}, {1, 1, 5}, 1, 9, true, 0, {0, 0, 1}, -1, -1},
  };
  for (const TriangleCase& c : cases) {
    BeamInfo beam = MakeBeam(c.s, c.e, c.radius, c.flags);
    ASSERT_EQ(beam.IntersectPolygon(p0, p1, p2, n, false, 0), c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_NEAR(beam.Hit.HitFraction, c.t, 1e-4f) << c.name;
    ExpectVector(beam.Hit.HitNormal, c.normal.x, c.normal.y, c.normal.z, 1e-3f);
    if (c.u >= 0) {
      EXPECT_NEAR(beam.Hit.SurfaceU, c.u, 1e-4f) << c.name;
      EXPECT_NEAR(beam.Hit.SurfaceV, c.v, 1e-4f) << c.name;
    }
  }
}

TEST(BeamInfoTest, TwoSidedBeamFacesTheStart) {
  const TVector p0(0, 0, 0), p1(4, 0, 0), p2(0, 4, 0), n(0, 0, 1);
  BeamInfo fromBelow = MakeBeam(TVector(1, 1, -5), TVector(1, 1, 5), 1);
  ASSERT_TRUE(fromBelow.IntersectPolygon2Sided(p0, p1, p2, n, false, 0));
  ExpectVector(fromBelow.Hit.HitNormal, 0, 0, -1);
  EXPECT_NEAR(fromBelow.Hit.HitFraction, 0.4f, 1e-5f);
}

TEST(BeamArrayInfoTest, DispatchesOnlyToOverlappingBeamsAndTakesTheNearest) {
  BeamArrayInfo array;
  array.Beams = {MakeBeam(TVector(0, 0, 0), TVector(10, 0, 0), 1), MakeBeam(TVector(0, 0.5f, 0), TVector(10, 0.5f, 0), 1),
                 MakeBeam(TVector(0, 50, 0), TVector(10, 50, 0), 1)};
  // BeamBoxes runs parallel to Beams, index for index, and has to be filled before a query,
  // because the boxes decide which beams are tested at all.
  for (const BeamInfo& beam : array.Beams) {
    array.BeamBoxes.emplace_back();
    beam.GetBoundingBox(array.BeamBoxes.back());
  }
  ASSERT_TRUE(array.IntersectSphere(TVector(5, 0.5f, 0), 1));
  // Beam 1 hits dead centre (0.3); beam 0 a little later.
  EXPECT_NEAR(array.Hit.HitFraction, 0.3f, 1e-5f);
  EXPECT_EQ(array.Beams[2].Hit.HitFraction, FLT_MAX);  // its box did not overlap: never tested

  BeamArrayInfo far = array;
  // The copy brings along the results of the first query. They are reset so that FLT_MAX
  // afterwards proves that no beam was tested.
  for (BeamInfo& beam : far.Beams) beam.ResetResult();
  EXPECT_FALSE(far.IntersectSphere(TVector(5, 30, 0), 1));
  for (const BeamInfo& beam : far.Beams) EXPECT_EQ(beam.Hit.HitFraction, FLT_MAX);
  TBox box;
  array.GetBoundingBox(box);
  // The topmost beam runs at y = 50 with radius 1, and the box adds a margin of 0.1.
  EXPECT_FLOAT_EQ(box.max.y, 51.1f);
}

TEST(SphereTreeTraversalTest, NearestLeafWinsAndInnerNodesOnlyOverlap) {
  SphereTreeNode model;
  model.AllocateChildren(2);
  // The farther leaf is child 0 on purpose, so that the nearest leaf and the first leaf in walking
  // order differ: x = 3 gives 0.3, x = 7 gives 0.7.
  model.GetChild(0)->SetSphere(8, 0, 0, 1);
  model.GetChild(1)->SetSphere(4, 0, 0, 1);
  model.FitToChildren();
  std::unique_ptr<SphereTreeNode> world(SphereTreeNode::CopyTransformed(model, nullptr, nullptr));
  SphereTreeInstance instance;
  instance.ModelRoot = &model;
  instance.WorldRoot = world.get();
  instance.Frame.SetIdentity();
  instance.Frame.position.Set(0, 0, 1);  // moved: stamp differs from the copy's
  instance.Stamp = 7;

  RayInfo ray(TVector(0, 0, 1), TVector(10, 0, 1));
  ASSERT_TRUE(ray.TraverseSphereTree(instance));
  EXPECT_NEAR(ray.Hit.HitFraction, 0.3f, 1e-5f);  // the child at x = 4
  // The walk must leave the query's flags as it found them, or a second query with the same ray
  // would behave differently.
  EXPECT_EQ(ray.Flags, 1u);
  // The world copy was made without a frame. The walk brings a node up to date when the stamps
  // differ: the leaf at (8, 0, 0) takes on the instance's offset and its stamp 7.
  EXPECT_EQ(world->GetChild(0)->Stamp, 7u);
  ExpectVector(world->GetChild(0)->Centre, 8, 0, 1);

  RayInfo first(TVector(0, 0, 1), TVector(10, 0, 1));
  first.Flags = 1 | query_flags::kStopAtFirstLeaf;
  ASSERT_TRUE(first.TraverseSphereTree(instance));
  EXPECT_NEAR(first.Hit.HitFraction, 0.7f, 1e-5f);  // child 0 comes first in the walk

  RayInfo miss(TVector(0, 5, 1), TVector(10, 5, 1));
  EXPECT_FALSE(miss.TraverseSphereTree(instance));
}

TEST(PolyhedronInfoTest, AnswersOnlyTheVolumeTest) {
  COrientation a, b;
  a.SetIdentity();
  b.SetIdentity();
  b.position.Set(1, 2, 3);
  CPolyhedronInfo info;
  info.StartFrame = &a;
  info.EndFrame = &b;
  EXPECT_FALSE(info.IntersectBox(kUnitBox));
  EXPECT_FALSE(info.IntersectSphere(TVector(), 5));
  EXPECT_TRUE(info.IntersectPolyhedron(nullptr, a));
  TVector d;
  info.GetDirection(d);
  ExpectVector(d, 1, 2, 3);
  TBox box;
  info.GetBoundingBox(box);
  // The box is taken around the end position (1, 2, 3) with a margin of 100. Had the start been
  // included, the minimum would be -100 on each axis.
  ExpectVector(box.min, -99, -98, -97);
}

}  // namespace
