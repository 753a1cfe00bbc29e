/*
 * Checks the free geometry functions against small cases worked out by hand, then the fitting,
 * boxing and copying of a sphere tree with two leaves. Computed vectors go through ExpectVector,
 * which allows 1e-5 per component, while fixed answers such as FLT_MAX for a miss or 0 for a
 * degenerate input are compared exactly. The inputs sit on the bounds where a rule could tip
 * either way: segment ends, shared faces, triangle edges and zero-length segments. The tests share
 * no state, so their order does not matter.
 */
#include "spatial/Geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "framework/MathUtil.h"
#include "spatial/SphereTree.h"
#include "support/AxisCases.h"

namespace {

void ExpectVector(const TVector& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(GeometryTest, ClosestPointOnSegmentTakesEndsAtAndBeyond) {
  const TVector a(0, 0, 0), b(10, 0, 0);
  TVector out;
  ClosestPointOnSegment(out, a, b, TVector(-1, 3, 0));
  ExpectVector(out, 0, 0, 0);
  ClosestPointOnSegment(out, a, b, TVector(0, 3, 0));  // projection exactly at a
  ExpectVector(out, 0, 0, 0);
  ClosestPointOnSegment(out, a, b, TVector(10, -2, 0));
  ExpectVector(out, 10, 0, 0);
  ClosestPointOnSegment(out, a, b, TVector(4, 2, 5));
  ExpectVector(out, 4, 0, 0);
  ClosestPointOnSegment2D(out, a, b, TVector(12, 1, 7));
  EXPECT_EQ(out.x, 10);
  // Degenerate input must give exactly 0: here the line's two points coincide, and on the next
  // line the direction is the zero vector. A 0/0 would yield NaN, which compares unequal to 0 and
  // fails the check.
  EXPECT_EQ(ProjectPointOnLine(a, a, TVector(1, 1, 1)), 0.0f);
  EXPECT_EQ(ProjectOnDirection(TVector(), TVector(1, 1, 1)), 0.0f);
  // The result is a multiple of the direction vector, not a length: (3*2 + 1*0) / (2*2) = 1.5.
  // With a normalised direction it would be 3.
  EXPECT_FLOAT_EQ(ProjectOnDirection(TVector(2, 0, 0), TVector(3, 1, 0)), 1.5f);
}

// Two unit boxes side by side on one axis: touching on a face they overlap
// (bounds included) but do not intersect (no positive extent); a float step
// apart neither; a step into each other both. Either box may come first.
TEST(GeometryTest, BoxesTouchingOnAFaceOverlapButDoNotIntersect) {
  using testing_support::WithAxis;
  const TBox first(TVector(0, 0, 0), TVector(1, 1, 1));
  struct Case {
    const char* what;
    float start;  // the second box's minimum on the axis
    bool overlap, intersect;
  };
  const Case cases[] = {
      {"touching", 1.0f, true, false},
      {"a step apart", std::nextafter(1.0f, 2.0f), false, false},
      {"a step into it", std::nextafter(1.0f, 0.0f), true, true},
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " on " << testing_support::kAxisNames[axis]);
      // The near face alone decides the outcome. The far face lies at about 2, clear of the first
      // box, so rounding in start + 1 cannot matter.
      const TBox second(WithAxis(first.min, axis, c.start), WithAxis(first.max, axis, c.start + 1.0f));
      TBox out;
      EXPECT_EQ(BoxesOverlap(first, second), c.overlap);
      EXPECT_EQ(BoxesOverlap(second, first), c.overlap);
      EXPECT_EQ(first.Intersect(second, out), c.intersect);
      EXPECT_EQ(second.Intersect(first, out), c.intersect);
    }
  }
}

TEST(GeometryTest, AngleBetween) {
  EXPECT_NEAR(AngleBetween(TVector(1, 0, 0), TVector(-3, 0, 0)), static_cast<float>(M_PI), 1e-6f);
  EXPECT_EQ(AngleBetween(TVector(0, 0, 0), TVector(1, 2, 3)), 0.0f);
  EXPECT_NEAR(AngleBetween(TVector(1, 0, 0), TVector(0, 2, 0)), static_cast<float>(M_PI / 2), 1e-6f);
}

TEST(GeometryTest, WrapToRangeTable) {
  struct Case {
    // Both bounds count as in range, and a value stops at the bound it meets first: 20 comes down
    // by 10 to 10, while -10 goes up by 10 to 0.
    float x, expected;
  } cases[] = {{-3, 7}, {-10, 0}, {13, 3}, {10, 10}, {20, 10}, {5, 5}, {0, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(WrapToRange(c.x, 0, 10), c.expected) << c.x;
  EXPECT_EQ(WrapToRange(7, 3, 3), 3.0f);  // a zero-width range gives its low bound
}

TEST(GeometryTest, PointInTriangleAcceptsEdgesForBothWindings) {
  const TVector a(0, 0, 0), b(4, 0, 0), c(0, 4, 0), n(0, 0, 1);
  // The points are an interior one, the middle of the edge a-b, the middle of the slanted edge and
  // the corner a. Swapping b and c reverses the winding while n stays, so the test may not depend
  // on their agreement.
  for (const TVector& p : {TVector(1, 1, 0), TVector(2, 0, 0), TVector(2, 2, 0), TVector(0, 0, 0)}) {
    EXPECT_TRUE(PointInTriangle(p, a, b, c, n));
    EXPECT_TRUE(PointInTriangle(p, a, c, b, n));
  }
  EXPECT_FALSE(PointInTriangle(TVector(3, 3, 0), a, b, c, n));
  EXPECT_FALSE(PointInTriangle(TVector(3, 3, 0), a, c, b, n));
}

TEST(GeometryTest, IntersectLinePlane) {
  TVector out;
  EXPECT_FALSE(IntersectLinePlane(TVector(0, 0, 5), TVector(0, 0, 1), TVector(0, 0, 0), TVector(1, 0, 0), out));
  // The plane z = 5 is given first, as point and normal, then the line as point and direction. The
  // direction need not be of unit length: (1, 1, 0) + 2.5 * (0, 0, 2) = (1, 1, 5).
  ASSERT_TRUE(IntersectLinePlane(TVector(0, 0, 5), TVector(0, 0, 1), TVector(1, 1, 0), TVector(0, 0, 2), out));
  ExpectVector(out, 1, 1, 5);
}

TEST(GeometryTest, TriangleMappingAndInverseFrame) {
  TMatrix t;
  const TVector a0(0, 0, 0), a1(1, 0, 0), a2(0, 1, 0);
  const TVector b0(5, 5, 1), b1(7, 5, 2), b2(5, 8, 3);
  ComputeTriangleMapping(t, a0, a1, a2, b0, b1, b2);
  for (auto [a, b] : {std::pair{a0, b0}, std::pair{a1, b1}, std::pair{a2, b2}}) {
    // The mapping takes row vectors with a trailing 1, so the third matrix row carries the offset
    // b0. For a1 = (1, 0) the first and third rows add up to b1.
    const TVector row(a.x, a.y, 1);
    ExpectVector(TVector(row.Dot(t.GetColumn(0)), row.Dot(t.GetColumn(1)), row.Dot(t.GetColumn(2))), b.x, b.y,
                 b.z);
  }
  TMatrix inverse;
  const TVector p0(1, 1, 1), p1(3, 1, 1), p2(1, 4, 1);
  ComputeTriangleInverseFrame(inverse, p0, p1, p2);
  // (p1 - p0) times the inverse is the first unit row.
  const TVector e1 = p1 - p0;
  ExpectVector(TVector(e1.Dot(inverse.GetColumn(0)), e1.Dot(inverse.GetColumn(1)), e1.Dot(inverse.GetColumn(2))),
               1, 0, 0);
  EXPECT_FLOAT_EQ(Determinant2x2(1, 2, 3, 4), -2.0f);
}

TEST(GeometryTest, SegmentSphereEntry) {
  EXPECT_FLOAT_EQ(SegmentSphereEntry(TVector(0, 0, 0), TVector(10, 0, 0), TVector(5, 0, 0), 1), 0.4f);
  EXPECT_EQ(SegmentSphereEntry(TVector(0, 0, 0), TVector(10, 0, 0), TVector(5, 3, 0), 1), FLT_MAX);
  EXPECT_EQ(SegmentSphereEntry(TVector(1, 0, 0), TVector(1, 0, 0), TVector(0, 0, 0), 2), 0.0f);
  EXPECT_EQ(SegmentSphereEntry(TVector(5, 0, 0), TVector(5, 0, 0), TVector(0, 0, 0), 2), FLT_MAX);
  EXPECT_EQ(SegmentSphereEntry(TVector(5, 0, 0), TVector(10, 0, 0), TVector(5, 0, 0), 2), 0.0f);  // starts inside
}

TEST(SphereTreeTest, FitCopyAndBox) {
  SphereTreeNode root;
  root.AllocateChildren(2);
  root.GetChild(0)->SetSphere(0, 0, 0, 1);
  root.GetChild(1)->SetSphere(2, 0, 0, 1);
  root.FitToChildren();
  ExpectVector(root.Centre, 1, 0, 0);
  // The fitted sphere encloses the box around the leaves, not the leaves tightly. That box has
  // half extents 2, 1 and 1, so the radius is sqrt(4 + 1 + 1), where 2 would be enough for the
  // spheres.
  EXPECT_FLOAT_EQ(root.Radius, std::sqrt(6.0f));
  root.Radius = 100;  // an inner node's box ignores its own sphere
  TBox box = root.GetBoundingBox();
  ExpectVector(box.min, -1, -1, -1);
  ExpectVector(box.max, 3, 1, 1);

  COrientation frame;
  frame.SetIdentity();
  frame.position.Set(10, 0, 0);
  std::unique_ptr<SphereTreeNode> copy(SphereTreeNode::CopyTransformed(root, &frame, nullptr));
  ASSERT_EQ(copy->ChildCount, 2u);
  ExpectVector(copy->GetChild(1)->Centre, 12, 0, 0);
  EXPECT_EQ(copy->GetChild(1)->ChildCount, 0u);
  copy->FreeChildren();
  EXPECT_EQ(copy->ChildCount, 0u);
}

}  // namespace
