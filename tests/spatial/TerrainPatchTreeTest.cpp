/*
 * Checks the triangle tree that GetPatchTree builds for one terrain patch: ray hits, the rule for
 * splitting nodes, the cache and the dropping of bad triangles. Each test fills the fake patch
 * state through AddPatches, asks for a tree by patch index, then inspects its nodes or sends a
 * vertical ray through it. The patches must be added before a tree is requested, since the tree is
 * made from them.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "platform/DebugSink.h"
#include "spatial/GenericIntersection.h"
#include "tests/spatial/TerrainFakes.h"

using namespace terrain_fakes;

namespace {

struct TerrainPatchTreeTest : ::testing::Test {
  // Its tessellations counter tells a tree that was built anew from one served by the cache.
  FakeTerrainServices services;
  FakeMesh mesh;
  FakePatchState state;

  // Lays the patches in a row along x, 2 units apart. A grid of n gives 2 * n * n triangles, so
  // grid 4 yields 32 and grid 1 yields 2.
  void AddPatches(int count, int grid) {
    state.mesh = &mesh;
    for (int i = 0; i < count; ++i) {
      FakePatch patch;
      patch.grid = grid;
      patch.offset = TVector(static_cast<float>(i) * 2.0f, 0.0f, 0.0f);
      state.patches.push_back(patch);
    }
  }
  PatchLodState* State() { return AsState(state); }
};

// Runs from z = 1 to z = -1, so a flat patch at z = 0 is met halfway, at a hit fraction of 0.5.
RayInfo DownRay(float x, float y) { return RayInfo(TVector(x, y, 1.0f), TVector(x, y, -1.0f)); }

}  // namespace

TEST_F(TerrainPatchTreeTest, RayHitGivesTextureCoordinatesOfThePatch) {
  AddPatches(1, 4);
  PatchTree& tree = GetPatchTree(State(), 0);
  ASSERT_EQ(tree.Triangles.size(), 32u);
  EXPECT_FLOAT_EQ(tree.Nodes[0].NodeBox.max.x, 1.0f);
  for (const PatchTriangle& triangle : tree.Triangles) EXPECT_FLOAT_EQ(triangle.TriangleNormal.z, 1.0f);

  RayInfo ray = DownRay(0.3f, 0.6f);
  ASSERT_TRUE(tree.Intersect(ray));
  EXPECT_FLOAT_EQ(ray.Hit.HitFraction, 0.5f);
  EXPECT_NEAR(ray.Hit.SurfaceU, 0.3f, 1e-5f);
  EXPECT_NEAR(ray.Hit.SurfaceV, 0.6f, 1e-5f);
}

TEST_F(TerrainPatchTreeTest, MissLeavesNoHit) {
  AddPatches(1, 4);
  PatchTree& tree = GetPatchTree(State(), 0);
  RayInfo ray = DownRay(5.0f, 5.0f);
  // A stale fraction is planted so that the check below proves a miss resets the hit instead of
  // leaving it alone.
  ray.Hit.HitFraction = 0.25f;
  EXPECT_FALSE(tree.Intersect(ray));
  EXPECT_EQ(ray.Hit.HitFraction, FLT_MAX);
  EXPECT_EQ(ray.Hit.PrimitiveIndex, -1);
  // Passing upwards through a one-sided patch is no hit either.
  RayInfo up(TVector(0.5f, 0.5f, -1.0f), TVector(0.5f, 0.5f, 1.0f));
  EXPECT_FALSE(tree.Intersect(up));
}

TEST_F(TerrainPatchTreeTest, SplitsOnlyWhenBothHalvesHoldSeveralTriangles) {
  AddPatches(2, 1);
  state.patches[1].grid = 4;
  PatchTree& single = GetPatchTree(State(), 0);
  // Two triangles: each child would get one, so the root stays a leaf.
  ASSERT_EQ(single.Nodes.size(), 1u);
  EXPECT_EQ(single.Nodes[0].Entries.size(), 2u);
  PatchTree& split = GetPatchTree(State(), 1);
  ASSERT_GT(split.Nodes.size(), 1u);
  ASSERT_EQ(split.Nodes[0].Entries.size(), 2u);
  EXPECT_EQ(split.Nodes[0].Entries[0].Kind, kPatchTreeChild);
  // Summed over the whole tree, the leaves must still account for the 32 triangles of a grid of 4;
  // a split that dropped some would lower the total.
  size_t leafTriangles = 0;
  for (const PatchTreeNode& node : split.Nodes)
    for (const PatchTreeEntry& entry : node.Entries)
      if (entry.Kind == kPatchTreeTriangle) ++leafTriangles;
  EXPECT_EQ(leafTriangles, 32u);
}

TEST_F(TerrainPatchTreeTest, CacheKeepsTheSixtyFourMostRecentTrees) {
  AddPatches(65, 1);
  // The address is kept because a reused cache entry stays in place and only changes which patch
  // it describes.
  PatchTree* first = &GetPatchTree(State(), 0);
  EXPECT_EQ(&GetPatchTree(State(), 0), first);
  EXPECT_EQ(services.tessellations, 1);
  for (uint32_t p = 1; p < 65; ++p) GetPatchTree(State(), p);
  EXPECT_EQ(services.tessellations, 65);
  // Patch 0 was the least recently used and lost its entry to patch 64.
  EXPECT_EQ(first->PatchIndex, 64);
  GetPatchTree(State(), 64);
  EXPECT_EQ(services.tessellations, 65);
  PatchTree& rebuilt = GetPatchTree(State(), 0);
  EXPECT_EQ(services.tessellations, 66);
  EXPECT_EQ(rebuilt.PatchIndex, 0);
  EXPECT_EQ(rebuilt.PatchState, State());
}

TEST_F(TerrainPatchTreeTest, TrianglesNamingMissingVerticesAreDropped) {
  AddPatches(1, 1);
  state.patches[0].corrupt = true;
  platform::DebugCapture capture;
  PatchTree& tree = GetPatchTree(State(), 0);
  // The two sound triangles of the grid of 1 survive, and the ray below still hits them.
  EXPECT_EQ(tree.Triangles.size(), 2u);
  EXPECT_TRUE(capture.Contains("PatchTree: triangle index beyond"));
  RayInfo ray = DownRay(0.5f, 0.25f);
  EXPECT_TRUE(tree.Intersect(ray));
}
