#pragma once
// Cases that a table runs once per axis: the vector with one component replaced.
#include "framework/Vector.h"

namespace testing_support {

inline constexpr const char* kAxisNames[3] = {"x", "y", "z"};

inline TVector WithAxis(TVector base, int axis, float value) {
  if (axis == 0) base.x = value;
  if (axis == 1) base.y = value;
  if (axis == 2) base.z = value;
  return base;
}

}  // namespace testing_support
