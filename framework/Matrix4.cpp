/*
 * Builds and applies 4 x 4 transforms for row vectors. The Post functions and MultiplyBy3x3 update
 * the matrix in place, row by row, with the result a full product would give; MapToViewport chains
 * two of them. The determinant and the adjugate share Cofactor, which puts the sign on the 3 x 3
 * determinant from Minor.
 */
#include "framework/Matrix4.h"

void TMatrix4::Set(const float values[16]) {
  for (int i = 0; i < 16; ++i) m[i] = values[i];
}

void TMatrix4::SetDiagonal(float value) {
  for (float& element : m) element = 0.0f;
  // The corner is set too, so a value of 2 turns (x, y, z, 1) into (2x, 2y, 2z, 2), the same point
  // after the w division.
  m[0] = m[5] = m[10] = m[15] = value;
}

void TMatrix4::Multiply(const TMatrix4& other, TMatrix4& out) const {
  TMatrix4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[4 * row + k] * other.m[4 * k + column];
      result.m[4 * row + column] = sum;
    }
  }
  out = result;
}

void TMatrix4::MultiplyBy3x3(const TMatrix& matrix) {
  for (int row = 0; row < 4; ++row) {
    const float* r = &m[4 * row];
    // All three sums are formed before any is stored, since r points into the row being replaced.
    // Column 3 keeps its value.
    const float x = r[0] * matrix.m[0] + r[1] * matrix.m[3] + r[2] * matrix.m[6];
    const float y = r[0] * matrix.m[1] + r[1] * matrix.m[4] + r[2] * matrix.m[7];
    const float z = r[0] * matrix.m[2] + r[1] * matrix.m[5] + r[2] * matrix.m[8];
    m[4 * row] = x;
    m[4 * row + 1] = y;
    m[4 * row + 2] = z;
  }
}

void TMatrix4::PostTranslate(const TVector& t) {
  for (int row = 0; row < 4; ++row) {
    // Weighting the offset by the row's w makes it a shift of exactly t after the w division. In
    // an affine matrix only row 3 has a non-zero w, so only the translation moves.
    const float w = m[4 * row + 3];
    m[4 * row] += w * t.x;
    m[4 * row + 1] += w * t.y;
    m[4 * row + 2] += w * t.z;
  }
}

void TMatrix4::PostScale(const TVector& s) {
  for (int row = 0; row < 4; ++row) {
    m[4 * row] *= s.x;
    m[4 * row + 1] *= s.y;
    m[4 * row + 2] *= s.z;
  }
}

void TMatrix4::MapToViewport(float width, float height) {
  // The shift must come before the scale: with width 640, x = 0.5 becomes (0.5 + 1) * 320 = 480.
  PostTranslate(TVector(1.0f, 1.0f, 0.0f));
  PostScale(TVector(width * 0.5f, height * 0.5f, 1.0f));
}

namespace {

// Determinant of the 3 x 3 matrix left after removing one row and one column.
float Minor(const TMatrix4& matrix, int skipRow, int skipColumn) {
  float sub[9];
  int n = 0;
  for (int row = 0; row < 4; ++row) {
    if (row == skipRow) continue;
    for (int column = 0; column < 4; ++column) {
      if (column != skipColumn) sub[n++] = matrix.m[4 * row + column];
    }
  }
  return sub[0] * (sub[4] * sub[8] - sub[5] * sub[7]) - sub[1] * (sub[3] * sub[8] - sub[5] * sub[6]) +
         sub[2] * (sub[3] * sub[7] - sub[4] * sub[6]);
}

float Cofactor(const TMatrix4& matrix, int row, int column) {
  const float minor = Minor(matrix, row, column);
  // Signs alternate like a chessboard: an odd row + column negates.
  return ((row + column) & 1) ? -minor : minor;
}

}  // namespace

float Matrix4Determinant(const TMatrix4& matrix) {
  float determinant = 0.0f;
  for (int column = 0; column < 4; ++column) determinant += matrix.m[column] * Cofactor(matrix, 0, column);
  return determinant;
}

void Matrix4Adjugate(const TMatrix4& matrix, TMatrix4& out) {
  TMatrix4 result;
  for (int row = 0; row < 4; ++row) {
    // Row and column are swapped in the call, which does the transposing.
    for (int column = 0; column < 4; ++column) result.m[4 * row + column] = Cofactor(matrix, column, row);
  }
  out = result;
}

void TransformVector4(const TVector4& v, const TMatrix4& matrix, TVector4& out) {
  const float* m = matrix.m;
  const TVector4 result{v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
                        v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                        v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                        v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
  // Copied last so that out may be v itself.
  out = result;
}

void TransformPoint4(const TVector& p, const TMatrix4& matrix, TVector4& out) {
  TransformVector4(TVector4{p.x, p.y, p.z, 1.0f}, matrix, out);
}
