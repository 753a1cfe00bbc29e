#pragma once
// A spatially compact group of faces of one texture slot, made while a mesh
// is cut into sections; the list of clusters gives the order of the sections.
#include <cstdint>
#include <vector>

#include "framework/Box.h"

struct SectionCluster {
  TBox box;
  std::vector<uint32_t> faces;
};
