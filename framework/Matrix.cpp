/*
 * Computes products, turns, repairs and tests of 3 x 3 matrices. RotateAboutAxis goes through
 * Multiply, while the single-axis turns go through TurnRows, which changes two rows in place.
 * Multiply and Adjugate build a local result and copy it out last, so the output may be an input.
 */
#include "framework/Matrix.h"

#include <algorithm>
#include <cmath>

#include "framework/FileUtils.h"

void TMatrix::SetIdentity() { SetValues(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f); }

void TMatrix::SetValues(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8) {
  m[0] = m0;
  m[1] = m1;
  m[2] = m2;
  m[3] = m3;
  m[4] = m4;
  m[5] = m5;
  m[6] = m6;
  m[7] = m7;
  m[8] = m8;
}

void TMatrix::Add(const TMatrix& other, TMatrix& out) const {
  for (int i = 0; i < 9; ++i) out.m[i] = m[i] + other.m[i];
}

void TMatrix::Subtract(const TMatrix& other, TMatrix& out) const {
  for (int i = 0; i < 9; ++i) out.m[i] = m[i] - other.m[i];
}

void TMatrix::Scale(float factor, TMatrix& out) const {
  for (int i = 0; i < 9; ++i) out.m[i] = m[i] * factor;
}

void TMatrix::Multiply(const TMatrix& other, TMatrix& out) const {
  TMatrix result;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      result.m[3 * row + column] = m[3 * row] * other.m[column] + m[3 * row + 1] * other.m[3 + column] +
                                   m[3 * row + 2] * other.m[6 + column];
    }
  }
  out = result;
}

namespace {

// Rows a and b become c·a - s·b and s·a + c·b.
void TurnRows(TMatrix& matrix, int a, int b, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Both rows are copied before either is written, because the new row b still needs the old row
  // a.
  const TVector rowA = matrix.GetRow(a);
  const TVector rowB = matrix.GetRow(b);
  matrix.SetRow(a, rowA * c - rowB * s);
  matrix.SetRow(b, rowA * s + rowB * c);
}

}  // namespace

// These single-axis turns run opposite to FromAxisAngle: on the identity, RotateZ makes row 0 (c,
// -s, 0), while FromAxisAngle about z makes it (c, s, 0).
void TMatrix::RotateX(float angle) { TurnRows(*this, 1, 2, angle); }

void TMatrix::RotateY(float angle) { TurnRows(*this, 2, 0, angle); }

void TMatrix::RotateZ(float angle) { TurnRows(*this, 0, 1, angle); }

void TMatrix::FromAxisAngle(const TVector& axis, float angle, TMatrix& out) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float x = axis.x;
  const float y = axis.y;
  const float z = axis.z;
  // An axis along x turns only y and z; the sign of x sets the sense of the turn.
  if (y * y + z * z == 0.0f) {
    out.SetValues(1.0f, 0.0f, 0.0f, 0.0f, c, s * x, 0.0f, -s * x, c);
    return;
  }
  const float t = 1.0f - c;
  out.SetValues(x * x + (1.0f - x * x) * c, x * y * t + z * s, x * z * t - y * s,  //
                x * y * t - z * s, y * y + (1.0f - y * y) * c, y * z * t + x * s,  //
                x * z * t + y * s, y * z * t - x * s, z * z + (1.0f - z * z) * c);
}

void TMatrix::RotateAboutAxis(const TVector& axis, float angle) {
  TMatrix rotation;
  FromAxisAngle(axis, angle, rotation);
  // The output is also the left operand, which works because Multiply writes it only at the end.
  Multiply(rotation, *this);
}

namespace {

// Divides by the fast length; a zero vector stays zero.
TVector FastNormalized(const TVector& v) {
  float length = v.FastLength();
  if (length == 0.0f) length = 1.0f;
  return TVector(v.x / length, v.y / length, v.z / length);
}

bool IsZero(const TVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// Column 0 keeps its direction, column 1 is rebuilt as column 2 × column 0, then column 2 as
// column 0 × column 1. The old column 1 is not read, so a mirrored matrix comes out unmirrored.
// Column 2 parallel to column 0 gives a zero cross product and leads to the reset.
bool TMatrix::Orthonormalize() {
  const TVector a = FastNormalized(GetColumn(0));
  TVector b;
  GetColumn(2).Cross(a, b);
  b = FastNormalized(b);
  TVector c;
  a.Cross(b, c);
  c = FastNormalized(c);
  SetColumn(0, a);
  SetColumn(1, b);
  SetColumn(2, c);
  if (IsZero(a) || IsZero(b) || IsZero(c)) {
    DebugPrintf("TMatrix: Error in Orthonormalization! - resetting to identity!\n");
    SetIdentity();
    return false;
  }
  return true;
}

int TMatrix::ClassifyScale(float tolerance) const {
  const float lengths[3] = {GetRow(0).Length(), GetRow(1).Length(), GetRow(2).Length()};
  const float largest = std::max({lengths[0], lengths[1], lengths[2]});
  const float smallest = std::min({lengths[0], lengths[1], lengths[2]});
  // The unit test comes first: with tolerance 0.01, lengths 0.992 and 1.008 give 0 although they
  // differ by 0.016. Lengths 2, 2, 2 give 1, and 1, 1, 2 give 2.
  if (std::fabs(largest - 1.0f) < tolerance && std::fabs(smallest - 1.0f) < tolerance) return 0;
  return largest - smallest >= tolerance ? 2 : 1;
}

// Expands the determinant along the last row and uses only its sign: one negated axis of an
// unmirrored frame gives true, two give false.
bool TMatrix::IsMirrored() const {
  const float determinant = m[6] * (m[5] * m[1] - m[4] * m[2]) + m[7] * (m[3] * m[2] - m[5] * m[0]) +
                            m[8] * (m[4] * m[0] - m[3] * m[1]);
  return determinant < 0.0f;
}

float TMatrix::Determinant() const {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// For diag(2, 4, 5) this gives diag(20, 10, 8); divided by the determinant 40, that is the
// inverse, diag(0.5, 0.25, 0.2).
void TMatrix::Adjugate(TMatrix& out) const {
  TMatrix result;
  result.SetValues(m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],  //
                   m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],  //
                   m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]);
  out = result;
}
