/*
 * Checks the services through which terrain code reaches the patches of a mesh instance:
 * tessellation, points and bounds in the world, materials and cache slots. Each test uses one
 * instance, moved 10 along x, of a flat grid with a single patch above it. The services must be
 * installed before they are fetched, and most calls take the PatchLodState they return for the
 * instance.
 */
#include "mesh/MeshTerrainServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchLodState.h"
#include "spatial/PatchTree.h"
#include "tools/MeshWriter.h"

namespace {

class MeshTerrainServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMeshSurfaceServices();
    services = GetTerrainMeshServices();
    MeshFileSpec s = MakeGridMesh(1, 1);
    MeshWriterPatchSet patches;
    // Point i lies at (i % 4, i / 4), so point 6 is at (2, 1) and the patch spans 0 to 3 on both
    // axes.
    for (int i = 0; i < 16; ++i) patches.controlPoints.push_back({float(i % 4), float(i / 4), 5, 0, 0});
    patches.patches.resize(1);
    patches.materials = {{0, 0xFFFF, 0xFFFF, 0xFFFF}};
    patches.patches[0].material = 0;
    s.patchSet = patches;
    const std::vector<uint8_t> image = WriteMeshFile(s);
    ASSERT_TRUE(mesh.Parse(image.data(), image.size(), false));
    COrientation frame;
    frame.SetIdentity();
    frame.GetPosition() = TVector(10, 0, 0);
    instance.Init(&mesh, &frame, nullptr);
    state = services->GetPatchLodState(instance);
    ASSERT_NE(state, nullptr);
  }

  MeshData mesh;
  CMeshInstance instance;
  CTerrainMeshServices* services = nullptr;
  PatchLodState* state = nullptr;
};

TEST_F(MeshTerrainServicesTest, PatchesTessellateAndEvaluateInTheWorld) {
  EXPECT_EQ(services->GetPatchCount(*state), 1u);
  std::vector<PatchVertex> vertices;
  std::vector<PatchTriangle> triangles;
  services->TessellatePatch(*state, 0, vertices, triangles);
  // Eight segments per edge give 9 x 9 vertices and 8 x 8 x 2 triangles.
  ASSERT_EQ(vertices.size(), 81u);
  ASSERT_EQ(triangles.size(), 128u);
  EXPECT_EQ(vertices[8].TexU, 1.0f);
  EXPECT_EQ(vertices[8].TexV, 0.0f);
  for (const PatchTriangle& t : triangles) {
    for (uint16_t index : t.Indices) EXPECT_LT(index, vertices.size());
  }
  // There is no patch 1, and the vectors still hold patch 0, so the call has to empty them.
  services->TessellatePatch(*state, 1, vertices, triangles);
  EXPECT_TRUE(vertices.empty() && triangles.empty());

  const TVector corner = services->EvaluateWorldPoint(*state, 0, 1.0f, 1.0f);
  // The far corner is at x = 3 in the mesh and at 13 in the world.
  EXPECT_EQ(corner.x, 13.0f);
  EXPECT_EQ(corner.z, 5.0f);
  const TBox box = services->GetPatchBounds(*state, 0);
  EXPECT_EQ(box.min.x, 10.0f);
  EXPECT_EQ(box.max.y, 3.0f);
  EXPECT_FALSE(services->PatchMaterialHasAlpha(*state, 0));
  TerrainTexture texture;
  EXPECT_FALSE(services->GetPatchTexture(instance, 0, texture));
  EXPECT_EQ(services->FindPatchGroup(instance, 0), nullptr);
}

TEST_F(MeshTerrainServicesTest, CacheSlotsAndInstanceBoundsCoverThePatches) {
  ASSERT_NE(services->GetPatchCacheSlot(*state, 0), nullptr);
  EXPECT_EQ(*services->GetPatchCacheSlot(*state, 0), 0xFFFF);
  EXPECT_EQ(services->GetPatchCacheSlot(*state, 1), nullptr);
  TBox box;
  instance.GetWorldBounds(box, false);
  EXPECT_GE(box.max.z, 5.0f);  // the patch lies above the flat grid
  EXPECT_GE(box.max.x, 13.0f);
}

}  // namespace
