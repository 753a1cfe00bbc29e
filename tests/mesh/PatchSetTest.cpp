/*
 * Checks how the patches of a mesh are read, evaluated and transformed, and how their level of
 * detail is chosen. Helpers write patches into a mesh image and parse it again, so each test
 * starts from data that has passed through writer and reader. The PatchLodState of an instance
 * keeps a level for each patch, from which RebuildIndices works out the segments of the edges.
 * UpdateLod sets the levels from the camera, and RefreshSurfaces then evaluates the patches whose
 * detail has changed.
 */
#include "mesh/PatchSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "framework/Camera.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchLodState.h"
#include "platform/DebugSink.h"
#include "tools/MeshWriter.h"

namespace {

// A flat 4 x 4 control grid per patch, patch p shifted by 3p along x.
MeshWriterPatchSet FlatPatches(uint32_t count) {
  MeshWriterPatchSet set;
  // Non-zero header values, so that the reading test can tell them from fields left at zero.
  set.headerWord = 7;
  set.headerValues[5] = 11;
  for (uint32_t p = 0; p < count; ++p) {
    for (int i = 0; i < 16; ++i)
      set.controlPoints.push_back({float(i % 4 + 3 * p), float(i / 4), 0, float(i % 4) / 3, float(i / 4) / 3});
    MeshWriterPatch patch;
    // Each patch has 16 points of its own. Patch 0 ends at x = 3 where patch 1 begins, but the
    // points there are stored twice.
    patch.firstPoint = 16 * p;
    set.patches.push_back(patch);
  }
  return set;
}

// Gives null when the image is refused, so callers check the result before using it.
std::unique_ptr<MeshData> ParseWith(const MeshWriterPatchSet& patches) {
  MeshFileSpec s = MakeGridMesh(1, 1);
  s.patchSet = patches;
  const std::vector<uint8_t> image = WriteMeshFile(s);
  auto mesh = std::make_unique<MeshData>();
  if (!mesh->Parse(image.data(), image.size(), false)) return nullptr;
  return mesh;
}

TEST(PatchSet, ReadsTheBlockAndEvaluatesPoints) {
  MeshWriterPatchSet patches = FlatPatches(2);
  // For a patch with this flag EvaluatePoint gives the origin whatever u and v are, as the cases
  // for patch 1 expect.
  patches.patches[1].flags = kPatchNotEvaluated;
  patches.materials = {{5, 0xFFFF, 0xFFFF, 0xFFFF}};
  MeshWriterPatchGroup empty;
  // endPatch is one past the last patch, so the first group holds patch 0 and the second patch 1.
  empty.endPatch = 1;
  MeshWriterPatchGroup full;
  full.firstPatch = 1;
  full.endPatch = 2;
  full.items.resize(2);
  // A mark late in the second item shows up any error in the item size or the reading position.
  full.items[1][35] = 42;
  patches.groups = {empty, full};
  std::unique_ptr<MeshData> mesh = ParseWith(patches);
  ASSERT_NE(mesh, nullptr);
  const PatchSet* set = GetMeshPatchSet(*mesh);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetSerializedSize(), mesh->patchBlock.size());
  EXPECT_EQ(set->headerWord, 7u);
  EXPECT_EQ(set->headerValues[5], 11u);
  ASSERT_EQ(set->groups.size(), 2u);
  EXPECT_TRUE(set->groups[0].items.empty());
  ASSERT_EQ(set->groups[1].items.size(), 2u);
  EXPECT_EQ(set->groups[1].items[1][35], 42);
  EXPECT_EQ(set->materials[0].firstWord, 5);

  struct Case {
    uint32_t patch;
    float u, v;
    TVector expected;
  };
  // Evenly spaced flat points make the surface linear, at (3u, 3v): u = 0.25 and v = 0.75 give
  // (0.75, 2.25).
  const Case cases[] = {
      {0, 0.0f, 0.0f, {0, 0, 0}},   {0, 1.0f, 0.0f, {3, 0, 0}},      {0, 0.0f, 1.0f, {0, 3, 0}},
      {0, 1.0f, 1.0f, {3, 3, 0}},   {0, 0.5f, 0.5f, {1.5f, 1.5f, 0}}, {0, 0.25f, 0.75f, {0.75f, 2.25f, 0}},
      {1, 0.0f, 0.0f, {0, 0, 0}},   {1, 1.0f, 1.0f, {0, 0, 0}},      {1, 0.5f, 0.5f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TVector p = set->EvaluatePoint(c.patch, c.u, c.v);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.patch << " " << c.u << " " << c.v;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.patch << " " << c.u << " " << c.v;
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.patch << " " << c.u << " " << c.v;
  }
}

TEST(PatchSet, DamagedBlocksAreRefused) {
  std::unique_ptr<MeshData> mesh = ParseWith(FlatPatches(1));
  ASSERT_NE(mesh, nullptr);
  const std::vector<uint8_t> good = mesh->patchBlock;
  struct Case {
    const char* name;
    size_t offset;  // 0: cut the block to `keep` bytes instead
    uint32_t value;
    size_t keep;
  };
  // The points start at byte 44 and take 20 bytes each, so the only patch record follows the 16
  // points at byte 364. A first point of 1 would need points 1 to 16, but the last is 15;
  // neighbour 1 does not exist where patch 0 is the only one.
  const Case cases[] = {
      {"cut inside the points", 0, 0, 100},
      {"cut inside the record", 0, 0, good.size() - 3},
      {"point count too large", 28, 0xFFFFFFFF, good.size()},
      {"first point beyond the grid", 44 + 20 * 16, 1, good.size()},
      {"neighbour beyond the patches", 44 + 20 * 16 + 8, 0x0001, good.size()},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
    // The neighbour field is two bytes wide; copying four would also change what follows it and
    // blur which check refused the block.
    if (c.offset != 0) std::memcpy(block.data() + c.offset, &c.value, c.offset == 44 + 20 * 16 + 8 ? 2 : 4);
    platform::DebugCapture capture;
    PatchSet set;
    ByteReader reader(block.data(), block.size());
    EXPECT_FALSE(set.Read(reader)) << c.name;
    // A failed read leaves nothing behind, even where the points had already been read before the
    // damage.
    EXPECT_TRUE(set.patches.empty() && set.controlPoints.empty()) << c.name;
    EXPECT_TRUE(capture.Contains("PatchSet: patch block is damaged")) << c.name;
  }
}

TEST(PatchSet, MeshOperationsCountTheControlPoints) {
  MeshWriterPatchSet patches = FlatPatches(1);
  // Raises the patch above the flat grid, so a box reaching z = 5 can only come from the control
  // points.
  for (auto& point : patches.controlPoints) point[2] = 5.0f;
  patches.materials = {{0, 0, 0xFFFF, 0xFFFF}};
  patches.patches[0].material = 0;
  std::unique_ptr<MeshData> mesh = ParseWith(patches);
  ASSERT_NE(mesh, nullptr);
  mesh->ComputeBounds();
  EXPECT_EQ(mesh->box.max.x, 3.0f);
  EXPECT_EQ(mesh->box.max.z, 5.0f);
  // The radius reaches from the origin to the farthest control point, (3, 3, 5).
  EXPECT_NEAR(mesh->radius, std::sqrt(9.0f + 9.0f + 25.0f), 1e-5f);

  platform::DebugCapture quiet;
  mesh->CheckTextureCoverage();
  ASSERT_EQ(mesh->coverage.size(), 1u);
  EXPECT_NEAR(mesh->coverage[0], 3.0f, 1e-5f);  // three units of patch edge per unit of texture

  COrientation frame;
  frame.SetIdentity();
  frame.GetPosition() = TVector(1, 0, 0);
  ASSERT_TRUE(mesh->BakeTransform(frame));
  const PatchSet* set = GetMeshPatchSet(*mesh);
  ASSERT_NE(set, nullptr);
  // Baking expresses the mesh relative to the frame, so a frame at x = 1 moves the points by -1,
  // and the box follows.
  EXPECT_EQ(set->GetControlPoint(0, 0, 0)->position.x, -1.0f);
  EXPECT_EQ(mesh->box.max.x, 2.0f);
}

// Members are destroyed in reverse order, so the instance goes before the mesh it was initialised
// with. The state is a plain pointer obtained from the instance and must not be used after it.
struct PatchedInstance {
  std::unique_ptr<MeshData> mesh;
  std::unique_ptr<CMeshInstance> instance;
  PatchLodState* state = nullptr;
};

PatchedInstance MakeInstance(const MeshWriterPatchSet& patches, float radius) {
  PatchedInstance p;
  p.mesh = ParseWith(patches);
  if (p.mesh == nullptr) return p;
  // Set by hand before Init, so that a test can choose the size of the mesh independently of its
  // patches.
  p.mesh->radius = radius;
  p.instance = std::make_unique<CMeshInstance>();
  p.instance->Init(p.mesh.get(), nullptr, nullptr);
  p.state = p.instance->GetPatchLodState();
  return p;
}

TEST(PatchLodState, StartsAtLevelThreeWithBoundsAndNoAlpha) {
  MeshWriterPatchSet patches = FlatPatches(1);
  patches.materials = {{0, 0xFFFF, 0xFFFF, 0xFFFF}};
  patches.patches[0].material = 0;
  PatchedInstance p = MakeInstance(patches, 10.0f);
  ASSERT_NE(p.state, nullptr);
  ASSERT_EQ(p.state->PatchCount(), 1u);
  const PatchLod& lod = p.state->GetLods()[0];
  EXPECT_EQ(lod.level, 3);
  // Level 3 means two to the third, or eight, segments per edge, hence 9 x 9 vertices and 8 x 8 x
  // 2 triangles.
  EXPECT_EQ(lod.edges[0], 8);
  EXPECT_EQ(lod.vertices, 81);
  EXPECT_EQ(lod.triangles, 128);
  EXPECT_EQ(p.state->GetInitialLods().size(), 1u);
  EXPECT_EQ(p.state->GetPatchWords(), std::vector<uint16_t>{0xFFFF});
  const TBox box = p.state->GetWorldBounds();
  EXPECT_EQ(box.min.x, 0.0f);
  EXPECT_EQ(box.max.x, 3.0f);
  EXPECT_EQ(box.max.y, 3.0f);
  EXPECT_FALSE(p.state->MaterialHasAlpha(0));
}

TEST(PatchLodState, EdgesMatchTheirNeighbours) {
  MeshWriterPatchSet patches = FlatPatches(2);
  patches.patches[0].neighbours[1] = 1;  // patch 0's u = 1 edge meets patch 1's u = 0 edge
  // Two bits per edge name the edge on the neighbour's side. Edge 1 uses bits 2 and 3, here with
  // the value 3, and patch 1 answers for its edge 3 in bits 6 and 7 with the value 1.
  patches.patches[0].neighbourEdges = 3 << 2;
  patches.patches[1].neighbours[3] = 0;
  patches.patches[1].neighbourEdges = 1 << 6;
  patches.patches[1].neighbours[0] = kPatchEdgeMinimumLevel;
  // With the minimum-level mark in place of a neighbour, the offset gives the level: 4 means 16
  // segments, even where the patch itself is at level 1.
  patches.patches[1].edgeOffsets[0] = 4;
  PatchedInstance p = MakeInstance(patches, 10.0f);
  ASSERT_NE(p.state, nullptr);
  struct Case {
    uint16_t levels[2];
    uint8_t offset;  // patch 0's offset on the shared edge
    uint8_t shared0, shared1, minimumEdge;
  };
  // In the first three rows the shared edge gets two to the power of the average level, rounded
  // down: levels 2 and 3 give 2, as do 0 and 4, so four segments. Both sides must agree there, or
  // the surfaces would not meet.
  const Case cases[] = {
      {{2, 3}, 0, 4, 4, 16},
      {{3, 3}, 0, 8, 8, 16},
      {{0, 4}, 0, 4, 4, 16},
      {{2, 3}, 1, 4, 4, 16},  // max(3, 0) - 1
      {{2, 1}, 3, 1, 2, 16},  // an offset above the neighbour's level still gives one segment
  };
  for (const Case& c : cases) {
    p.state->GetLods()[0].level = c.levels[0];
    p.state->GetLods()[1].level = c.levels[1];
    const_cast<PatchRecord&>(p.state->GetPatchSet()->patches[0]).edgeOffsets[1] = c.offset;
    // Levels and offsets written directly reach the edge counts only through this call.
    p.state->RebuildIndices();
    EXPECT_EQ(p.state->GetLods()[0].edges[1], c.shared0) << c.levels[0] << "/" << c.levels[1];
    EXPECT_EQ(p.state->GetLods()[1].edges[3], c.shared1) << c.levels[0] << "/" << c.levels[1];
    EXPECT_EQ(p.state->GetLods()[1].edges[0], c.minimumEdge);
  }
}

TEST(PatchLodState, UpdateFollowsTheCameraOnlyWhenItChangesEnough) {
  MeshWriterPatchSet patches = FlatPatches(1);
  patches.patches[0].bends[1] = 255;
  PatchedInstance p = MakeInstance(patches, 100.0f);
  ASSERT_NE(p.state, nullptr);
  TCamera camera;
  struct Step {
    TVector position;
    const char* expectedLine;  // null: nothing changes
    uint16_t level;
  };
  // The steps share one state, so their order matters. Distance counts from the last update and
  // not from the previous camera: 40 is only 10 beyond the step before, but 40 from the start, and
  // so it updates. 60 is then just 20 away and changes nothing.
  const Step steps[] = {
      {{30, 0, 0}, nullptr, 3},  // within 32 units of the last face-level update
      {{40, 0, 0}, "Patch Updating Face-Level LOD", 1},
      {{60, 0, 0}, nullptr, 1},
      {{1.5f, 1.5f, 40}, "Patch Updating Face-Level LOD", 1},
      {{400, 0, 0}, "Patch Updating Mesh-Level LOD", 3},  // far away every patch gets level 3 at least
      {{410, 0, 0}, nullptr, 3},
  };
  for (const Step& step : steps) {
    platform::DebugCapture capture;
    camera.frame.GetPosition() = step.position;
    p.state->UpdateLod(camera);
    if (step.expectedLine != nullptr) {
      EXPECT_TRUE(capture.Contains(step.expectedLine)) << step.position.x;
    } else {
      EXPECT_TRUE(capture.Text().empty()) << step.position.x;
    }
    EXPECT_EQ(p.state->GetLods()[0].level, step.level) << step.position.x;
  }
}

// Patch 0 bends strongly, patch 1 not at all: a camera step that moves the
// detail re-evaluates only the patches whose edges it changed.
TEST(PatchLodState, SurfacesAreEvaluatedAgainOnlyWhenTheirDetailChanges) {
  MeshWriterPatchSet patches = FlatPatches(2);
  patches.patches[0].bends[1] = 255;
  PatchedInstance p = MakeInstance(patches, 100.0f);
  ASSERT_NE(p.state, nullptr);
  ASSERT_EQ(p.state->RefreshSurfaces(), 2u) << "the first draw evaluates every patch";
  const std::vector<PatchSurface>& surfaces = p.state->GetSurfaces();
  ASSERT_EQ(surfaces.size(), 2u);
  ASSERT_EQ(surfaces[0].vertices.size(), 81u);  // level 3
  EXPECT_EQ(surfaces[0].triangles.size(), 128u);
  // Patch 1 spans x = 3 to 6, so the end of its first row lies at 6.
  const PatchSurfaceVertex& corner = surfaces[1].vertices[8];  // the end of edge 0: (u, v) = (1, 0)
  EXPECT_EQ(corner.position.x, 6.0f);
  EXPECT_NEAR(corner.uv.u, 1.0f, 1e-6f);

  TCamera camera;
  struct Step {
    TVector position;
    uint32_t evaluated;
  };
  // The number is how many patches are evaluated again. Working out the levels anew costs nothing
  // when they come out the same, as in the fourth step.
  const Step steps[] = {
      {{0, 0, 0}, 0},         // the view as it was
      {{30, 0, 0}, 0},        // a move too small to change the detail
      {{40, 0, 0}, 2},        // close up: patch 0 to level 1, patch 1 to level 0
      {{1.5f, 1.5f, 40}, 0},  // the detail worked out again, to the same levels
      {{400, 0, 0}, 2},       // far away: both back to level 3
      {{410, 0, 0}, 0},
  };
  platform::DebugCapture quiet;
  for (const Step& step : steps) {
    camera.frame.GetPosition() = step.position;
    p.state->UpdateLod(camera);
    EXPECT_EQ(p.state->RefreshSurfaces(), step.evaluated) << step.position.x << " " << step.position.z;
  }
  // The patches are not linked as neighbours, so changing patch 1 leaves the edges of patch 0
  // alone. Level 1 has two segments per edge and so 3 x 3 vertices.
  p.state->GetLods()[1].level = 1;
  p.state->RebuildIndices();
  EXPECT_EQ(p.state->RefreshSurfaces(), 1u) << "a level set directly";
  EXPECT_EQ(p.state->GetSurfaces()[1].vertices.size(), 9u);
}

TEST(PatchLodState, CloseStrongBendsReachTheTopLevel) {
  MeshWriterPatchSet patches = FlatPatches(1);
  patches.patches[0].bends[0] = 255;
  PatchedInstance p = MakeInstance(patches, 100.0f);
  ASSERT_NE(p.state, nullptr);
  TCamera camera;
  camera.SetFieldOfView(0.5f);
  // Just over 32 units from the start, so the update is not skipped, yet near enough for full
  // detail with the narrow field of view.
  camera.frame.GetPosition() = TVector(0, 0, 33);
  platform::DebugCapture quiet;
  p.state->UpdateLod(camera);
  EXPECT_EQ(p.state->GetLods()[0].level, kPatchMaxLevel);
  EXPECT_EQ(p.state->GetLods()[0].edges[2], 16);
}

}  // namespace
