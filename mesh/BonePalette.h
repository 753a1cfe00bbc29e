#pragma once
// Packing of the sections' bone sets into as few bone palettes as a skinning
// shader's bone count allows.
#include <cstdint>
#include <vector>

#include "mesh/MeshData.h"

struct BonePaletteSet {
  uint32_t paletteSize = 0;                      // the largest palette
  std::vector<std::vector<uint32_t>> palettes;   // bones ascending, padded with kMeshNone
  std::vector<uint32_t> sectionPalettes;         // palette of each section
};

// Each section in order joins the first palette that still holds at most
// maxBones bones with its own added, or starts a new palette (which may hold
// more than maxBones when the section alone does).
BonePaletteSet PackBonePalettes(const std::vector<BoneSet>& sectionBones, uint32_t maxBones);
