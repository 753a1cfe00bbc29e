#pragma once
// Turning one patch's detail record into a triangle mesh over its (u, v)
// parameter square. Edge segment counts may differ per edge, so a patch can
// meet coarser or finer neighbours without cracks: the border rows are zipped
// to the regular interior grid.
#include <array>
#include <cstddef>
#include <cstdint>

struct PatchLod {
  std::array<uint8_t, 4> edges = {1, 1, 1, 1};  // segments on edge 0 .. 3
  uint16_t level = 0;                           // subdivision level, 0 .. 4
  uint16_t vertices = 4;
  uint16_t triangles = 2;
};

struct PatchParam {
  float u = 0.0f;
  float v = 0.0f;
};

// The parameter corners (0, 0), (1, 0), (1, 1), (0, 1): edge k runs from
// corner k to corner k + 1 (mod 4).
extern const std::array<PatchParam, 4> PatchCorners;

// With a null index output only the vertex and triangle counts are stored
// into lod. Otherwise every vertex's (u, v) goes as two floats to the start
// of its params record and every triangle's three u16 vertex numbers to the
// start of its index record; both outputs must hold the counts that a call
// with a null index output stores. False, with zero counts, when an edge has
// no segment.
bool TessellatePatch(PatchLod& lod, uint8_t* indices, size_t indexStride, uint8_t* params, size_t paramStride);
