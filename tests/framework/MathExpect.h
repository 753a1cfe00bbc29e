/*
 * Compares vectors and matrices element by element with non-fatal checks, so a single call reports
 * each element that is off.
 */
#pragma once
// Tolerant comparisons for the math value types.
#include <gtest/gtest.h>

#include "framework/Matrix.h"
#include "framework/Matrix4.h"
#include "framework/Vector.h"

namespace math_expect {

// An absolute limit, not a relative one: tests whose products grow large pass a wider value, such
// as 1e-4f for the 4x4 adjugate.
inline constexpr float kTolerance = 1e-5f;

inline void ExpectVectorNear(const TVector& actual, const TVector& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectVector4Near(const TVector4& actual, const TVector4& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectMatrixNear(const TMatrix& actual, const TMatrix& expected, float tolerance = kTolerance) {
  // The index is added because the reported line is this one, whichever element differs.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

inline void ExpectMatrix4Near(const TMatrix4& actual, const TMatrix4& expected, float tolerance = kTolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

}  // namespace math_expect
