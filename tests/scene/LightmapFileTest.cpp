/*
 * Follows baked lightmap records from a mesh instance into a file image and back.
 * BuildLightMapFile makes the image, a test may then alter its bytes or the mesh's face order, and
 * ParseLightMapFile matches what is left against a mesh. The load tests use real files in a
 * temporary folder: Bake writes pages and records, and LoadLightMaps brings them back through a
 * manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Settings.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/lighting/LightmapFile.h"
#include "scene/lighting/LightmapPages.h"
#include "support/TempDir.h"

namespace {

using instance_fixtures::Parse;
using instance_fixtures::Squares;

// Face f's record: its own page and coordinates that tell the faces apart.
FaceLightmapRecord RecordFor(uint32_t f) {
  FaceLightmapRecord r;
  // u depends on the face while v does not: face 3 gets (0.30, 0.20), (0.31, 0.25) and (0.32,
  // 0.30), so a record given to the wrong face shows up in u even when the page agrees.
  for (uint32_t k = 0; k < 3; ++k) r.corners[k] = {0.1f * float(f) + 0.01f * float(k), 0.2f + 0.05f * float(k)};
  r.texture = f % 2;
  return r;
}

// The instance is given a raw pointer to the mesh, so mesh is declared first and is destroyed
// after it.
struct BakedBox {
  std::unique_ptr<MeshData> mesh = Parse(Squares("box", {0.0f, 1.0f}));
  CMeshInstance instance;
  std::vector<uint8_t> image;
  BakedBox() {
    instance.Init(mesh.get(), nullptr, nullptr);
    std::vector<FaceLightmapRecord> records;
    for (uint32_t f = 0; f < mesh->faceCount; ++f) records.push_back(RecordFor(f));
    instance.SetFaceLightmaps(records);
    BuildLightMapFile(&instance, 2, image);
  }
};

void ExpectRecord(const FaceLightmapRecord& got, const FaceLightmapRecord& want) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(got.corners[k].u, want.corners[k].u);
    EXPECT_EQ(got.corners[k].v, want.corners[k].v);
  }
  EXPECT_EQ(got.texture, want.texture);
}

// A face whose record was not loaded keeps zero bytes. Comparing bytes is stricter than comparing
// values: a corner of -0.0f would not pass.
bool IsZero(const FaceLightmapRecord& r) {
  const FaceLightmapRecord zero{};
  return std::memcmp(&r, &zero, sizeof r) == 0;
}

// The header holds the format marker as a float at byte 0, the face count at byte 4 and the page
// count at byte 8.
TEST(LightmapFileTest, ImageHoldsOneChunkPerMesh) {
  BakedBox box;
  ASSERT_EQ(box.image.size(), kLightMapChunkHeaderSize + 4 * kLightMapFaceRecordSize);
  float marker = 0;
  uint32_t faces = 0, pages = 0;
  std::memcpy(&marker, box.image.data(), 4);
  std::memcpy(&faces, box.image.data() + 4, 4);
  std::memcpy(&pages, box.image.data() + 8, 4);
  EXPECT_EQ(marker, 4.0f);
  EXPECT_EQ(faces, 4u);
  EXPECT_EQ(pages, 2u);
}

// Records follow a face's position, not its index. New face 0 is old face 3, so it must receive u
// from 0.30 and page 1. A change of order alone does not make the file out of date.
TEST(LightmapFileTest, ReorderedFacesFindTheirRecordsByPosition) {
  BakedBox box;
  MeshFileSpec meshSpec = Squares("box", {0.0f, 1.0f});
  // Faces, textures and the optional normals are parallel arrays and have to turn round together,
  // or a face would carry another one's data.
  std::reverse(meshSpec.faces.begin(), meshSpec.faces.end());
  std::reverse(meshSpec.faceTextures.begin(), meshSpec.faceTextures.end());
  if (meshSpec.faceNormals) std::reverse(meshSpec.faceNormals->begin(), meshSpec.faceNormals->end());
  auto reordered = Parse(meshSpec);
  ASSERT_NE(reordered, nullptr);
  LightMapFileData data;
  ASSERT_TRUE(ParseLightMapFile(box.image.data(), box.image.size(), reordered.get(), data));
  EXPECT_FALSE(data.outOfDate);
  EXPECT_EQ(data.pageCount, 2u);
  const auto* records = data.Find(reordered.get());
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->size(), 4u);
  for (uint32_t f = 0; f < 4; ++f) ExpectRecord((*records)[f], RecordFor(3 - f));
}

void PutU32(std::vector<uint8_t>& image, size_t at, uint32_t value) { std::memcpy(image.data() + at, &value, 4); }
void PutF32(std::vector<uint8_t>& image, size_t at, float value) { std::memcpy(image.data() + at, &value, 4); }
// Inside a record the page number sits at byte 24, and the float at byte 28 takes part in matching
// the face.
size_t RecordAt(uint32_t face) { return kLightMapChunkHeaderSize + face * kLightMapFaceRecordSize; }

struct DamageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  std::vector<bool> loaded;  // per face: its record survived
};

class LightmapFileDamageTest : public testing::TestWithParam<DamageCase> {};

// Damaged records do not fail the parse: it returns true, sets outOfDate and still supplies one
// entry per face, zeroed where nothing matched. A wrong format marker, in contrast, refuses the
// whole image.
TEST_P(LightmapFileDamageTest, LoadsWhatStillMatchesAndWarns) {
  BakedBox box;
  GetParam().damage(box.image);
  LightMapFileData data;
  ASSERT_TRUE(ParseLightMapFile(box.image.data(), box.image.size(), box.mesh.get(), data));
  EXPECT_TRUE(data.outOfDate);
  const auto* records = data.Find(box.mesh.get());
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->size(), 4u);
  for (uint32_t f = 0; f < 4; ++f) {
    if (GetParam().loaded[f]) {
      ExpectRecord((*records)[f], RecordFor(f));
    } else {
      EXPECT_TRUE(IsZero((*records)[f])) << "face " << f;
    }
  }
}

// FaceMoved changes the matching float of record 1, so that face alone loses its record.
// RecordCutShort ends two bytes into the float at offset 28 of record 2, which costs faces 2 and
// 3. Eight bytes hold the marker and the face count but not the page count, so nothing loads. A
// face count of 0xFFFFFFFF must not lead the reader past the image: the four stored records still
// load.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightmapFileDamageTest,
    testing::Values(
        DamageCase{"FaceMoved", [](std::vector<uint8_t>& i) { PutF32(i, RecordAt(1) + 28, 7.5f); },
                   {true, false, true, true}},
        DamageCase{"RecordCutShort", [](std::vector<uint8_t>& i) { i.resize(RecordAt(2) + 30); },
                   {true, true, false, false}},
        DamageCase{"ShorterThanHeader", [](std::vector<uint8_t>& i) { i.resize(8); }, {false, false, false, false}},
        DamageCase{"PageBeyondAnyBake", [](std::vector<uint8_t>& i) { PutU32(i, RecordAt(2) + 24, 0x7FFFFFFFu); },
                   {true, true, false, true}},
        DamageCase{"MoreFacesThanStored", [](std::vector<uint8_t>& i) { PutU32(i, 4, 0xFFFFFFFFu); },
                   {true, true, true, true}}),
    [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

// Page numbers run below 1024: the last page a bake may write is loaded and
// counted, the page limit itself comes from a damaged file.
TEST(LightmapFileTest, ThePageBelowTheLimitLoadsAndThePageLimitIsRefused) {
  struct Case {
    uint32_t page;
    bool loaded;
    uint32_t pages;
  };
  // A loaded page can raise the count above the header's 2: page 1023 gives 1023 + 1 = 1024. With
  // page 1024 refused the count stays 2.
  for (const Case& c : {Case{1023, true, 1024}, Case{1024, false, 2}}) {
    SCOPED_TRACE(c.page);
    BakedBox box;
    PutU32(box.image, RecordAt(2) + 24, c.page);
    LightMapFileData data;
    ASSERT_TRUE(ParseLightMapFile(box.image.data(), box.image.size(), box.mesh.get(), data));
    EXPECT_EQ(data.outOfDate, !c.loaded);
    EXPECT_EQ(data.pageCount, c.pages);
    const auto* records = data.Find(box.mesh.get());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ((*records)[2].texture, c.loaded ? c.page : 0u);

    // Counting on an instance keeps the same limit with no file involved. When page 1024 on face 2
    // is ignored, faces 1 and 3 still use page 1, which gives 2.
    std::vector<FaceLightmapRecord> kept;
    for (uint32_t f = 0; f < box.mesh->faceCount; ++f) kept.push_back(RecordFor(f));
    kept[2].texture = c.page;
    box.instance.SetFaceLightmaps(kept);
    EXPECT_EQ(CountLightMapPages(&box.instance), c.pages);
  }
}

TEST(LightmapFileTest, OlderFormatIsRefused) {
  BakedBox box;
  PutF32(box.image, 0, 3.0f);
  platform::DebugCapture capture;
  LightMapFileData data;
  EXPECT_FALSE(ParseLightMapFile(box.image.data(), box.image.size(), box.mesh.get(), data));
  EXPECT_TRUE(capture.Contains("*****************OLD VERSION OF LIGHTS.BIN***************\n"));
  EXPECT_TRUE(data.meshes.empty());
}

// Without a folder the path keeps its directories and loses its extension. With one, the last path
// component is appended to the folder as given, so the folder has to bring its own trailing
// separator.
TEST(LightmapFileTest, BaseNames) {
  MeshData mesh;
  struct Case {
    const char* path;
    const char* folder;
    const char* base;
  } cases[] = {{"data\\ships\\hull.mesh", nullptr, "data\\ships\\hull"},
               {"data\\ships\\hull.mesh", "levels/port/", "levels/port/hull"},
               {"meshes/deck.mesh", "lv\\", "lv\\deck"},
               {"a.me", nullptr, ""}};
  for (const Case& c : cases) {
    mesh.fileName = c.path;
    EXPECT_EQ(LightMapBaseName(mesh, c.folder), c.base) << c.path;
  }
}

// Raising the level halves each colour once per step and leaves alpha alone: 0x80FF8040 becomes
// 0x807F4020 from 0 to 1. Lowering it doubles them, capped so that no channel spills into the
// next: from 2 to 0, 0x41 counts as 0x3F and becomes 0xFC.
TEST(LightmapFileTest, ShiftBringsPagesToTheCurrentLevel) {
  struct Case {
    uint32_t stored, current, in, out;
  } cases[] = {{0, 1, 0x80FF8040u, 0x807F4020u},
               {0, 2, 0x12030507u, 0x12000101u},
               {1, 0, 0x80FF8040u, 0x80FEFE80u},
               {2, 0, 0x40103F41u, 0x4040FCFCu},
               {1, 1, 0x01020304u, 0x01020304u}};
  for (const Case& c : cases) {
    CTexture texture;
    texture.Create(&c.in, 4, 1, 1, 0xFF0000, 0xFF00, 0xFF, 0, 0, "LightMap", true);
    // The stored level lives in the material flags from bit 12 up. The shift must update it along
    // with the pixels, or a second call would shift them again.
    texture.material = (texture.material & ~kMaterialLightmapLevelMask) | (c.stored << 12);
    ShiftLightMapLevel(texture, c.current);
    uint32_t got = 0;
    std::memcpy(&got, texture.GetBitmap()->pixels, 4);
    EXPECT_EQ(got, c.out) << c.stored << " -> " << c.current;
    EXPECT_EQ((texture.material & kMaterialLightmapLevelMask) >> 12, c.current);
  }
}

// A baked box in a temporary game folder: its pages and its lightmap file.
class LightmapLoadTest : public testing::Test {
 protected:
  // Members are destroyed in reverse order, so the working directory is put back before the folder
  // goes away.
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  std::unique_ptr<MeshData> mesh = Parse(Squares("box", {0.0f, 1.0f}));
  CDynamicLightMapManager registry;

  static constexpr uint32_t kColour = 0xFF336699u;

  void SetUp() override {
    ASSERT_NE(mesh, nullptr);
    // Loading derives its file names from this: box.mesh gives the base name box, under which Bake
    // writes.
    mesh->fileName = "box.mesh";
  }

  // Bakes every face into `pages` pages of one colour and writes the files.
  void Bake(uint32_t pages) {
    LightMapPageSet set;
    std::vector<std::unique_ptr<CTexture>> owned;
    std::vector<FaceLightmapRecord> records(mesh->faceCount);
    const std::vector<uint32_t> pixels(256 * 256, kColour);
    for (uint32_t f = 0; f < mesh->faceCount; ++f) {
      // A first face that fills a page pushes the others onto a second one.
      const uint32_t size = f == 0 && pages == 2 ? 256 : 4;
      // Texel centres of a 4 x 4 block. AllocateBlock rewrites them in place as page coordinates,
      // so the records must copy them after the call.
      float uv[6] = {0.5f, 0.5f, 3.5f, 0.5f, 0.5f, 3.5f};
      records[f].texture = set.AllocateBlock(uv, size, size, pixels.data());
      for (int k = 0; k < 3; ++k) records[f].corners[k] = {uv[2 * k], uv[2 * k + 1]};
    }
    for (auto& page : set.pages)
      if (page->texture != nullptr) owned.emplace_back(page->texture);
    ASSERT_TRUE(set.SavePages("box"));
    CMeshInstance baked;
    baked.Init(mesh.get(), nullptr, nullptr);
    baked.SetFaceLightmaps(records);
    std::vector<uint8_t> image;
    BuildLightMapFile(&baked, pages, image);
    ASSERT_TRUE(WriteLightMapFile(LightMapFileName("box"), image));
  }
};

// Without the feature flag the page colours end up in the mesh's corners, and neither textures nor
// records are kept. The instance still counts as lightmapped.
TEST_F(LightmapLoadTest, DefaultTurnsLightmapsIntoCornerColours) {
  Bake(1);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  ASSERT_TRUE(LoadLightMaps(registry, &instance, nullptr));
  EXPECT_TRUE(instance.IsLightmapped());
  EXPECT_FALSE(instance.HasFaceLightmaps());
  EXPECT_TRUE(instance.GetLightmapTextures().empty());
  EXPECT_TRUE(registry.shared.empty());
  for (uint32_t f = 0; f < mesh->faceCount; ++f) {
    uint32_t colour = 0;
    std::memcpy(&colour, mesh->faceTextures[f].corners[1].colour, 4);
    EXPECT_EQ(colour, kColour) << "face " << f;
  }
}

// The second load of the same mesh adds a reference instead of textures of its own, and the set
// disappears with its last reference.
TEST_F(LightmapLoadTest, KeptTexturesAreSharedBetweenInstances) {
  Bake(2);
  CGameSettings settings;
  settings.Display().featureFlags |= kFeatureLightmaps;
  SetSettings(&settings);
  {
    CMeshInstance first, second;
    first.Init(mesh.get(), nullptr, nullptr);
    second.Init(mesh.get(), nullptr, nullptr);
    ASSERT_TRUE(LoadLightMaps(registry, &first, nullptr));
    ASSERT_TRUE(LoadLightMaps(registry, &second, nullptr));
    ASSERT_EQ(registry.shared.size(), 1u);
    EXPECT_EQ(registry.shared[0].references, 2u);
    ASSERT_EQ(first.GetLightmapTextures().size(), 2u);
    EXPECT_EQ(second.GetLightmapTextures(), first.GetLightmapTextures());
    EXPECT_NE(second.GetFaceLightmap(1), nullptr);
    EXPECT_TRUE(second.IsLightmapped());
    registry.ReleaseLightMaps(&first);
    EXPECT_EQ(registry.shared[0].references, 1u);
    registry.ReleaseLightMaps(&second);
    EXPECT_TRUE(registry.shared.empty());
    EXPECT_TRUE(second.GetLightmapTextures().empty());
  }
  SetSettings(nullptr);
}

// A failed load must leave nothing half done: neither face records nor a shared set may remain.
TEST_F(LightmapLoadTest, MissingPageFailsAndFreesTheRecords) {
  Bake(2);
  std::filesystem::remove(dir.Path() / "box_LtMap_01.lit");
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  EXPECT_FALSE(LoadLightMaps(registry, &instance, nullptr));
  EXPECT_FALSE(instance.HasFaceLightmaps());
  EXPECT_TRUE(registry.shared.empty());
}

// Nothing was baked, so there is no lightmap file. That is an ordinary case, reported by the
// return value and not by debug output.
TEST_F(LightmapLoadTest, MissingFileFailsQuietly) {
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  platform::DebugCapture capture;
  EXPECT_FALSE(LoadLightMaps(registry, &instance, nullptr));
  EXPECT_TRUE(capture.Text().empty());
}

}  // namespace
