/*
 * Checks TBox against corners worked out by hand: building a box from points, merging,
 * intersecting, wrapping, measuring and transforming. Many methods change the box in place or
 * write to an out parameter, so a test often carries one box through several calls and later
 * expectations depend on the steps before them. Boxes are compared by ExpectBoxNear, which checks
 * the min and max corners separately.
 */
#include "framework/Box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"
#include "framework/Orientation.h"

using math_expect::ExpectVectorNear;

namespace {

const TBox kUnit(TVector(0.0f, 0.0f, 0.0f), TVector(1.0f, 1.0f, 1.0f));

void ExpectBoxNear(const TBox& actual, const TBox& expected) {
  ExpectVectorNear(actual.min, expected.min);
  ExpectVectorNear(actual.max, expected.max);
}

}  // namespace

TEST(BoxTest, CornersFollowTheirBits) {
  // The three half extents differ, so a swapped axis would show. Bit 0 of the index picks max x,
  // bit 1 max y and bit 2 max z: 5 is binary 101, which gives max x, min y, max z, or (1, -2, 3).
  const TBox box(TVector(-1.0f, -2.0f, -3.0f), TVector(1.0f, 2.0f, 3.0f));
  ExpectVectorNear(box.GetCorner(0), box.min);
  ExpectVectorNear(box.GetCorner(7), box.max);
  ExpectVectorNear(box.GetCorner(5), TVector(1.0f, -2.0f, 3.0f));
  ExpectVectorNear(box.GetCorner(2), TVector(-1.0f, 2.0f, -3.0f));
}

TEST(BoxTest, ConstructionFromPointsAndCentre) {
  TBox box;
  // Neither point is the lower one on every axis, so the corners have to be sorted per axis. The
  // equal z values give a box of no thickness, which is allowed.
  box.FromPoints(TVector(3.0f, -1.0f, 2.0f), TVector(-2.0f, 4.0f, 2.0f));
  ExpectBoxNear(box, TBox(TVector(-2.0f, -1.0f, 2.0f), TVector(3.0f, 4.0f, 2.0f)));
  box.FromCenterRadius(TVector(1.0f, 2.0f, 3.0f), 0.5f);
  ExpectBoxNear(box, TBox(TVector(0.5f, 1.5f, 2.5f), TVector(1.5f, 2.5f, 3.5f)));
  box.FromTriangle(TVector(0.0f, 5.0f, 1.0f), TVector(2.0f, -1.0f, 1.0f), TVector(-3.0f, 0.0f, 4.0f));
  ExpectBoxNear(box, TBox(TVector(-3.0f, -1.0f, 1.0f), TVector(2.0f, 5.0f, 4.0f)));
  ExpectVectorNear(box.GetSize(), TVector(5.0f, 6.0f, 3.0f));
  EXPECT_FLOAT_EQ(box.Volume(), 90.0f);
  box.Zero();
  ExpectBoxNear(box, TBox());
}

TEST(BoxTest, AddPointTurnsAnInvertedBoxIntoThePoint) {
  // With min far above max, the first point is both below min and above max on each axis, so it
  // replaces both corners. This is the starting state for growing a box around a set of points.
  TBox box(TVector(1e30f, 1e30f, 1e30f), TVector(-1e30f, -1e30f, -1e30f));
  box.AddPoint(TVector(2.0f, -3.0f, 4.0f));
  ExpectBoxNear(box, TBox(TVector(2.0f, -3.0f, 4.0f), TVector(2.0f, -3.0f, 4.0f)));
  box.AddPoint(TVector(-1.0f, 0.0f, 5.0f));
  ExpectBoxNear(box, TBox(TVector(-1.0f, -3.0f, 4.0f), TVector(2.0f, 0.0f, 5.0f)));
}

TEST(BoxTest, MergeUnionAndVolumeIncrease) {
  TBox box = kUnit;
  const TBox other(TVector(2.0f, 0.0f, 0.0f), TVector(3.0f, 1.0f, 1.0f));
  // The union spans x from 0 to 3 and has volume 3; less the box's own volume of 1 that leaves 2.
  // The gap between x = 1 and x = 2 counts as well. The call leaves the box as it was, which the
  // Merge below relies on.
  EXPECT_FLOAT_EQ(box.UnionVolumeIncrease(other), 2.0f);
  box.Merge(other);
  ExpectBoxNear(box, TBox(TVector(0.0f, 0.0f, 0.0f), TVector(3.0f, 1.0f, 1.0f)));

  // The destination may be one of the operands.
  TBox a(TVector(-1.0f, 0.0f, 0.0f), TVector(0.0f, 2.0f, 1.0f));
  a.Union(a, kUnit);
  ExpectBoxNear(a, TBox(TVector(-1.0f, 0.0f, 0.0f), TVector(1.0f, 2.0f, 1.0f)));
}

TEST(BoxTest, TouchingBoxesDoNotIntersectButOverlapIsWritten) {
  const TBox touching(TVector(1.0f, 0.0f, 0.0f), TVector(2.0f, 1.0f, 1.0f));
  TBox out;
  // Sharing the face x = 1 is no intersection, yet out still receives the flat overlap, so a
  // caller must go by the return value.
  EXPECT_FALSE(kUnit.Intersect(touching, out));
  ExpectBoxNear(out, TBox(TVector(1.0f, 0.0f, 0.0f), TVector(1.0f, 1.0f, 1.0f)));

  const TBox overlapping(TVector(0.5f, -1.0f, 0.25f), TVector(2.0f, 0.5f, 0.75f));
  EXPECT_TRUE(kUnit.Intersect(overlapping, out));
  ExpectBoxNear(out, TBox(TVector(0.5f, 0.0f, 0.25f), TVector(1.0f, 0.5f, 0.75f)));

  const TBox apartOnZ(TVector(0.0f, 0.0f, 3.0f), TVector(1.0f, 1.0f, 4.0f));
  EXPECT_FALSE(kUnit.Intersect(apartOnZ, out));
}

TEST(BoxTest, WrapPointIsPeriodicPerAxis) {
  const TBox box(TVector(0.0f, 0.0f, 0.0f), TVector(10.0f, 10.0f, 10.0f));
  TVector out;
  // With a period of 10, -3 becomes 7 and 13 becomes 3. 20 lands on the boundary and comes out as
  // the max face, 10, not as 0.
  box.WrapPoint(TVector(-3.0f, 13.0f, 20.0f), out);
  ExpectVectorNear(out, TVector(7.0f, 3.0f, 10.0f));

  // The z extent is zero, so there is no period to wrap by; the result takes the box's only z
  // value, 5.
  const TBox flat(TVector(0.0f, 0.0f, 5.0f), TVector(10.0f, 10.0f, 5.0f));
  flat.WrapPoint(TVector(4.0f, 4.0f, 9.0f), out);
  ExpectVectorNear(out, TVector(4.0f, 4.0f, 5.0f));
}

TEST(BoxTest, DistanceToNearestFace) {
  const TBox box(TVector(0.0f, 0.0f, 0.0f), TVector(10.0f, 10.0f, 10.0f));
  EXPECT_FLOAT_EQ(box.DistanceToNearestFace(TVector(5.0f, 5.0f, 5.0f)), 5.0f);
  EXPECT_FLOAT_EQ(box.DistanceToNearestFace(TVector(5.0f, 9.0f, 2.0f)), 1.0f);
  // A point outside still gets a positive distance: z = -3 lies 3 from the face at z = 0.
  EXPECT_FLOAT_EQ(box.DistanceToNearestFace(TVector(5.0f, 5.0f, -3.0f)), 3.0f);
}

TEST(BoxTest, TranslateExpandAndScaleAboutCentre) {
  TBox box(TVector(0.0f, 2.0f, 4.0f), TVector(2.0f, 6.0f, 10.0f));
  const TBox original = box;
  box.ScaleAboutCenter(TVector(1.0f, 1.0f, 1.0f));
  ExpectBoxNear(box, original);
  // The centre (1, 4, 7) stays put while the half extents (1, 2, 3) double to (2, 4, 6).
  box.ScaleAboutCenter(TVector(2.0f, 2.0f, 2.0f));
  ExpectBoxNear(box, TBox(TVector(-1.0f, 0.0f, 1.0f), TVector(3.0f, 8.0f, 13.0f)));

  box = original;
  // The amount is added on both sides, so x grows by 2 in all, from 0..2 to -1..3.
  box.Expand(TVector(1.0f, 0.0f, 0.5f));
  ExpectBoxNear(box, TBox(TVector(-1.0f, 2.0f, 3.5f), TVector(3.0f, 6.0f, 10.5f)));
  box.Translate(TVector(1.0f, -2.0f, 0.0f));
  ExpectBoxNear(box, TBox(TVector(0.0f, 0.0f, 3.5f), TVector(4.0f, 4.0f, 10.5f)));
}

TEST(BoxTest, TransformedEnclosesTheMovedCorners) {
  COrientation frame;
  frame.matrix.RotateZ(static_cast<float>(std::numbers::pi / 2.0));  // first axis now -y
  frame.position.Set(10.0f, 0.0f, 0.0f);
  const TBox box(TVector(0.0f, 0.0f, 0.0f), TVector(2.0f, 1.0f, 3.0f));
  TBox out;
  // The x extent 0..2 turns into y from 0 to -2 and the y extent 0..1 into x from 0 to 1; the
  // position then adds 10 to x.
  box.Transformed(frame, out);
  ExpectBoxNear(out, TBox(TVector(10.0f, -2.0f, 0.0f), TVector(11.0f, 0.0f, 3.0f)));
}
