/*
 * Checks COrientation, a position with a 3x3 matrix whose rows are the frame's axes: forward, side
 * and up. The first tests compare point and vector transforms, composition and the 4x4 forms with
 * one another, mostly on the frame from SampleFrame. The later ones aim a frame with LookAt and
 * TurnTowards, repair it with Orthonormalize and blend two with Interpolate. Where the result can
 * be worked out by hand, ExpectRows compares the three axes, and ExpectOrthonormal covers results
 * whose exact axes are not spelled out.
 */
#include "framework/Orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "MathExpect.h"
#include "platform/DebugSink.h"

using math_expect::ExpectMatrix4Near;
using math_expect::ExpectMatrixNear;
using math_expect::ExpectVector4Near;
using math_expect::ExpectVectorNear;

namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

// A tilted, turned frame away from the origin.
COrientation SampleFrame() {
  // Turning about all three axes leaves no row along a world axis, so a swapped sign or a
  // transposed matrix shows up in the comparisons.
  COrientation frame;
  frame.matrix.RotateZ(0.7f);
  frame.matrix.RotateY(-0.3f);
  frame.matrix.RotateX(1.1f);
  frame.position.Set(3.0f, -2.0f, 5.0f);
  return frame;
}

void ExpectRows(const COrientation& frame, const TVector& r0, const TVector& r1, const TVector& r2) {
  ExpectVectorNear(frame.GetAxis(0), r0);
  ExpectVectorNear(frame.GetAxis(1), r1);
  ExpectVectorNear(frame.GetAxis(2), r2);
}

// With the axes as columns the second matrix is the transpose, and the product is the identity
// only if the rows have length 1 and are perpendicular. A reflection passes that check too, hence
// the separate test for mirroring.
void ExpectOrthonormal(const COrientation& frame) {
  TMatrix product;
  TMatrix transposed;
  for (int i = 0; i < 3; ++i) transposed.SetColumn(i, frame.GetAxis(i));
  frame.matrix.Multiply(transposed, product);
  ExpectMatrixNear(product, TMatrix(), 1e-5f);
  EXPECT_FALSE(frame.matrix.IsMirrored());
}

}  // namespace

// Points take the position into account and vectors don't: the origin maps to the position, while
// the unit vector along y maps to the second axis alone.
TEST(OrientationTest, TransformRoundTrips) {
  const COrientation frame = SampleFrame();
  const TVector p(1.5f, -4.0f, 2.25f);
  ExpectVectorNear(frame.InverseTransformPoint(frame.TransformPoint(p)), p);
  ExpectVectorNear(frame.InverseTransformVector(frame.TransformVector(p)), p);
  ExpectVectorNear(frame.TransformPoint(TVector(0.0f, 0.0f, 0.0f)), frame.position);
  ExpectVectorNear(frame.TransformVector(TVector(0.0f, 1.0f, 0.0f)), frame.GetAxis(1));
}

TEST(OrientationTest, ComposeAppliesTheOtherFrameFirst) {
  const COrientation a = SampleFrame();
  COrientation b;
  b.matrix.RotateY(0.4f);
  b.position.Set(-1.0f, 0.5f, 2.0f);
  COrientation ab;
  ComposeOrientations(a, b, ab);
  const TVector p(0.3f, 2.0f, -1.0f);
  ExpectVectorNear(ab.TransformPoint(p), a.TransformPoint(b.TransformPoint(p)));

  TMatrix4 product;
  // The 4x4 matrices multiply in the order in which they are applied, so b stands on the left
  // although ComposeOrientations takes a first.
  b.GetMatrix4().Multiply(a.GetMatrix4(), product);
  ExpectMatrix4Near(ab.GetMatrix4(), product);

  COrientation product2;
  product2.SetProduct(a, b);
  ExpectMatrix4Near(product2.GetMatrix4(), ab.GetMatrix4());

  COrientation local;
  // ToLocal undoes the composition: taking a out of ab leaves b.
  a.ToLocal(ab, local);
  ExpectMatrix4Near(local.GetMatrix4(), b.GetMatrix4());
}

TEST(OrientationTest, Matrix4Forms) {
  const COrientation frame = SampleFrame();
  TMatrix4 product;
  frame.GetMatrix4().Multiply(frame.GetInverseMatrix4(), product);
  ExpectMatrix4Near(product, TMatrix4());

  COrientation back;
  back.FromMatrix4(frame.GetMatrix4());
  // The tolerance is 0 because the round trip only copies elements and may not round them.
  ExpectMatrixNear(back.matrix, frame.matrix, 0.0f);
  ExpectVectorNear(back.position, frame.position, 0.0f);

  // View space: x right (against the second axis), y up, z forward.
  const TMatrix4 view = frame.GetViewMatrix4();
  TVector4 out;
  // The local point has 2 forward, 3 to the side and 4 up. View x runs against the side axis, so
  // the result is x = -3, y = 4 and depth 2.
  TransformPoint4(frame.TransformPoint(TVector(2.0f, 3.0f, 4.0f)), view, out);
  ExpectVector4Near(out, TVector4{-3.0f, 4.0f, 2.0f, 1.0f});
}

// IsIdentity compares exactly, without a tolerance: 1e-30 in the position or 0.9999999 on the
// diagonal is enough to fail it. IsValid rejects a NaN but lets an infinity through.
TEST(OrientationTest, IdentityValidityAndCopies) {
  COrientation frame;
  EXPECT_TRUE(frame.IsIdentity());
  frame.position.z = 1e-30f;
  EXPECT_FALSE(frame.IsIdentity());
  frame.SetIdentity();
  frame.matrix.m[4] = 0.9999999f;
  EXPECT_FALSE(frame.IsIdentity());

  frame.matrix.m[2] = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(frame.IsValid());
  frame.position.y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(frame.IsValid());

  COrientation copy;
  EXPECT_EQ(&copy.CopyFrom(SampleFrame()), &copy);
  COrientation set;
  set.Set(copy);
  ExpectMatrix4Near(set.GetMatrix4(), SampleFrame().GetMatrix4(), 0.0f);
}

// Each factor multiplies one row. The position is scaled per component, and only when the last
// argument asks for it.
TEST(OrientationTest, ScaleRowsAndOptionallyPosition) {
  COrientation frame;
  frame.position.Set(1.0f, 1.0f, 1.0f);
  frame.Scale(2.0f, 3.0f, 4.0f, false);
  ExpectRows(frame, TVector(2, 0, 0), TVector(0, 3, 0), TVector(0, 0, 4));
  ExpectVectorNear(frame.position, TVector(1.0f, 1.0f, 1.0f));
  frame.Scale(1.0f, 1.0f, 1.0f, true);
  frame.Scale(2.0f, 3.0f, 4.0f, true);
  ExpectVectorNear(frame.position, TVector(2.0f, 3.0f, 4.0f));
}

TEST(OrientationTest, LookAtAlongX) {
  COrientation frame;
  // The earlier turn must leave no trace, since LookAt builds all three axes from the target and
  // the up vector.
  frame.matrix.RotateZ(1.0f);
  TVector up(0.0f, 0.0f, 1.0f);
  frame.LookAt(TVector(10.0f, 0.0f, 0.0f), up);
  ExpectRows(frame, TVector(1, 0, 0), TVector(0, 1, 0), TVector(0, 0, 1));
  ExpectVectorNear(frame.position, TVector(0.0f, 0.0f, 0.0f), 0.0f);
}

TEST(OrientationTest, LookAtFromAwayFromTheOrigin) {
  COrientation frame;
  frame.position.Set(5.0f, 5.0f, 0.0f);
  TVector up(0.0f, 0.0f, 1.0f);
  frame.LookAt(TVector(5.0f, 10.0f, 0.0f), up);
  // Target minus position is (0, 5, 0), so forward is (0, 1, 0). The side axis is up x forward,
  // (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
  ExpectRows(frame, TVector(0, 1, 0), TVector(-1, 0, 0), TVector(0, 0, 1));
  ExpectVectorNear(frame.position, TVector(5.0f, 5.0f, 0.0f), 0.0f);

  const COrientation before = frame;
  // A target at the frame's own position gives no direction, so the axes stay as they are.
  frame.LookAt(frame.position, up);
  ExpectMatrixNear(frame.matrix, before.matrix, 0.0f);
}

TEST(OrientationTest, LookAtAlongTheUpVectorNudgesIt) {
  COrientation frame;
  TVector up(0.0f, 0.0f, 1.0f);
  frame.LookAt(TVector(0.0f, 0.0f, 5.0f), up);
  // Up parallel to the view direction would make their cross product zero. LookAt therefore
  // changes the caller's vector, which is why up is not a constant. (0, 0.001, 1) x (0, 0, 1) =
  // (0.001, 0, 0), which normalizes to the side axis (1, 0, 0).
  ExpectVectorNear(up, TVector(0.0f, 0.001f, 1.0f), 0.0f);
  ExpectRows(frame, TVector(0, 0, 1), TVector(1, 0, 0), TVector(0, 1, 0));

  // Looking straight down is as degenerate and gets the same nudge.
  COrientation down;
  TVector up2(0.0f, 0.0f, 1.0f);
  down.LookAt(TVector(0.0f, 0.0f, -5.0f), up2);
  ExpectVectorNear(up2, TVector(0.0f, 0.001f, 1.0f), 0.0f);
  ExpectRows(down, TVector(0, 0, -1), TVector(-1, 0, 0), TVector(0, 1, 0));
  ExpectOrthonormal(down);

  COrientation sideways;
  TVector up3(2.0f, 0.0f, 0.0f);
  sideways.LookAt(TVector(4.0f, 0.0f, 0.0f), up3);
  ExpectVectorNear(up3, TVector(2.001f, 0.0f, 0.0f), 0.0f);
}

TEST(OrientationTest, TurnTowardsSnapKeepsTheSideAxisHorizontal) {
  COrientation frame = SampleFrame();
  frame.position.Set(0.0f, 0.0f, 0.0f);
  frame.TurnTowards(TVector(0.0f, 10.0f, 10.0f), true);
  const float h = std::sqrt(0.5f);
  // Snapping ignores the starting rotation. The direction (0, 10, 10) normalizes to (0, h, h), the
  // side axis comes from world up x forward and so has no z part, and the third axis, forward x
  // side, is (0, -h, h).
  ExpectRows(frame, TVector(0, h, h), TVector(-1, 0, 0), TVector(0, -h, h));

  const COrientation before = frame;
  frame.TurnTowards(frame.position, true);
  ExpectMatrixNear(frame.matrix, before.matrix, 0.0f);
}

// Without snapping the frame's current axes are all turned by the rotation that brings forward
// onto the target. Here that is a quarter turn about z, which leaves the third axis in place.
TEST(OrientationTest, TurnTowardsRotatesTheWholeFrame) {
  COrientation frame;
  frame.position.Set(1.0f, 1.0f, 1.0f);
  frame.TurnTowards(TVector(1.0f, 11.0f, 1.0f), false);
  ExpectRows(frame, TVector(0, 1, 0), TVector(-1, 0, 0), TVector(0, 0, 1));

  frame = SampleFrame();
  const TVector target(-7.0f, 4.0f, 1.0f);
  frame.TurnTowards(target, false);
  TVector expected = target - frame.position;
  expected.Normalize();
  ExpectVectorNear(frame.GetAxis(0), expected);
  ExpectOrthonormal(frame);

  // Already facing the target: nothing changes.
  const COrientation before = frame;
  frame.TurnTowards(target, false);
  ExpectMatrixNear(frame.matrix, before.matrix, 1e-6f);
}

// Opposite directions also have a zero cross product, so they define no turning axis. The expected
// result is a half turn about z. Flipping only the forward axis would give a mirrored frame.
TEST(OrientationTest, TurnTowardsAPointStraightBehindStaysAProperFrame) {
  COrientation frame;
  frame.TurnTowards(TVector(-5.0f, 0.0f, 0.0f), false);
  ExpectRows(frame, TVector(-1, 0, 0), TVector(0, -1, 0), TVector(0, 0, 1));
  ExpectOrthonormal(frame);

  frame.SetIdentity();
  frame.TurnTowards(TVector(0.0f, 0.0f, 0.0f), false);
  EXPECT_TRUE(frame.IsIdentity());
}

TEST(OrientationTest, OrthonormalizeRepairsDrift) {
  COrientation frame = SampleFrame();
  frame.matrix.m[0] += 0.05f;
  frame.matrix.m[4] -= 0.03f;
  frame.matrix.m[7] += 0.02f;
  const TVector forward = frame.GetAxis(0);
  frame.Orthonormalize();
  ExpectOrthonormal(frame);
  // Forward keeps its drifted direction and only gets its length back. The other axes have to
  // adapt to it.
  TVector expectedForward = forward;
  expectedForward.Normalize();
  ExpectVectorNear(frame.GetAxis(0), expectedForward);
}

TEST(OrientationTest, OrthonormalizeOfAZeroMatrixResetsAxesOnly) {
  // Must exist before Orthonormalize runs in order to catch its debug text.
  platform::DebugCapture capture;
  COrientation frame;
  for (float& element : frame.matrix.m) element = 0.0f;
  frame.position.Set(4.0f, 5.0f, 6.0f);
  frame.Orthonormalize();
  EXPECT_EQ(capture.Text(), "COrientation: Error in Orthonormalization! - resetting to identity!\n");
  ExpectMatrixNear(frame.matrix, TMatrix(), 0.0f);
  ExpectVectorNear(frame.position, TVector(4.0f, 5.0f, 6.0f), 0.0f);
}

// The rotation halfway to a quarter turn is an eighth of a turn with axes of full length.
// Averaging the matrices would give a first row of (0.5, 0.5, 0), only 0.707 long.
TEST(OrientationTest, InterpolateBlendsPositionAndRotation) {
  COrientation a;
  a.position.Set(0.0f, 0.0f, 0.0f);
  COrientation b;
  b.matrix.RotateZ(kPi / 2.0f);
  b.position.Set(10.0f, -4.0f, 2.0f);
  COrientation mid;
  mid.Interpolate(a, b, 0.5f);
  ExpectVectorNear(mid.position, TVector(5.0f, -2.0f, 1.0f));
  COrientation expected;
  expected.matrix.RotateZ(kPi / 4.0f);
  ExpectMatrixNear(mid.matrix, expected.matrix);

  mid.Interpolate(a, b, 1.0f);
  ExpectMatrixNear(mid.matrix, b.matrix);
}
