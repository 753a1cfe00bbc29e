#pragma once
// One face corner of a mesh's connectivity: half-edge h = 3 x face + corner
// runs from the corner's vertex to the next corner's vertex.
#include <cstdint>

struct HalfEdge {
  uint32_t from;
  uint32_t to;
  uint32_t face;
  uint32_t next;
  uint32_t prev;
  uint32_t twin;           // 0xFFFFFFFF: boundary edge
  uint8_t representative;  // 1: stands for its undirected edge
};
