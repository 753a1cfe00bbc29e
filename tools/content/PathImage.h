#pragma once
// The bytes of a C3DPath through points, each joined to the next: the image
// the level's navigation path and a ship's stairs are stored as.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Vector.h"

struct PathImagePoint {
  TVector at;
  float mergeRadius = 0.0f;
};

// How the points are joined: each to the next one way (a chain), the same
// with the last back to the first (a loop), or each to the next both ways,
// for a path people walk in either direction.
enum class PathJoin { kChain, kLoop, kBothWays };

// The path's identity is made from `name`, so the same sources give the same bytes.
std::vector<uint8_t> PathImage(const std::vector<PathImagePoint>& points, PathJoin join, const std::string& name);
