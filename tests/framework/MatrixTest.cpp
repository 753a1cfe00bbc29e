/*
 * Checks the 3x3 and 4x4 matrix types against results worked out by hand, by a second route or by
 * an algebraic identity. Vectors are rows multiplied from the left, so in a product the left
 * matrix acts first and a translation sits in the last row. The small builders below supply known
 * matrices for both groups of tests. Several tests also rely on a newly constructed matrix being
 * the identity.
 */
#include "framework/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"
#include "framework/Matrix4.h"
#include "framework/Quaternion.h"
#include "platform/DebugSink.h"

using math_expect::ExpectMatrix4Near;
using math_expect::ExpectMatrixNear;
using math_expect::ExpectVector4Near;
using math_expect::ExpectVectorNear;

namespace {

constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2.0);

// Written out by hand so that the product tests have a reference outside the code they check.
// Element m[3 * row + column] is used, so p.x weighs the first three values.
TVector RowTimes(const TVector& p, const TMatrix& m) {
  return TVector(p.x * m.m[0] + p.y * m.m[3] + p.z * m.m[6], p.x * m.m[1] + p.y * m.m[4] + p.z * m.m[7],
                 p.x * m.m[2] + p.y * m.m[5] + p.z * m.m[8]);
}

TMatrix Diagonal(float a, float b, float c) {
  TMatrix m;
  m.SetValues(a, 0.0f, 0.0f, 0.0f, b, 0.0f, 0.0f, 0.0f, c);
  return m;
}

// Only the last row is set; the rest relies on the default identity.
TMatrix4 Translation4(float x, float y, float z) {
  TMatrix4 m;
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

// The last column is 3, -2, 1, 1 instead of 0, 0, 0, 1, so code that assumes an affine matrix
// gives wrong results here.
const float kSample4[16] = {2.0f, -1.0f, 0.5f, 3.0f,  0.0f, 4.0f, 1.0f, -2.0f,
                            1.5f, 0.0f,  3.0f, 1.0f, -1.0f, 2.0f, 0.0f, 1.0f};

}  // namespace

TEST(MatrixTest, ProductAppliesTheLeftMatrixFirst) {
  const TMatrix stretchX = Diagonal(2.0f, 1.0f, 1.0f);
  TMatrix quarterTurn;  // takes x to y for row vectors
  TMatrix::FromAxisAngle(TVector(0.0f, 0.0f, 1.0f), kHalfPi, quarterTurn);
  ExpectVectorNear(RowTimes(TVector(1.0f, 0.0f, 0.0f), quarterTurn), TVector(0.0f, 1.0f, 0.0f));

  // Stretching first takes (1, 0, 0) to (2, 0, 0) and then to (0, 2, 0). In the other order the
  // vector already lies on y when x is stretched, so it stays (0, 1, 0).
  TMatrix stretchThenTurn;
  stretchX.Multiply(quarterTurn, stretchThenTurn);
  ExpectVectorNear(RowTimes(TVector(1.0f, 0.0f, 0.0f), stretchThenTurn), TVector(0.0f, 2.0f, 0.0f));
  TMatrix turnThenStretch;
  quarterTurn.Multiply(stretchX, turnThenStretch);
  ExpectVectorNear(RowTimes(TVector(1.0f, 0.0f, 0.0f), turnThenStretch), TVector(0.0f, 1.0f, 0.0f));

  // The output may alias an input.
  TMatrix aliased = stretchX;
  // An implementation that wrote straight into the output would read elements it had already
  // replaced.
  aliased.Multiply(quarterTurn, aliased);
  ExpectMatrixNear(aliased, stretchThenTurn);
}

TEST(MatrixTest, ElementWiseOperations) {
  TMatrix a;
  a.SetValues(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const TMatrix identity;
  TMatrix out;
  a.Add(identity, out);
  ExpectMatrixNear(out, [] { TMatrix m; m.SetValues(2, 2, 3, 4, 6, 6, 7, 8, 10); return m; }());
  a.Subtract(identity, out);
  ExpectMatrixNear(out, [] { TMatrix m; m.SetValues(0, 2, 3, 4, 4, 6, 7, 8, 8); return m; }());
  a.Scale(0.5f, out);
  ExpectMatrixNear(out, [] { TMatrix m; m.SetValues(0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f); return m; }());
  a.SetRow2(TVector(-1.0f, -2.0f, -3.0f));
  ExpectVectorNear(a.GetRow(2), TVector(-1.0f, -2.0f, -3.0f));
  a.SetColumn(1, TVector(10.0f, 11.0f, 12.0f));
  ExpectVectorNear(a.GetColumn(1), TVector(10.0f, 11.0f, 12.0f));
  // Reads the raw element: a setter and a getter that both mistook rows for columns would still
  // agree with each other.
  EXPECT_FLOAT_EQ(a.m[4], 11.0f);
}

// These turns mix whole rows and leave the row of their own axis alone. The sense is opposite to
// FromAxisAngle: a quarter RotateZ gives row 0 = -r1 and row 1 = r0, while multiplying by the z
// quarter turn from the left gives r1 and -r0.
TEST(MatrixTest, FrameRotationsTurnTwoRows) {
  TMatrix base;
  base.SetValues(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const float angle = 0.3f;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Both new rows are built from the old ones, so a turn done in place must not reuse a row it has
  // just changed.
  const TVector r0 = base.GetRow(0);
  const TVector r1 = base.GetRow(1);
  const TVector r2 = base.GetRow(2);

  TMatrix m = base;
  m.RotateZ(angle);
  ExpectVectorNear(m.GetRow(0), r0 * c - r1 * s);
  ExpectVectorNear(m.GetRow(1), r0 * s + r1 * c);
  ExpectVectorNear(m.GetRow(2), r2);

  m = base;
  m.RotateY(angle);
  ExpectVectorNear(m.GetRow(0), r0 * c + r2 * s);
  ExpectVectorNear(m.GetRow(1), r1);
  ExpectVectorNear(m.GetRow(2), r2 * c - r0 * s);

  m = base;
  m.RotateX(angle);
  ExpectVectorNear(m.GetRow(0), r0);
  ExpectVectorNear(m.GetRow(1), r1 * c - r2 * s);
  ExpectVectorNear(m.GetRow(2), r2 * c + r1 * s);
}

TEST(MatrixTest, AxisAngleMatchesTheQuaternionForm) {
  // All axes have unit length, for example 0.48, 0.6, 0.64 with squares 0.2304 + 0.36 + 0.4096 =
  // 1.
  const TVector axes[] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                          {0.6f, 0.0f, 0.8f}, {0.48f, 0.6f, 0.64f}};
  for (const TVector& axis : axes) {
    for (float angle : {0.0f, 0.5f, -1.2f, 3.0f}) {
      TMatrix direct;
      TMatrix::FromAxisAngle(axis, angle, direct);
      TQuaternion q;
      q.FromAxisAngle(axis, angle);
      TMatrix viaQuaternion;
      q.ToMatrix(viaQuaternion);
      ExpectMatrixNear(direct, viaQuaternion);
    }
  }
}

TEST(MatrixTest, RotateAboutAxisPostMultiplies) {
  TMatrix m = Diagonal(2.0f, 1.0f, 1.0f);
  m.RotateAboutAxis(TVector(0.0f, 0.0f, 1.0f), kHalfPi);
  // Row 0, (2, 0, 0), is itself turned to (0, 2, 0). Multiplying from the left would give (0, 1,
  // 0) instead, so this differs from RotateX, RotateY and RotateZ, which combine rows.
  ExpectVectorNear(m.GetRow(0), TVector(0.0f, 2.0f, 0.0f));
  ExpectVectorNear(m.GetRow(1), TVector(-1.0f, 0.0f, 0.0f));
}

TEST(MatrixTest, OrthonormalizeGivesOrthogonalRoughlyUnitColumns) {
  TMatrix m;
  m.SetValues(1.0f, 0.3f, 0.1f, 0.2f, 0.9f, -0.2f, 0.05f, 0.1f, 1.1f);
  EXPECT_TRUE(m.Orthonormalize());
  const TVector a = m.GetColumn(0);
  const TVector b = m.GetColumn(1);
  const TVector c = m.GetColumn(2);
  EXPECT_NEAR(a.Dot(b), 0.0f, 1e-5f);
  EXPECT_NEAR(a.Dot(c), 0.0f, 1e-5f);
  EXPECT_NEAR(b.Dot(c), 0.0f, 1e-5f);
  // Length is measured with FastLength, the approximate measure by which the columns come out at
  // one; the true length is only held to the wider range below.
  for (const TVector& column : {a, b, c}) EXPECT_NEAR(column.FastLength(), 1.0f, 1e-5f);
  // The fast length leaves the true length only roughly at one.
  EXPECT_GT(a.Length(), 0.94f);
  EXPECT_LT(a.Length(), 1.16f);

  TMatrix rotation;
  TMatrix::FromAxisAngle(TVector(0.0f, 0.0f, 1.0f), kHalfPi, rotation);
  TMatrix copy = rotation;
  EXPECT_TRUE(copy.Orthonormalize());
  ExpectMatrixNear(copy, rotation);
}

TEST(MatrixTest, OrthonormalizeOfAZeroColumnResetsToIdentity) {
  platform::DebugCapture capture;
  TMatrix m;
  // The first column is all zeros and has no direction to normalise. The whole matrix is then
  // replaced, so the two usable columns are lost as well.
  m.SetValues(0.0f, 1.0f, 2.0f, 0.0f, 3.0f, 4.0f, 0.0f, 5.0f, 6.0f);
  EXPECT_FALSE(m.Orthonormalize());
  EXPECT_EQ(capture.Text(), "TMatrix: Error in Orthonormalization! - resetting to identity!\n");
  ExpectMatrixNear(m, TMatrix(), 0.0f);
}

TEST(MatrixTest, ClassifyScaleAndMirroring) {
  // 0 stands for unit scale, 1 for the same scale on all axes and 2 for differing scales. A
  // deviation of 0.005 is within the tolerance of 0.01 and counts as unit scale.
  EXPECT_EQ(TMatrix().ClassifyScale(0.01f), 0);
  EXPECT_EQ(Diagonal(2.0f, 2.0f, 2.0f).ClassifyScale(0.01f), 1);
  EXPECT_EQ(Diagonal(1.0f, 2.0f, 1.0f).ClassifyScale(0.01f), 2);
  EXPECT_EQ(Diagonal(1.0f, 1.005f, 1.0f).ClassifyScale(0.01f), 0);

  EXPECT_FALSE(TMatrix().IsMirrored());
  EXPECT_TRUE(Diagonal(1.0f, 1.0f, -1.0f).IsMirrored());
  // Two negative axes cancel out, since (-1)(-1)(1) is positive; an odd number of them mirrors.
  EXPECT_FALSE(Diagonal(-1.0f, -1.0f, 1.0f).IsMirrored());
}

TEST(MatrixTest, AdjugateTimesMatrixIsDeterminantTimesIdentity) {
  TMatrix m;
  m.SetValues(2.0f, -1.0f, 0.5f, 0.0f, 3.0f, 1.0f, 4.0f, 1.0f, -2.0f);
  const float determinant = m.Determinant();
  // The terms are -14, -4 and -6, giving -24. The adjugate is not divided by this, so a caller who
  // wants the inverse has to divide and must rule out zero first.
  EXPECT_FLOAT_EQ(determinant, 2.0f * (-6.0f - 1.0f) + 1.0f * (0.0f - 4.0f) + 0.5f * (0.0f - 12.0f));
  TMatrix adjugate;
  m.Adjugate(adjugate);
  TMatrix product;
  m.Multiply(adjugate, product);
  ExpectMatrixNear(product, Diagonal(determinant, determinant, determinant));
}

TEST(Matrix4Test, SetDiagonalAndProductOrder) {
  TMatrix4 m;
  m.SetDiagonal(3.0f);
  // Multiples of 5 are the diagonal indices 0, 5, 10 and 15.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], i % 5 == 0 ? 3.0f : 0.0f);

  // Translate then turn: the origin moves to (1, 0, 0) and then turns onto y.
  TMatrix turn;
  TMatrix::FromAxisAngle(TVector(0.0f, 0.0f, 1.0f), kHalfPi, turn);
  TMatrix4 turn4;
  turn4.MultiplyBy3x3(turn);
  TMatrix4 combined;
  Translation4(1.0f, 0.0f, 0.0f).Multiply(turn4, combined);
  TVector4 out;
  TransformPoint4(TVector(0.0f, 0.0f, 0.0f), combined, out);
  ExpectVector4Near(out, TVector4{0.0f, 1.0f, 0.0f, 1.0f});
  // Turning first leaves the origin where it is, so only the move to (1, 0, 0) shows.
  turn4.Multiply(Translation4(1.0f, 0.0f, 0.0f), combined);
  TransformPoint4(TVector(0.0f, 0.0f, 0.0f), combined, out);
  ExpectVector4Near(out, TVector4{1.0f, 0.0f, 0.0f, 1.0f});
}

TEST(Matrix4Test, PostOperationsEqualMultiplyingByTheirMatrices) {
  TMatrix4 base;
  base.Set(kSample4);

  TMatrix4 translated = base;
  // The offset is weighted by each row's last element: the first row 2, -1, 0.5, 3 becomes 5, -7,
  // 9.5, 3.
  translated.PostTranslate(TVector(1.0f, -2.0f, 3.0f));
  TMatrix4 expected;
  base.Multiply(Translation4(1.0f, -2.0f, 3.0f), expected);
  ExpectMatrix4Near(translated, expected);

  TMatrix4 scaled = base;
  scaled.PostScale(TVector(2.0f, 0.5f, -1.0f));
  TMatrix4 scale;
  scale.m[0] = 2.0f;
  scale.m[5] = 0.5f;
  scale.m[10] = -1.0f;
  base.Multiply(scale, expected);
  ExpectMatrix4Near(scaled, expected);

  TMatrix rotation;
  // The 2 in the corner makes this more than a rotation, so a shortcut valid only for pure
  // rotations would fail.
  rotation.SetValues(0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f);
  TMatrix4 rotated = base;
  rotated.MultiplyBy3x3(rotation);
  TMatrix4 rotation4;
  // Applied to the identity, the call yields the 4x4 form of the matrix, which then serves as the
  // right-hand factor.
  rotation4.MultiplyBy3x3(rotation);
  base.Multiply(rotation4, expected);
  ExpectMatrix4Near(rotated, expected);
}

TEST(Matrix4Test, MapToViewportTakesClipSpaceToPixels) {
  TMatrix4 m;
  // Maps -1..1 to 0..640 and 0..480 without flipping y: -1 goes to -320 + 320 = 0.
  m.MapToViewport(640.0f, 480.0f);
  TVector4 out;
  TransformVector4(TVector4{-1.0f, -1.0f, 0.5f, 1.0f}, m, out);
  ExpectVector4Near(out, TVector4{0.0f, 0.0f, 0.5f, 1.0f});
  // The offset is scaled by w: 2 * 320 + 2 * 320 = 1280, and dividing by w = 2 gives 640.
  TransformVector4(TVector4{2.0f, 2.0f, 0.0f, 2.0f}, m, out);  // (1, 1) after the division
  EXPECT_FLOAT_EQ(out.x / out.w, 640.0f);
  EXPECT_FLOAT_EQ(out.y / out.w, 480.0f);
}

TEST(Matrix4Test, DeterminantAndAdjugateGiveTheInverse) {
  TMatrix4 m;
  m.Set(kSample4);
  const float determinant = Matrix4Determinant(m);
  // Stops the test if the sample is close to singular, where the product would be near zero and
  // prove little.
  ASSERT_GT(std::fabs(determinant), 1e-3f);
  TMatrix4 adjugate;
  Matrix4Adjugate(m, adjugate);
  TMatrix4 product;
  m.Multiply(adjugate, product);
  TMatrix4 expected;
  expected.SetDiagonal(determinant);
  ExpectMatrix4Near(product, expected, 1e-4f);

  TMatrix4 scaled;
  scaled.SetDiagonal(2.0f);
  // The determinant of a diagonal 4x4 is the product of its four entries, 2 * 2 * 2 * 2.
  EXPECT_FLOAT_EQ(Matrix4Determinant(scaled), 16.0f);
  TMatrix4 singular;
  singular.SetDiagonal(0.0f);
  EXPECT_FLOAT_EQ(Matrix4Determinant(singular), 0.0f);
}

TEST(Matrix4Test, FourFloatTransforms) {
  TMatrix4 m;
  m.Set(kSample4);
  TVector4 v;
  // With w = 0 the last row plays no part. TransformPoint4 takes w as 1 and adds that row, -1, 2,
  // 0, 1, which turns 6.5, 7, 11.5, 2 into 5.5, 9, 11.5, 3.
  SetVector4(v, 1.0f, 2.0f, 3.0f, 0.0f);
  TVector4 out;
  TransformVector4(v, m, out);
  ExpectVector4Near(out, TVector4{2.0f + 0.0f + 4.5f, -1.0f + 8.0f + 0.0f, 0.5f + 2.0f + 9.0f, 3.0f - 4.0f + 3.0f});
  TransformPoint4(TVector(1.0f, 2.0f, 3.0f), m, out);
  ExpectVector4Near(out, TVector4{5.5f, 9.0f, 11.5f, 3.0f});
}
