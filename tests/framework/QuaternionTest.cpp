/*
 * Checks quaternion conversion, multiplication and interpolation within small tolerances. Inputs
 * come from an axis and an angle, and results are compared as matrices or component by component.
 * A quaternion and its negation describe the same rotation, so the matrix round trip accepts
 * either sign, while the interpolation tests fix the sign they expect.
 */
#include "framework/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"

using math_expect::ExpectMatrixNear;

namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

void ExpectQuaternionNear(const TQuaternion& actual, float x, float y, float z, float w) {
  EXPECT_NEAR(actual.x, x, 1e-5f);
  EXPECT_NEAR(actual.y, y, 1e-5f);
  EXPECT_NEAR(actual.z, z, 1e-5f);
  EXPECT_NEAR(actual.w, w, 1e-5f);
}

// Normalizes the axis first, so callers may pass any nonzero direction such as (1, 2, 3).
TQuaternion AxisAngle(float x, float y, float z, float angle) {
  TVector axis(x, y, z);
  axis.Normalize();
  TQuaternion q;
  q.FromAxisAngle(axis, angle);
  return q;
}

}  // namespace

TEST(QuaternionTest, FromMatrixOfIdentityAndHalfTurn) {
  TQuaternion q;
  q.FromMatrix(TMatrix());
  ExpectQuaternionNear(q, 0.0f, 0.0f, 0.0f, 1.0f);

  TMatrix halfTurnZ;
  // The trace is -1 - 1 + 1 = -1, which makes w zero, so the axis has to be recovered from the
  // diagonal.
  halfTurnZ.SetValues(-1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  q.FromMatrix(halfTurnZ);
  ExpectQuaternionNear(q, 0.0f, 0.0f, 1.0f, 0.0f);
}

// Covers the positive-trace branch and each largest-diagonal branch.
TEST(QuaternionTest, MatrixRoundTripOnEveryBranch) {
  // At 0.7 radians the trace is 1 + 2cos(0.7), about 2.5. At 3.0 it is about -0.98, and the
  // dominant axis component decides which diagonal entry is largest.
  const TQuaternion cases[] = {AxisAngle(1, 2, 3, 0.7f),  AxisAngle(1, 0.1f, 0.2f, 3.0f),
                               AxisAngle(0.1f, 1, 0.2f, 3.0f), AxisAngle(0.1f, 0.2f, 1, 3.0f),
                               AxisAngle(1, 0, 0, kPi),    AxisAngle(0, 1, 0, kPi)};
  for (const TQuaternion& original : cases) {
    TMatrix m;
    original.ToMatrix(m);
    TQuaternion back;
    back.FromMatrix(m);
    TMatrix again;
    back.ToMatrix(again);
    ExpectMatrixNear(again, m);
    // FromMatrix may return the negated quaternion, whose dot product with the original is -1,
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(back.Dot(original)), 1.0f, 1e-5f);
  }
}

TEST(QuaternionTest, ProductMatrixAppliesTheRightFactorFirst) {
  const TQuaternion a = AxisAngle(0, 0, 1, 0.9f);
  const TQuaternion b = AxisAngle(1, 0, 0, -0.4f);
  TQuaternion ab;
  TQuaternion::Multiply(a, b, ab);
  TMatrix ma;
  TMatrix mb;
  TMatrix mab;
  a.ToMatrix(ma);
  b.ToMatrix(mb);
  ab.ToMatrix(mab);
  TMatrix bThenA;
  mb.Multiply(ma, bThenA);
  ExpectMatrixNear(mab, bThenA);

  TQuaternion inPlace = a;
  // The output is also the left operand, so Multiply must not overwrite components it still has to
  // read.
  TQuaternion::Multiply(inPlace, b, inPlace);
  ExpectQuaternionNear(inPlace, ab.x, ab.y, ab.z, ab.w);
}

TEST(QuaternionTest, SlerpTakesTheShorterWay) {
  const TQuaternion q = AxisAngle(0.3f, -0.5f, 0.8f, 1.1f);
  // The dot product with q is -1, so the shorter way has zero length and even t = 1 must give q,
  // not its negation.
  const TQuaternion negated{-q.x, -q.y, -q.z, -q.w};
  for (float t : {0.0f, 0.3f, 1.0f}) {
    TQuaternion out;
    TQuaternion::Slerp(q, negated, t, out);
    ExpectQuaternionNear(out, q.x, q.y, q.z, q.w);
  }
}

TEST(QuaternionTest, SlerpFollowsTheArc) {
  const TQuaternion identity;
  const TQuaternion quarter = AxisAngle(0, 0, 1, kPi / 2.0f);
  TQuaternion out;
  TQuaternion::Slerp(identity, quarter, 0.5f, out);
  const TQuaternion eighth = AxisAngle(0, 0, 1, kPi / 4.0f);
  ExpectQuaternionNear(out, eighth.x, eighth.y, eighth.z, eighth.w);
  TQuaternion::Slerp(identity, quarter, 0.0f, out);
  ExpectQuaternionNear(out, 0.0f, 0.0f, 0.0f, 1.0f);
  TQuaternion::Slerp(identity, quarter, 1.0f, out);
  ExpectQuaternionNear(out, quarter.x, quarter.y, quarter.z, quarter.w);
  // The shorter way from the identity to the far side of a 300-degree turn.
  TQuaternion::Slerp(identity, AxisAngle(0, 0, 1, 5.0f * kPi / 3.0f), 0.5f, out);
  // 300 degrees one way is 60 degrees the other way, and half of that is -30 degrees, or -pi/6.
  const TQuaternion back = AxisAngle(0, 0, 1, -kPi / 6.0f);
  ExpectQuaternionNear(out, back.x, back.y, back.z, back.w);
}

TEST(QuaternionTest, SlerpOfNearlyEqualQuaternionsStaysUnit) {
  const TQuaternion a = AxisAngle(0, 1, 0, 0.5f);
  // The angles differ by only 0.0001 radians, where dividing by the sine of the arc becomes
  // ill-conditioned.
  const TQuaternion b = AxisAngle(0, 1, 0, 0.5001f);
  TQuaternion out;
  TQuaternion::Slerp(a, b, 0.5f, out);
  EXPECT_NEAR(out.Dot(out), 1.0f, 1e-6f);
  EXPECT_NEAR(out.Dot(a), 1.0f, 1e-6f);
}
