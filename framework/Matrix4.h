#pragma once
// 4 x 4 matrix, row-major, for the rasterizer and projections. Row vectors: the
// translation of an affine transform is row 3 (m[12], m[13], m[14]).
#include "framework/Matrix.h"
#include "framework/Vector.h"

struct TMatrix4 {
  float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

  // Sixteen values, row by row.
  void Set(const float values[16]);
  // All zero, then the diagonal set to value (1 gives the identity).
  void SetDiagonal(float value);
  // out = this × other; out may be this or other.
  void Multiply(const TMatrix4& other, TMatrix4& out) const;
  // this := this × the 3 x 3 matrix extended with a 1 in the corner.
  void MultiplyBy3x3(const TMatrix& matrix);
  // this := this × translation(t).
  void PostTranslate(const TVector& t);
  // this := this × scale(s).
  void PostScale(const TVector& s);
  // Clip x, y in -1 … 1 become 0 … width and 0 … height after the w division.
  void MapToViewport(float width, float height);
};

float Matrix4Determinant(const TMatrix4& matrix);
// Transposed cofactor matrix. Callers divide by the determinant themselves,
// only when it is safely away from zero.
void Matrix4Adjugate(const TMatrix4& matrix, TMatrix4& out);

// out = v × matrix.
void TransformVector4(const TVector4& v, const TMatrix4& matrix, TVector4& out);
// out = (p, 1) × matrix.
void TransformPoint4(const TVector& p, const TMatrix4& matrix, TVector4& out);
