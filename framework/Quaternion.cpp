/*
 * Converts rotations between axis and angle, matrix and quaternion, and multiplies and blends
 * them. The matrix is nine floats stored row by row, and the signs in FromMatrix and ToMatrix form
 * a pair, so one can't change without the other. Slerp normalises its result, while FromAxisAngle
 * and Multiply keep whatever length their inputs give.
 */
#include "framework/Quaternion.h"

#include <cmath>

void TQuaternion::FromAxisAngle(const TVector& axis, float angle) {
  const float s = std::sin(angle * 0.5f);
  x = axis.x * s;
  y = axis.y * s;
  z = axis.z * s;
  w = std::cos(angle * 0.5f);
}

void TQuaternion::FromMatrix(const TMatrix& matrix) {
  const float* m = matrix.m;
  const float trace = m[0] + m[4] + m[8];
  if (trace > 0.0f) {
    // For a rotation, trace + 1 equals 4w², so s is 2w. The identity has trace 3, which gives s =
    // 2 and w = 1.
    const float s = std::sqrt(trace + 1.0f);
    w = s * 0.5f;
    const float scale = 0.5f / s;
    x = (m[5] - m[7]) * scale;
    y = (m[6] - m[2]) * scale;
    z = (m[1] - m[3]) * scale;
    return;
  }
  // Start from the largest diagonal element for a well-conditioned square root.
  int i = m[4] <= m[0] ? 0 : 1;
  if (m[8] > m[4 * i]) i = 2;
  const int j = (i + 1) % 3;
  const int k = (i + 2) % 3;
  auto at = [m](int row, int column) { return m[3 * row + column]; };
  float q[3];
  // Here s is twice the largest component. A half turn about z has the diagonal -1, -1, 1, so i is
  // 2, s is √4 = 2, z becomes 1 and w 0.
  const float s = std::sqrt(at(i, i) - (at(k, k) + at(j, j)) + 1.0f);
  q[i] = s * 0.5f;
  const float scale = s != 0.0f ? 0.5f / s : s;
  w = (at(j, k) - at(k, j)) * scale;
  q[j] = (at(i, j) + at(j, i)) * scale;
  q[k] = (at(i, k) + at(k, i)) * scale;
  x = q[0];
  y = q[1];
  z = q[2];
}

void TQuaternion::ToMatrix(TMatrix& out) const {
  out.SetValues(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y),  //
                2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x),  //
                2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
}

void TQuaternion::Multiply(const TQuaternion& a, const TQuaternion& b, TQuaternion& out) {
  TQuaternion result;
  result.w = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
  result.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  result.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
  result.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
  out = result;
}

void TQuaternion::Slerp(const TQuaternion& a, const TQuaternion& b, float t, TQuaternion& out) {
  float cosine = a.Dot(b);
  float sign = 1.0f;
  // A quaternion and its negative describe the same rotation, so b is negated when the dot product
  // is negative, which gives the shorter arc.
  if (cosine < 0.0f) {
    sign = -1.0f;
    cosine = -cosine;
  }
  float weightA = 1.0f - t;
  float weightB = t;
  // For nearly equal inputs the sine approaches zero and the division would break down, so the
  // linear weights stay and the normalisation below corrects the length.
  if (1.0f - cosine > 0.001f) {
    const float theta = std::acos(cosine);
    const float sine = std::sin(theta);
    weightA = std::sin((1.0f - t) * theta) / sine;
    weightB = std::sin(t * theta) / sine;
  }
  weightB *= sign;
  TQuaternion result;
  result.x = a.x * weightA + b.x * weightB;
  result.y = a.y * weightA + b.y * weightB;
  result.z = a.z * weightA + b.z * weightB;
  result.w = a.w * weightA + b.w * weightB;
  float length = std::sqrt(result.Dot(result));
  if (length == 0.0f) length = 1.0f;
  out.x = result.x / length;
  out.y = result.y / length;
  out.z = result.z / length;
  out.w = result.w / length;
}
