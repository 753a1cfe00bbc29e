/*
 * Turns patch detail records into drawable vertices and triangles, redoing only what changed.
 * Refresh compares the edge counts with those each stored surface was built from. For a changed
 * patch, TessellatePatch gives parameters and triangles, and each parameter pair then becomes a
 * position and a texture coordinate.
 */
#include "mesh/PatchSurfaceCache.h"

#include <algorithm>

#include "mesh/PatchSet.h"

namespace {

// Texture coordinates across the patch: those of its corner control points,
// blended by the parameters.
MeshUv PatchTexCoord(const PatchSet& set, uint32_t patch, float u, float v) {
  const PatchControlPoint* a = set.GetControlPoint(patch, 0, 0);
  const PatchControlPoint* b = set.GetControlPoint(patch, 3, 0);
  const PatchControlPoint* c = set.GetControlPoint(patch, 3, 3);
  const PatchControlPoint* d = set.GetControlPoint(patch, 0, 3);
  if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return MeshUv{u, v};
  const float low[2] = {a->u + (b->u - a->u) * u, a->v + (b->v - a->v) * u};
  const float high[2] = {d->u + (c->u - d->u) * u, d->v + (c->v - d->v) * u};
  return MeshUv{low[0] + (high[0] - low[0]) * v, low[1] + (high[1] - low[1]) * v};
}

void EvaluateSurface(const PatchSet& set, uint32_t patch, const PatchLod& lod, PatchSurface& surface) {
  surface.lod = lod;
  surface.vertices.clear();
  surface.triangles.clear();
  // A first pass without buffers sets the counts that size both arrays; the second pass writes
  // exactly that many records. On failure the surface stays empty but keeps the edge counts, so it
  // is not tried again until they change.
  if (!TessellatePatch(surface.lod, nullptr, 0, nullptr, 0)) return;
  std::vector<PatchParam> params(surface.lod.vertices);
  surface.triangles.resize(surface.lod.triangles);
  TessellatePatch(surface.lod, reinterpret_cast<uint8_t*>(surface.triangles.data()), sizeof(PatchSurfaceTriangle),
                  reinterpret_cast<uint8_t*>(params.data()), sizeof(PatchParam));
  surface.vertices.reserve(params.size());
  for (const PatchParam& param : params) {
    surface.vertices.push_back(
        {set.EvaluatePoint(patch, param.u, param.v), PatchTexCoord(set, patch, param.u, param.v)});
  }
}

}  // namespace

uint32_t PatchSurfaceCache::Refresh(const PatchSet& set, const std::vector<PatchLod>& lods) {
  if (set_ != &set) Clear();
  set_ = &set;
  const size_t count = std::min<size_t>(set.PatchCount(), lods.size());
  // Taken before the resize: slots added by it hold no surface yet and must be evaluated even if
  // their default edge counts happen to match.
  const size_t known = std::min(surfaces_.size(), count);
  surfaces_.resize(count);
  uint32_t evaluated = 0;
  for (uint32_t patch = 0; patch < count; ++patch) {
    if (patch < known && surfaces_[patch].lod.edges == lods[patch].edges) continue;
    EvaluateSurface(set, patch, lods[patch], surfaces_[patch]);
    ++evaluated;
  }
  return evaluated;
}

void PatchSurfaceCache::Clear() {
  set_ = nullptr;
  surfaces_.clear();
}
