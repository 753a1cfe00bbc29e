#pragma once
// Rotation quaternion (x, y, z, w), used to interpolate frames.
#include "framework/Matrix.h"
#include "framework/Vector.h"

struct TQuaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  void SetIdentity() {
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
    w = 1.0f;
  }
  // The axis is used as given, not normalised.
  void FromAxisAngle(const TVector& axis, float angle);
  void FromMatrix(const TMatrix& matrix);
  // The matrix of a unit quaternion.
  void ToMatrix(TMatrix& out) const;
  float Dot(const TQuaternion& other) const { return x * other.x + y * other.y + z * other.z + w * other.w; }

  // out = a · b (Hamilton product); out may be a or b.
  static void Multiply(const TQuaternion& a, const TQuaternion& b, TQuaternion& out);
  // Spherical interpolation from a to b at t, the shorter way round.
  static void Slerp(const TQuaternion& a, const TQuaternion& b, float t, TQuaternion& out);
};
