/*
 * Takes lightmaps from the planning of a face's texel block through baking, saving and loading to
 * the regrouping of the mesh by page. PlanFaceBlock sizes a block from the face's edges and the
 * texel spacing, and BakeLightMaps places the blocks on pages, fills the instance's face records
 * and writes files into the working directory. ReadLightMapFile and LoadLightMaps bring them back
 * for another instance. Resolution boxes filed in an octree scale the spacing of the faces that
 * lie wholly inside them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/Vector.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/VertexGroupTable.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshNode.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/LightManager.h"
#include "scene/lighting/LightMapResBox.h"
#include "scene/lighting/LightmapBaker.h"
#include "scene/lighting/LightmapFile.h"
#include "spatial/Octree.h"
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
    // The longest edge runs along the block's width and its length over the spacing is rounded up:
    // 4.123 at spacing 1 gives 5 texels. Sizes stay between 2 and 256. Corners are snapped to
    // texel centres, hence the .5 in each coordinate. In the clamped case the corner halfway along
    // the edge falls at 127.5 of 255 and lands on 128.5.
    const LightmapBlockPlan plan = PlanFaceBlock(c.corners, c.spacing);
    EXPECT_EQ(plan.width, c.width) << c.name;
    EXPECT_EQ(plan.height, c.height) << c.name;
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(plan.uv[k], c.uv[k]) << c.name << " " << k;
  }
}

struct BakeFixture : testing::Test {
  testing_support::TempDir dir;
  // The bake writes its files under plain names, so it has to run inside the temporary folder. The
  // folder is declared first because this member needs its path.
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  std::unique_ptr<MeshData> mesh = Parse(Squares("box", {0.0f, 1.0f}));
  // The bake is not handed this manager, yet its pages turn up in the manager's shared list, so it
  // must exist before the bake starts.
  CDynamicLightMapManager registry;
  platform::DebugCapture capture;
  void SetUp() override {
    ASSERT_NE(mesh, nullptr);
    // ReadLightMapFile gets just the mesh, so the mesh carries a file name matching the "box" that
    // the tests pass to the bake.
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
    // A block 6 texels long has its outer centres 5 texels apart, so a whole block spans at least
    // 5/64, well above this limit.
    EXPECT_GT(hi - lo, 2.0f / 64.0f);
  }
  // With the last argument false the face records are still saved, but no textures are made and no
  // .lit page is written.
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
  // Four one-texel blocks fit on a page just 4 texels wide.
  EXPECT_EQ(baked.GetLightmapTextures()[0]->GetBitmap()->width, 4u);
  ASSERT_EQ(registry.shared.size(), 1u);
  EXPECT_TRUE(baked.IsLightmapped());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "box_LtMap_00.lit"));

  // The second instance shares the mesh data but has no lightmaps of its own, so what it gets must
  // come from the files.
  CMeshInstance loaded;
  loaded.Init(mesh.get(), nullptr, nullptr);
  LightMapFileData data;
  ASSERT_TRUE(ReadLightMapFile(mesh.get(), nullptr, data));
  EXPECT_FALSE(data.outOfDate);
  const auto* records = data.Find(mesh.get());
  ASSERT_NE(records, nullptr);
  for (uint32_t f = 0; f < 4; ++f) {
    EXPECT_EQ((*records)[f].texture, baked.GetFaceLightmaps()[f].texture);
    // The coordinates are compared exactly: the file must keep the full float value.
    EXPECT_EQ((*records)[f].corners[2].u, baked.GetFaceLightmaps()[f].corners[2].u);
  }
  ASSERT_TRUE(LoadLightMaps(registry, &loaded, nullptr));
  uint32_t colour = 0;
  // Loading also writes the mesh's corner colours, black here because nothing was lit. The mask
  // leaves out the alpha byte.
  std::memcpy(&colour, mesh->faceTextures[0].corners[0].colour, 4);
  EXPECT_EQ(colour & 0xFFFFFFu, 0u);
  // Releasing through the baked instance alone empties the shared list, although a second instance
  // has loaded the same maps.
  registry.ReleaseLightMaps(&baked);
  EXPECT_TRUE(registry.shared.empty());
}

}  // namespace

namespace {

TEST_F(BakeFixture, UnlitFacesBakeWhiteAndPagesRegroupTheMesh) {
  CTexture unlit;
  unlit.flags |= kTextureUnlit;
  // Slot 0 belongs to the first square, faces 0 and 1, and gets the unlit texture. Slot 1 stays
  // null, so faces 2 and 3 are lit normally.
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
    // Turns a page coordinate back into a texel index. Coordinates sit at texel centres, so
    // truncation finds the right one: 0.125 on a page 4 wide gives 0.5, which is texel 0.
    texel = reinterpret_cast<const uint32_t*>(bitmap->pixels)[size_t(uv.v * float(bitmap->height)) * bitmap->width +
                                                              size_t(uv.u * float(bitmap->width))];
    // Unlit faces come out white whatever the lights do; the other two are black because the bake
    // has none.
    EXPECT_EQ(texel & 0xFFFFFFu, f < 2 ? 0xFFFFFFu : 0u) << "face " << f;
  }
  ASSERT_NE(mesh->sectionTable, nullptr);
  // The four faces share one page, so they form one section with 4 * 3 = 12 indices.
  EXPECT_EQ(mesh->sectionTable->SectionCount(), 1u);
  EXPECT_EQ(mesh->sectionTable->indices.size(), 12u);
  EXPECT_NE(mesh->flags & kMeshLightmappedSections, 0u);
  // The mesh belongs to the fixture and outlives the local texture, so the pointer is removed
  // before that texture goes out of scope.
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
  // Page 0 appears again after page 1, which tells a split by runs of faces from a split by page
  // number.
  const uint32_t pages[] = {0, 0, 1, 0};
  for (uint32_t f = 0; f < 4; ++f) records[f].texture = pages[f];
  SplitVertexGroupsByLightmap(mesh.get(), records);
  EXPECT_EQ(mesh->vertexGroups->groupCount, 3u);
  // Face 3 is on page 0 like faces 0 and 1 but gets a group of its own, because face 2 lies
  // between them.
  EXPECT_EQ(mesh->vertexGroups->groupOfFace, (std::vector<uint32_t>{0, 0, 1, 2}));
  ASSERT_TRUE(BuildLightmapSections(mesh.get(), records));
  // The table has one entry more than there are sections: the last marks the end. Section 1
  // therefore covers faces 2 to 3, the end excluded, and its vertices start at 3 * 2 = 6.
  EXPECT_EQ(mesh->sectionTable->firstFace, (std::vector<uint32_t>{0, 2, 3, 4}));
  EXPECT_EQ(mesh->sectionTable->firstVertex, (std::vector<uint32_t>{0, 6, 9, 12}));
}

}  // namespace

namespace {

// Two unit squares (faces 0, 1 at height 0; faces 2, 3 at height 1) with
// resolution boxes: each node sits at (0.5, 0.5, 0) and holds its box about
// itself, lows then highs, then its property text.
struct ResBoxScene {
  struct Box {
    float limits[6];
    std::string text;
  };
  std::unique_ptr<MeshData> mesh;
  CMeshInstance instance;
  COctree tree;

  explicit ResBoxScene(const std::vector<Box>& boxes) {
    MeshFileSpec model = Squares("box", {0.0f, 1.0f});
    for (const Box& box : boxes) {
      MeshWriterNode node;
      node.type = kNodeBoxVolume;
      node.position = TVector(0.5f, 0.5f, 0.0f);
      ByteWriter w;
      // The node's data is six floats followed by the text. The order of writing has to match what
      // CLightMapResBox reads in Init.
      for (float limit : box.limits) w.F32(limit);
      w.CString(box.text);
      node.data = w.Take();
      model.nodes.push_back(node);
    }
    mesh = Parse(model);
    mesh->fileName = "box.mesh";
    instance.Init(mesh.get(), nullptr, nullptr);
    // The root spans -10 to 10 on each axis, which leaves ample room around the squares and the
    // boxes.
    tree.NewRoot(TBox(TVector(-10, -10, -10), TVector(10, 10, 10)));
  }
  // The factor each face bakes at while the boxes are filed.
  std::vector<float> Factors() {
    std::vector<std::unique_ptr<CLightMapResBox>> filed;
    for (uint32_t n = 0; n < mesh->NodeCount(); ++n) {
      filed.push_back(std::make_unique<CLightMapResBox>());
      filed.back()->Init(&instance, n);
      tree.SetObjectEnabled(filed.back().get(), true);
    }
    std::vector<float> factors;
    for (uint32_t f = 0; f < 4; ++f) factors.push_back(FaceSpacingFactor(&instance, f, &tree));
    // The tree was given plain pointers, so the boxes must be taken out before the vector that
    // owns them is destroyed.
    for (const auto& box : filed) tree.RemoveObject(box.get());
    return factors;
  }
};

// The node sits at (0.5, 0.5, 0), so limits of -0.5 and 0.5 cover 0 to 1 in x and y.
constexpr float kLow = -0.5f, kHigh = 0.5f;
const std::string kFine = "resbox\npriority = 1\nsamplesize = 0.5\n";

// A box holding the upper square exactly: its faces touch every bound.
ResBoxScene::Box UpperSquareBox(const std::string& text = kFine) { return {{kLow, kLow, 1, kHigh, kHigh, 1}, text}; }

}  // namespace

// A face bakes at a box's sample size only while every corner lies in the
// box, its bounds included: one float inside any bound leaves the face out.
TEST(LightMapResBoxTest, FacesOnTheBoxEdgeAreInsideAndOnePastAreNot) {
  {
    // Faces 0 and 1 lie at height 0, outside the flat box at height 1, and keep the factor 1.
    ResBoxScene s({UpperSquareBox()});
    EXPECT_EQ(s.Factors(), (std::vector<float>{1.0f, 1.0f, 0.5f, 0.5f})) << "at every bound";
  }
  for (int bound = 0; bound < 6; ++bound) {
    ResBoxScene::Box box = UpperSquareBox();
    // The flat box first gains depth on the far side of the moved bound.
    if (bound % 3 == 2) box.limits[bound < 3 ? 5 : 2] = bound < 3 ? 2.0f : 0.0f;
    const float inward = bound < 3 ? 1.0f : -1.0f;
    // The second argument of nextafter gives just the direction; the bound moves by a single float
    // step, lows upwards and highs downwards.
    box.limits[bound] = std::nextafter(box.limits[bound], box.limits[bound] + inward);
    ResBoxScene s({box});
    const std::vector<float> factors = s.Factors();
    // The two triangles share a diagonal that ends at opposite corners of the square, so both
    // touch the four side bounds, and both are flat against the z bounds. Moving any one bound
    // must exclude both.
    EXPECT_EQ(factors[2], 1.0f) << "one past bound " << bound;
    EXPECT_EQ(factors[3], 1.0f) << "one past bound " << bound;
  }
  ResBoxScene::Box swapped = UpperSquareBox();
  for (int axis = 0; axis < 3; ++axis) std::swap(swapped.limits[axis], swapped.limits[axis + 3]);
  ResBoxScene s({swapped});
  EXPECT_EQ(s.Factors()[2], 0.5f) << "either bound may be the larger";
}

TEST(LightMapResBoxTest, HighestPriorityWinsAndBadSampleSizesBakeAtOne) {
  platform::DebugCapture capture;
  struct Case {
    const char* name;
    std::vector<ResBoxScene::Box> boxes;
    float factor;
    bool reported;
  } cases[] = {
      {"higher priority later", {UpperSquareBox(), UpperSquareBox("resbox\npriority = 2\nsamplesize = 0.25\n")}, 0.25f,
       false},
      {"higher priority first", {UpperSquareBox("resbox\npriority = 2\nsamplesize = 0.25\n"), UpperSquareBox()}, 0.25f,
       false},
      {"sample size 0", {UpperSquareBox("resbox\npriority = 1\nsamplesize = 0\n")}, 1.0f, true},
      {"no sample size", {UpperSquareBox("resbox\n")}, 1.0f, true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a message from an earlier one is not counted.
    capture.Clear();
    ResBoxScene s(c.boxes);
    // The size multiplies the spacing, so 0 would leave no spacing at all. A zero or missing size
    // falls back to 1 and is reported, and the valid cases must report nothing.
    EXPECT_EQ(s.Factors()[2], c.factor) << c.name;
    EXPECT_EQ(capture.Text().find("Bad Lightmap Res Box Value: resbox") != std::string::npos, c.reported) << c.name;
  }
}

// The bake files the mesh's resolution boxes: a face in the fine box gets the
// larger block, and no box outlives the bake.
TEST_F(BakeFixture, ResolutionBoxesRefineTheirFacesDuringTheBake) {
  ResBoxScene s({UpperSquareBox()});
  CEnvironmentContext environment;
  // The boxes are found through the tree, so the environment and its light manager are both
  // pointed at the one the scene uses.
  environment.spatialIndex = &s.tree;
  environment.lightManager->index = &s.tree;
  ASSERT_TRUE(BakeLightMaps(&s.instance, &environment, 0.25f, "box", false));
  // The block's long side on the page, whichever way the page placed it.
  auto extent = [&](uint32_t face) {
    const MeshUv* c = s.instance.GetFaceLightmaps()[face].corners;
    return std::max(std::max({c[0].u, c[1].u, c[2].u}) - std::min({c[0].u, c[1].u, c[2].u}),
                    std::max({c[0].v, c[1].v, c[2].v}) - std::min({c[0].v, c[1].v, c[2].v}));
  };
  ASSERT_EQ(s.instance.GetFaceLightmaps().size(), 4u);
  // Diagonals of 1.414 at spacings 0.125 and 0.25: 12 and 6 texels wide.
  EXPECT_FLOAT_EQ(extent(2) / extent(0), 11.0f / 5.0f);
  BoundedObjectList left;
  // The bake files the boxes itself, so the tree must hold none of them once it is done.
  s.tree.CollectAll(&left, kLightMapResBoxQueryClass);
  EXPECT_TRUE(left.empty());
}
