/*
 * Tests how the light map manager hands out space on dynamic pages and counts references to shared
 * sets. A page is a grid of 16 x 16 slots, each 16 texels wide. Allocation works out from an
 * instance's face records how many slots it needs, marks them with the instance as owner, and
 * gives that instance a texture and a matrix. Space has to be released while the instance still
 * exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "scene/lighting/DynamicLightMapManager.h"

namespace {

using instance_fixtures::Parse;
using instance_fixtures::Squares;

// Black pixels matter to the tests: an allocated area turns white, so what lies outside it can be
// told apart. The raw pointer is handed to a manager, and no test deletes it.
CTexture* NewPage() {
  auto* texture = new CTexture();
  const std::vector<uint32_t> pixels(256 * 256, 0);
  texture->Create(pixels.data(), 4, 256, 256, 0xFF0000, 0xFF00, 0xFF, 0, 259, "LightMap", true);
  return texture;
}

// Faces on the given page whose corners reach from the first texel centre of
// a `texels`-wide source page to `reach`.
std::vector<FaceLightmapRecord> FacesOnPage(uint32_t faces, uint32_t page, float texels, float reach) {
  std::vector<FaceLightmapRecord> records(faces);
  for (FaceLightmapRecord& r : records) {
    // This half-texel corner is the one trace of the source page's width in the records: 0.5 / 48
    // stands for a page of 48 texels.
    r.corners[0] = {0.5f / texels, 0.5f / texels};
    r.corners[1] = {reach, 0.5f / texels};
    r.corners[2] = {0.5f / texels, reach};
    r.texture = page;
  }
  return records;
}

struct LightmapRegistryTest : testing::Test {
  std::unique_ptr<MeshData> mesh = Parse(Squares("box", {0.0f}));
  CMeshInstance instance;
  void SetUp() override {
    ASSERT_NE(mesh, nullptr);
    instance.Init(mesh.get(), nullptr, nullptr);
  }
};

TEST_F(LightmapRegistryTest, GlobalPointerFollowsTheManager) {
  {
    CDynamicLightMapManager registry;
    EXPECT_EQ(CDynamicLightMapManager::Get(), &registry);
  }
  EXPECT_EQ(CDynamicLightMapManager::Get(), nullptr);
}

TEST_F(LightmapRegistryTest, WithoutPagesEveryAllocationFails) {
  CDynamicLightMapManager registry;
  instance.SetFaceLightmaps(FacesOnPage(2, 0, 48, 1.0f));
  platform::DebugCapture capture;
  EXPECT_FALSE(registry.AllocateDynamicLightMap(&instance));
  EXPECT_TRUE(capture.Contains("No Dynamic Light Map Space!\n"));
}

// The slots per side are texels * reach / 16: 48 gives 3, and 64 used up to one half gives 2. The
// matrix scale is the source width over the page width, 48 / 256 = 0.1875, whatever the reach.
TEST_F(LightmapRegistryTest, SourcePageSizeChoosesCells) {
  struct Case {
    float texels, reach;
    uint32_t cells;
  } cases[] = {{48, 1.0f, 3}, {256, 1.0f, 16}, {64, 0.5f, 2}, {16, 1.0f, 1}};
  for (const Case& c : cases) {
    CDynamicLightMapManager registry;
    registry.AddDynamicPage(NewPage());
    instance.SetFaceLightmaps(FacesOnPage(2, 0, c.texels, c.reach));
    platform::DebugCapture capture;
    ASSERT_TRUE(registry.AllocateDynamicLightMap(&instance)) << c.texels;
    uint32_t used = 0;
    // Counts the slots of the whole square, so three per side must give 9.
    for (const LightMapSlot& slot : registry.pages[0].slots) used += slot.owner == &instance ? 1 : 0;
    EXPECT_EQ(used, c.cells * c.cells) << c.texels;
    ASSERT_EQ(instance.GetLightmapRecords().size(), 1u);
    EXPECT_FLOAT_EQ(instance.GetLightmapRecords()[0].m[0], c.texels / 256.0f);
    EXPECT_EQ(instance.GetLightmapTextures()[0], registry.pages[0].texture);
    registry.ReleaseLightMaps(&instance);
    for (const LightMapSlot& slot : registry.pages[0].slots) EXPECT_EQ(slot.owner, nullptr);
    EXPECT_TRUE(instance.GetLightmapRecords().empty());
  }
}

// The first square covers slots 0 to 2 of the top row, so the second starts at slot 3, an offset
// of 3 / 16 of the page.
TEST_F(LightmapRegistryTest, SecondInstanceTakesTheNextFreeSquare) {
  CDynamicLightMapManager registry;
  registry.AddDynamicPage(NewPage());
  CMeshInstance other;
  other.Init(mesh.get(), nullptr, nullptr);
  instance.SetFaceLightmaps(FacesOnPage(2, 0, 48, 1.0f));
  other.SetFaceLightmaps(FacesOnPage(2, 0, 48, 1.0f));
  platform::DebugCapture capture;
  ASSERT_TRUE(registry.AllocateDynamicLightMap(&instance));
  ASSERT_TRUE(registry.AllocateDynamicLightMap(&other));
  EXPECT_TRUE(capture.Contains("Matching Dynamic Light Map Space! size 3 at (3,0) on Texture 0\n"));
  EXPECT_FLOAT_EQ(other.GetLightmapRecords()[0].m[12], 3 * 0.0625f);
  const uint32_t* pixels = reinterpret_cast<const uint32_t*>(registry.pages[0].texture->GetBitmap()->pixels);
  // The second area spans columns 48 to 95 and rows 0 to 47. This is its last texel, and the one
  // below it must stay untouched.
  EXPECT_EQ(pixels[47 * 256 + 95], 0xFFFFFFFFu);
  EXPECT_NE(pixels[48 * 256 + 95], 0xFFFFFFFFu);
  uint32_t page = 0, x = 0, y = 0;
  // A page has 16 slots per side, so 17 can never fit. Ten fit exactly in slots 6 to 15, beside
  // the two squares.
  EXPECT_FALSE(registry.FindDynamicSpace(17, page, x, y));
  ASSERT_TRUE(registry.FindDynamicSpace(10, page, x, y));
  EXPECT_EQ(x, 6u);
  EXPECT_EQ(y, 0u);
  // An instance gives its space back before it goes away.
  CDynamicLightMapManager::ReleaseDynamicLightMap(&other);
  CDynamicLightMapManager::ReleaseDynamicLightMap(&instance);
  EXPECT_TRUE(registry.FindDynamicSpace(16, page, x, y));
}

// The instance has a texture list, but no shared set is registered for its mesh. Its list is
// emptied, while the other mesh's set keeps its single reference.
TEST_F(LightmapRegistryTest, ReleasingAMeshWithoutSetChangesNoSet) {
  CDynamicLightMapManager registry;
  auto otherMesh = Parse(Squares("other", {0.0f}));
  registry.AddSharedSet(otherMesh.get(), {NewPage()});
  instance.SetLightmaps({nullptr}, {});
  registry.ReleaseLightMaps(&instance);
  ASSERT_EQ(registry.shared.size(), 1u);
  EXPECT_EQ(registry.shared[0].references, 1u);
  EXPECT_TRUE(instance.GetLightmapTextures().empty());
}

// The instance outlives the manager here, so the manager's destructor has to clear the texture and
// the matrix it gave out.
TEST_F(LightmapRegistryTest, DestroyingTheManagerReleasesDynamicOwners) {
  instance.SetFaceLightmaps(FacesOnPage(2, 0, 48, 1.0f));
  {
    CDynamicLightMapManager registry;
    registry.AddDynamicPage(NewPage());
    platform::DebugCapture capture;
    ASSERT_TRUE(registry.AllocateDynamicLightMap(&instance));
  }
  EXPECT_TRUE(instance.GetLightmapTextures().empty());
  EXPECT_TRUE(instance.GetLightmapRecords().empty());
}

}  // namespace
