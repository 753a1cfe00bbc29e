#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/Vector.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/VertexGroupTable.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/lighting/LightmapBaker.h"
#include "scene/lighting/LightmapFile.h"
#include "support/TempDir.h"

namespace {

using instance_fixtures::Parse;
using instance_fixtures::Squares;

TEST(LightmapBakerTest, BlockFollowsTheLongestEdge) {
  struct Case {
    const char* name;
    TVector corners[3];
    float spacing;
    uint32_t width, height;
    float uv[6];
  } cases[] = {
      {"SmallerThanSpacing", {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, 2.0f, 2, 2, {1.5f, 1.5f, 0.5f, 0.5f, 1.5f, 0.5f}},
      {"LongestEdgeSecond", {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}}, 1.0f, 5, 2, {4.5f, 1.5f, 0.5f, 0.5f, 4.5f, 0.5f}},
      {"ClampedTo256", {{0, 0, 0}, {600, 0, 0}, {300, 1, 0}}, 1.0f, 256, 2, {0.5f, 0.5f, 255.5f, 0.5f, 128.5f, 1.5f}},
  };
  for (const auto& c : cases) {
    const LightmapBlockPlan plan = PlanFaceBlock(c.corners, c.spacing);
    EXPECT_EQ(plan.width, c.width) << c.name;
    EXPECT_EQ(plan.height, c.height) << c.name;
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(plan.uv[k], c.uv[k]) << c.name << " " << k;
  }
}

struct BakeFixture : testing::Test {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  std::unique_ptr<MeshData> mesh = Parse(Squares("box", {0.0f, 1.0f}));
  CDynamicLightMapManager registry;
  platform::DebugCapture capture;
  void SetUp() override {
    ASSERT_NE(mesh, nullptr);
    mesh->fileName = "box.mesh";
  }
};

TEST_F(BakeFixture, WithoutFilesBlocksStayWhiteAndWhole) {
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  ASSERT_TRUE(BakeLightMaps(&instance, nullptr, 0.25f, "box", false));
  ASSERT_EQ(instance.GetFaceLightmaps().size(), 4u);
  // Each right triangle of a unit square: a 6 x 3 block on a 64 x 64 page.
  for (const FaceLightmapRecord& r : instance.GetFaceLightmaps()) {
    EXPECT_EQ(r.texture, 0u);
    float lo = 1.0f, hi = 0.0f;
    for (const MeshUv& uv : r.corners) lo = std::min({lo, uv.u, uv.v}), hi = std::max({hi, uv.u, uv.v});
    EXPECT_GT(hi - lo, 2.0f / 64.0f);
  }
  EXPECT_TRUE(instance.GetLightmapTextures().empty());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "box_lightmaps.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "box_LtMap_00.lit"));
}

TEST_F(BakeFixture, BakedFilesLoadBackOnAnotherInstance) {
  CMeshInstance baked;
  baked.Init(mesh.get(), nullptr, nullptr);
  ASSERT_TRUE(BakeLightMaps(&baked, nullptr, 0.5f, "box", true));
  // No lights: every block is black and collapses to one texel.
  ASSERT_EQ(baked.GetLightmapTextures().size(), 1u);
  EXPECT_EQ(baked.GetLightmapTextures()[0]->GetBitmap()->width, 4u);
  ASSERT_EQ(registry.shared.size(), 1u);
  EXPECT_TRUE(baked.IsLightmapped());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "box_LtMap_00.lit"));

  CMeshInstance loaded;
  loaded.Init(mesh.get(), nullptr, nullptr);
  LightMapFileData data;
  ASSERT_TRUE(ReadLightMapFile(mesh.get(), nullptr, data));
  EXPECT_FALSE(data.outOfDate);
  const auto* records = data.Find(mesh.get());
  ASSERT_NE(records, nullptr);
  for (uint32_t f = 0; f < 4; ++f) {
    EXPECT_EQ((*records)[f].texture, baked.GetFaceLightmaps()[f].texture);
    EXPECT_EQ((*records)[f].corners[2].u, baked.GetFaceLightmaps()[f].corners[2].u);
  }
  ASSERT_TRUE(LoadLightMaps(registry, &loaded, nullptr));
  uint32_t colour = 0;
  std::memcpy(&colour, mesh->faceTextures[0].corners[0].colour, 4);
  EXPECT_EQ(colour & 0xFFFFFFu, 0u);
  registry.ReleaseLightMaps(&baked);
  EXPECT_TRUE(registry.shared.empty());
}

}  // namespace

namespace {

TEST_F(BakeFixture, UnlitFacesBakeWhiteAndPagesRegroupTheMesh) {
  CTexture unlit;
  unlit.flags |= kTextureUnlit;
  mesh->slotTextures.assign(2, nullptr);
  mesh->slotTextures[0] = &unlit;
  CMeshInstance baked;
  baked.Init(mesh.get(), nullptr, nullptr);
  ASSERT_TRUE(BakeLightMaps(&baked, nullptr, 1.0f, "box", true));
  for (uint32_t f = 0; f < 4; ++f) {
    uint32_t texel = 0;
    const CTexture* page = baked.GetFaceLightmap(f);
    ASSERT_NE(page, nullptr);
    const CTextureBitmap* bitmap = page->GetBitmap();
    const MeshUv& uv = baked.GetFaceLightmaps()[f].corners[0];
    texel = reinterpret_cast<const uint32_t*>(bitmap->pixels)[size_t(uv.v * float(bitmap->height)) * bitmap->width +
                                                              size_t(uv.u * float(bitmap->width))];
    EXPECT_EQ(texel & 0xFFFFFFu, f < 2 ? 0xFFFFFFu : 0u) << "face " << f;
  }
  ASSERT_NE(mesh->sectionTable, nullptr);
  EXPECT_EQ(mesh->sectionTable->SectionCount(), 1u);
  EXPECT_EQ(mesh->sectionTable->indices.size(), 12u);
  EXPECT_NE(mesh->flags & kMeshLightmappedSections, 0u);
  mesh->slotTextures.clear();
  registry.ReleaseLightMaps(&baked);
}

TEST(LightmapRegroupTest, GroupsAndSectionsNeverMixPages) {
  auto mesh = Parse(Squares("box", {0.0f, 1.0f}));
  ASSERT_NE(mesh, nullptr);
  auto groups = std::make_unique<VertexGroupTable>();
  groups->faceCount = 4;
  groups->groupCount = 1;
  groups->groupOfFace = {0, 0, 0, 0};
  groups->members = {{0, 1, 2, 3}};
  mesh->vertexGroups = std::move(groups);
  std::vector<FaceLightmapRecord> records(4);
  const uint32_t pages[] = {0, 0, 1, 0};
  for (uint32_t f = 0; f < 4; ++f) records[f].texture = pages[f];
  SplitVertexGroupsByLightmap(mesh.get(), records);
  EXPECT_EQ(mesh->vertexGroups->groupCount, 3u);
  EXPECT_EQ(mesh->vertexGroups->groupOfFace, (std::vector<uint32_t>{0, 0, 1, 2}));
  ASSERT_TRUE(BuildLightmapSections(mesh.get(), records));
  EXPECT_EQ(mesh->sectionTable->firstFace, (std::vector<uint32_t>{0, 2, 3, 4}));
  EXPECT_EQ(mesh->sectionTable->firstVertex, (std::vector<uint32_t>{0, 6, 9, 12}));
}

}  // namespace
