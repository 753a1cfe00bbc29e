#pragma once
// 3 x 3 matrix, row-major (element of row r, column c is m[3r + c]). Points are
// row vectors multiplied on the left, so a frame's rows are its axes and A × B
// applies A first, then B.
#include "framework/Vector.h"

struct TMatrix {
  float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

  void SetIdentity();
  void CopyFrom(const TMatrix& other) { *this = other; }
  void SetValues(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8);
  void SetRow2(const TVector& v) {
    m[6] = v.x;
    m[7] = v.y;
    m[8] = v.z;
  }
  TVector GetRow(int row) const { return TVector(m[3 * row], m[3 * row + 1], m[3 * row + 2]); }
  void SetRow(int row, const TVector& v) {
    m[3 * row] = v.x;
    m[3 * row + 1] = v.y;
    m[3 * row + 2] = v.z;
  }
  TVector GetColumn(int column) const { return TVector(m[column], m[column + 3], m[column + 6]); }
  void SetColumn(int column, const TVector& v) {
    m[column] = v.x;
    m[column + 3] = v.y;
    m[column + 6] = v.z;
  }

  // Element-wise, into out (out may be this).
  void Add(const TMatrix& other, TMatrix& out) const;
  void Subtract(const TMatrix& other, TMatrix& out) const;
  void Scale(float factor, TMatrix& out) const;
  // out = this × other; out may be this or other.
  void Multiply(const TMatrix& other, TMatrix& out) const;

  // Turn two rows within the frame by an angle in radians.
  void RotateX(float angle);
  void RotateY(float angle);
  void RotateZ(float angle);
  // Rotation of angle about a unit axis.
  static void FromAxisAngle(const TVector& axis, float angle, TMatrix& out);
  // this := this × FromAxisAngle(axis, angle).
  void RotateAboutAxis(const TVector& axis, float angle);

  // Rebuilds orthogonal, roughly unit columns; false (and the identity) when a
  // column collapses to zero.
  bool Orthonormalize();
  // 0: all row lengths within tolerance of 1; 1: uniform scale; 2: non-uniform.
  int ClassifyScale(float tolerance) const;
  bool IsMirrored() const;

  // Expansion along the first row.
  float Determinant() const;
  // Transposed cofactor matrix; the inverse is this divided by Determinant().
  void Adjugate(TMatrix& out) const;
};
