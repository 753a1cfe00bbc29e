#pragma once
// The areas a 2D pass locks: rectangles of the frame gathered so that no two
// overlap (overlapping ones are drawn in their order within one), and those
// whose cover wastes little, where that cover meets no other area. Each area
// costs the pass a lock of its own, so there are at most eight.
#include <cstdint>
#include <vector>

#include "ui/image/DibImage.h"

struct GatheredArea {
  DibRect rect;
  std::vector<uint32_t> members;  // indices of the rectangles, in drawing order
};

// The areas of these rectangles (empty ones belong to none), in the order
// of their first members.
std::vector<GatheredArea> GatherAreas(const std::vector<DibRect>& rects);
