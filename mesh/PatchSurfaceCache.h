#pragma once
// The tessellated surfaces of one instance's patches at their current detail:
// vertices in the mesh's own frame with their texture coordinates, and
// triangles. A surface follows only from its patch's control points, which
// never change, and from the patch's edge segment counts, so a patch is
// evaluated again only when those counts changed since its last refresh; a
// steady view draws from the stored vertices.
#include <cstdint>
#include <vector>

#include "framework/Vector.h"
#include "mesh/MeshData.h"
#include "mesh/PatchTessellation.h"

class PatchSet;

struct PatchSurfaceVertex {
  TVector position;
  MeshUv uv;
};

struct PatchSurfaceTriangle {
  uint16_t v[3];
};

struct PatchSurface {
  PatchLod lod;  // the record the surface was built from
  std::vector<PatchSurfaceVertex> vertices;
  std::vector<PatchSurfaceTriangle> triangles;  // empty when an edge has no segment
};

class PatchSurfaceCache {
 public:
  // Evaluates again the patches whose edge counts differ from those their
  // surface was built from (every patch for another set); answers how many.
  uint32_t Refresh(const PatchSet& set, const std::vector<PatchLod>& lods);
  const std::vector<PatchSurface>& Surfaces() const { return surfaces_; }
  void Clear();

 private:
  const PatchSet* set_ = nullptr;
  std::vector<PatchSurface> surfaces_;
};
