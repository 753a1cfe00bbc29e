/*
 * Finds where a query meets a patch by testing its tessellated triangles, and keeps the built
 * trees in a fixed pool reused in least recently used order. GetPatchTree reads the patch's slot,
 * checks that the pool entry still belongs to that patch, and otherwise rebuilds the entry at the
 * front of the recency list. Build tessellates, evaluates world positions, then runs
 * BuildTriangles and SplitNodes, in that order because each step reads what the one before left.
 * Intersect walks the finished nodes from index 0. A later lookup may refill the entry behind an
 * earlier returned reference.
 */
#include "spatial/PatchTree.h"

#include <cfloat>
#include <memory>

#include "framework/FileUtils.h"
#include "spatial/GenericIntersection.h"
#include "spatial/TerrainMeshServices.h"

namespace {

constexpr uint32_t kCacheSize = 64;

// Each entry index is in recency exactly once, and lookups only move it, so the list is never
// empty and its front is the entry to reuse.
struct PatchTreeCache {
  std::unique_ptr<PatchTree[]> entries;
  std::list<uint32_t> recency;  // least recently used first
};

PatchTreeCache& Cache() {
  static PatchTreeCache cache;
  if (cache.entries == nullptr) {
    cache.entries = std::make_unique<PatchTree[]>(kCacheSize);
    for (uint32_t i = 0; i < kCacheSize; ++i) {
      cache.recency.push_back(i);
      cache.entries[i].LruPosition = std::prev(cache.recency.end());
    }
  }
  return cache;
}

// Touching boxes overlap.
bool Overlaps(const TBox& a, const TBox& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

float Axis(const TVector& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Ties go to the earlier axis: extents (4, 4, 2) give 0 and (1, 3, 3) give 1.
int SplitAxis(const TBox& box) {
  const TVector e = box.max - box.min;
  if (e.x >= e.y && e.x >= e.z) return 0;
  return e.y >= e.z ? 1 : 2;
}

TVector Centre(const TBox& box) { return (box.min + box.max) * 0.5f; }

}  // namespace

uint32_t GetPatchTreeCacheSize() { return kCacheSize; }

PatchTree& GetPatchTree(PatchLodState* state, uint32_t patch) {
  PatchTreeCache& cache = Cache();
  CTerrainMeshServices* services = GetTerrainMeshServices();
  uint16_t* slot = (services != nullptr && state != nullptr) ? services->GetPatchCacheSlot(*state, patch) : nullptr;
  // kNoPatchTree is beyond the pool, so an absent slot fails the range check before the array is
  // indexed.
  uint32_t index = slot != nullptr ? *slot : kNoPatchTree;
  const bool hit = index < kCacheSize && cache.entries[index].PatchState == state &&
                   cache.entries[index].PatchIndex == static_cast<int32_t>(patch);
  if (!hit) {
    // The previous user of the entry keeps the index in its slot; the name
    // check above turns it away later.
    index = cache.recency.front();
    cache.entries[index].Build(state, patch);
    if (slot != nullptr) *slot = static_cast<uint16_t>(index);
  }
  PatchTree& tree = cache.entries[index];
  // Splicing relinks the list node instead of recreating it, so the iterators held by the other
  // entries stay valid.
  cache.recency.splice(cache.recency.end(), cache.recency, tree.LruPosition);
  tree.LruPosition = std::prev(cache.recency.end());
  return tree;
}

void PatchTree::Build(PatchLodState* state, uint32_t patch) {
  PatchState = state;
  PatchIndex = static_cast<int32_t>(patch);
  // The entry may still hold another patch's data. If the build stops at the check below, the tree
  // stays empty and Intersect reports no hit.
  Vertices.clear();
  Triangles.clear();
  Nodes.clear();
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services == nullptr || state == nullptr) return;
  services->TessellatePatch(*state, patch, Vertices, Triangles);
  for (PatchVertex& vertex : Vertices)
    vertex.WorldPosition = services->EvaluateWorldPoint(*state, patch, vertex.TexU, vertex.TexV);
  BuildTriangles();
  SplitNodes();
}

void PatchTree::BuildTriangles() {
  const size_t vertexCount = Vertices.size();
  size_t kept = 0;
  for (const PatchTriangle& source : Triangles) {
    const uint16_t* ix = source.Indices;
    if (ix[0] >= vertexCount || ix[1] >= vertexCount || ix[2] >= vertexCount) {
      DebugPrintf("PatchTree: triangle index beyond the tessellation's vertices\n");
      continue;
    }
    // Compacts in place: kept never passes the triangle being read, so no unread triangle is
    // overwritten. Bad indices must go here because Intersect uses them unchecked.
    PatchTriangle& triangle = Triangles[kept++];
    triangle = source;
    const TVector& p0 = Vertices[ix[0]].WorldPosition;
    const TVector& p1 = Vertices[ix[1]].WorldPosition;
    const TVector& p2 = Vertices[ix[2]].WorldPosition;
    TVector normal;
    (p1 - p0).Cross(p2 - p0, normal);
    const float length = normal.Length();
    triangle.TriangleNormal = length != 0.0f ? normal * (1.0f / length) : normal;
    triangle.TriangleBox.FromTriangle(p0, p1, p2);
  }
  Triangles.resize(kept);
}

void PatchTree::SplitNodes() {
  if (Triangles.empty()) return;
  PatchTreeNode root;
  root.NodeBox = Triangles[0].TriangleBox;
  for (uint32_t t = 0; t < Triangles.size(); ++t) {
    root.NodeBox.Merge(Triangles[t].TriangleBox);
    root.Entries.push_back({t, kPatchTreeTriangle});
  }
  Nodes.push_back(std::move(root));
  std::vector<uint32_t> work{0};
  while (!work.empty()) {
    const uint32_t nodeIndex = work.back();
    work.pop_back();
    // The box is copied and nodes are addressed by index because the push_back calls below can
    // move the storage of Nodes.
    const TBox box = Nodes[nodeIndex].NodeBox;
    const int axis = SplitAxis(box);
    const float middle = Axis(Centre(box), axis);
    PatchTreeNode children[2];
    bool started[2] = {false, false};
    for (const PatchTreeEntry& entry : Nodes[nodeIndex].Entries) {
      const TBox& triangleBox = Triangles[entry.Index].TriangleBox;
      // Side 1 takes the lower half and the middle itself: with a node spanning 0 to 10 on the
      // axis, centres 3 and 5 go to side 1, and 7 to side 0.
      const int side = Axis(Centre(triangleBox), axis) - middle <= 0.0f ? 1 : 0;
      if (started[side]) {
        children[side].NodeBox.Merge(triangleBox);
      } else {
        children[side].NodeBox = triangleBox;
        started[side] = true;
      }
      children[side].Entries.push_back(entry);
    }
    // A split must leave at least two triangles on both sides, else the node stays a leaf. Nine
    // against one therefore keeps all ten in one leaf. Both children are smaller than their
    // parent, so the loop ends.
    if (children[0].Entries.size() <= 1 || children[1].Entries.size() <= 1) continue;
    const uint32_t first = static_cast<uint32_t>(Nodes.size());
    Nodes[nodeIndex].Entries = {{first, kPatchTreeChild}, {first + 1, kPatchTreeChild}};
    Nodes.push_back(std::move(children[0]));
    Nodes.push_back(std::move(children[1]));
    work.push_back(first);
    work.push_back(first + 1);
  }
}

bool PatchTree::Intersect(GenericIntersection& query) {
  static std::vector<uint32_t> stack;
  HitRecord best;
  best.Reset();
  TBox queryBox;
  query.GetBoundingBox(queryBox);
  stack.clear();
  if (!Nodes.empty()) stack.push_back(0);
  while (!stack.empty()) {
    const PatchTreeNode& node = Nodes[stack.back()];
    stack.pop_back();
    if (!Overlaps(node.NodeBox, queryBox)) continue;
    for (const PatchTreeEntry& entry : node.Entries) {
      if (entry.Kind == kPatchTreeChild) {
        stack.push_back(entry.Index);
        continue;
      }
      const PatchTriangle& triangle = Triangles[entry.Index];
      if (!Overlaps(triangle.TriangleBox, queryBox)) continue;
      const PatchVertex& v0 = Vertices[triangle.Indices[0]];
      const PatchVertex& v1 = Vertices[triangle.Indices[1]];
      const PatchVertex& v2 = Vertices[triangle.Indices[2]];
      if (!query.IntersectPolygon(v0.WorldPosition, v1.WorldPosition, v2.WorldPosition, triangle.TriangleNormal,
                                  false, 0))
        continue;
      // Of equal fractions the first found stays, and a NaN fraction is rejected because the
      // comparison is false.
      if (!(query.Hit.HitFraction < best.HitFraction)) continue;
      best = query.Hit;
      // The polygon test leaves barycentric weights of vertices 1 and 2.
      const float u = query.Hit.SurfaceU;
      const float v = query.Hit.SurfaceV;
      // Vertex 0 has the remaining weight 1 - u - v. With TexU values 0, 1, 0 and weights u =
      // 0.25, v = 0.5, the result is 0.25.
      best.SurfaceU = v0.TexU + u * (v1.TexU - v0.TexU) + v * (v2.TexU - v0.TexU);
      best.SurfaceV = v0.TexV + u * (v1.TexV - v0.TexV) + v * (v2.TexV - v0.TexV);
    }
  }
  // The polygon tests write to query.Hit as they go, so the last one written need not be the
  // nearest.
  query.Hit = best;
  return best.HitFraction < FLT_MAX;
}
