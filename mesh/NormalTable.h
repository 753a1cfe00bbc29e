#pragma once
// Mesh normals are kept as 16-bit codes: the index of one of 5,120 fixed unit
// vectors spread evenly over the sphere. The table's order is part of the mesh
// file format, so it is built by one fixed rule (a subdivided icosahedron).
#include <cstdint>

#include "framework/Vector.h"

struct UnitNormal {
  float x, y, z;
};

inline constexpr uint32_t kUnitNormalCount = 5120;
// The code NearestUnitNormal gives for a direction that is not a number.
inline constexpr uint16_t kInvalidNormalCode = 0xFFFF;

// The whole table, built on first use.
const UnitNormal* UnitNormalTable();

// The direction of a code. Codes outside the table (0xFFFF among them) come
// from damaged or unconverted data; they decode to entry 0 rather than reading
// past the table.
const UnitNormal& DecodeUnitNormal(uint16_t code);

// The first entry with the smallest squared distance to the direction, so the
// lower index wins ties; 0xFFFF when a component is not a number.
uint16_t NearestUnitNormal(float x, float y, float z);
inline uint16_t NearestUnitNormal(const TVector& direction) {
  return NearestUnitNormal(direction.x, direction.y, direction.z);
}

// A random entry (platform::Random() mod 5120).
const UnitNormal* RandomUnitNormal();
