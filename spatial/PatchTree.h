#pragma once
// Collision geometry of curved-surface patches: the triangles of a patch's
// tessellation in world space under a two-way box tree. Building one is
// costly, so the 64 most recently used trees are cached for the whole program.
// The tree keeps the positions of its build: a later move of the instance is
// not seen until the entry is rebuilt.
#include <cstdint>
#include <list>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"

class GenericIntersection;
class PatchLodState;

struct PatchVertex {
  float TexU = 0.0f;
  float TexV = 0.0f;
  TVector WorldPosition;
};

struct PatchTriangle {
  uint16_t Indices[3] = {0, 0, 0};
  TBox TriangleBox;
  TVector TriangleNormal;  // unit, or zero for a degenerate triangle
};

enum PatchTreeEntryKind : uint8_t {
  kPatchTreeChild = 0,
  kPatchTreeTriangle = 1,
};

struct PatchTreeEntry {
  uint32_t Index = 0;
  uint8_t Kind = kPatchTreeTriangle;
};

struct PatchTreeNode {
  TBox NodeBox;
  std::vector<PatchTreeEntry> Entries;
};

inline constexpr uint16_t kNoPatchTree = 0xFFFF;

class PatchTree {
 public:
  // (Re)fills the entry for the patch of the state.
  void Build(PatchLodState* state, uint32_t patch);
  // True when the query hit a triangle; the query's hit record becomes the
  // nearest hit (no hit when there is none), with texture coordinates.
  bool Intersect(GenericIntersection& query);

  PatchLodState* PatchState = nullptr;
  int32_t PatchIndex = -1;
  std::list<uint32_t>::iterator LruPosition;
  std::vector<PatchVertex> Vertices;
  std::vector<PatchTriangle> Triangles;
  std::vector<PatchTreeNode> Nodes;

 private:
  void BuildTriangles();
  void SplitNodes();
};

// The cached tree of the patch, built when missing; it becomes the most
// recently used entry. Needs the terrain mesh services to build.
PatchTree& GetPatchTree(PatchLodState* state, uint32_t patch);
// Entries the cache holds.
uint32_t GetPatchTreeCacheSize();
