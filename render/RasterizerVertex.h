#pragma once
// The two vertex layouts the rasterizer draws from memory.
#include <cstdint>

// A pretransformed screen vertex: pixels, depth 0..1, 1/w; colours with blue in
// the lowest byte; the fog factor in the specular alpha where it is used.
struct TLVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  uint32_t diffuse = 0xFFFFFFFFu;
  uint32_t specular = 0xFF000000u;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
static_assert(sizeof(TLVertex) == 40);

// A world-space line vertex.
struct LineVertex {
  float x = 0, y = 0, z = 0;
  uint32_t diffuse = 0;
  uint32_t specular = 0;
};
static_assert(sizeof(LineVertex) == 20);
