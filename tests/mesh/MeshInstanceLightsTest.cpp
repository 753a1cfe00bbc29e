/*
 * Checks how a mesh instance deals with its lights, lightmaps and layers. Light nodes go in as
 * byte records and come back through the createLight hook, where LightCapture keeps what the
 * instance handed over; lightmap colours are read back from the instance itself. The hooks are
 * shared by the whole program, so a test sets one before the call that needs it and clears it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "render/Texture.h"

using namespace instance_fixtures;

namespace {

// Lights are the scene's; the tests only need distinct handles.
char g_lightStorage[4];
// Good for comparing only: there is no light behind the pointer. Valid indices are 0 to 3.
CLight* LightHandle(int i) { return reinterpret_cast<CLight*>(&g_lightStorage[i]); }

// The field order fixes the offsets read back later: rotation starts at byte 20, position at 56,
// the box minimum at 76 and its maximum at 88, which puts the maximum's z at 96.
std::vector<uint8_t> LightRecord(uint32_t flags) {
  ByteWriter w;
  w.U32(1);  // light kind, read by the scene
  w.U32(flags);
  for (int i = 0; i < 3; ++i) w.F32(0.0f);
  for (int i = 0; i < 9; ++i) w.F32(9.0f);  // rotation, overwritten
  for (int i = 0; i < 3; ++i) w.F32(9.0f);  // position, overwritten
  w.F32(0.0f);
  w.F32(0.0f);
  for (float v : {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}) w.F32(v);  // box
  while (w.Size() < kLightNodeSize) w.U8(0);
  return w.Take();
}

// Holds the createLight hook for its own lifetime and hands out handles 0, 1, 2, 3, 0 and so on.
// The hook keeps a pointer to this object, so the destructor has to clear it, and two captures
// must not overlap.
struct LightCapture {
  std::vector<std::vector<uint8_t>> records;
  std::vector<bool> attached;
  int next = 0;
  LightCapture() {
    GetMeshInstanceHooks().createLight = [this](CMeshInstance&, const uint8_t* record, bool isAttached) {
      // Copied, so the checks can look at the bytes after Init has returned.
      records.emplace_back(record, record + kLightNodeSize);
      attached.push_back(isAttached);
      return LightHandle(next++ % 4);
    };
  }
  ~LightCapture() { GetMeshInstanceHooks().createLight = nullptr; }
};

float FloatAt(const std::vector<uint8_t>& record, size_t offset) {
  float value = 0.0f;
  std::memcpy(&value, record.data() + offset, 4);
  return value;
}

}  // namespace

TEST(MeshInstanceLightsTest, AttachedLightNodesBecomeRootLightsPlacedByTheirNode) {
  MeshFileSpec meshSpec = Squares("lamp", {0.0f});
  MeshWriterNode moving;
  moving.type = kNodeLight;
  moving.position = TVector(2, 3, 4);
  moving.data = LightRecord(kLightMovesWithInstance);
  // Differs from the first node in its flags alone, so the flag decides which node gets a light
  // during Init.
  MeshWriterNode fixed = moving;
  fixed.data = LightRecord(0);
  meshSpec.nodes = {moving, fixed};
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);

  LightCapture capture;
  CMeshInstance first;
  first.Init(mesh.get(), nullptr, nullptr);
  // The second instance shows that the box is moved on a copy: had the first Init changed the
  // mesh's record, min x would now be -1 + 2 + 2 = 3 instead of 1.
  CMeshInstance second;
  second.Init(mesh.get(), nullptr, nullptr);
  ASSERT_EQ(capture.records.size(), 2u);  // one per instance, only the attached node
  EXPECT_EQ(first.GetLightEntries().size(), 1u);
  for (const std::vector<uint8_t>& record : capture.records) {
    EXPECT_FLOAT_EQ(FloatAt(record, 20), 1.0f);  // rotation from the node
    EXPECT_FLOAT_EQ(FloatAt(record, 56), 2.0f);  // position from the node
    EXPECT_FLOAT_EQ(FloatAt(record, 76), 1.0f);  // box min x -1 moved by 2, for each instance alike
    EXPECT_FLOAT_EQ(FloatAt(record, 96), 5.0f);  // box max z 1 moved by 4
  }
  EXPECT_FLOAT_EQ(FloatAt(mesh->nodes[0].data, 76), -1.0f);  // the mesh's record is untouched

  int added = 0;
  GetMeshInstanceHooks().addToLightManager = [&](CLightManager&, CLight*) { ++added; };
  first.RegisterNodeLights(*reinterpret_cast<CLightManager*>(&added), true);
  GetMeshInstanceHooks().addToLightManager = nullptr;
  EXPECT_EQ(added, 1);
  // The newest light is the one made for the node that Init passed over, and it is reported as not
  // attached.
  EXPECT_FALSE(capture.attached.back());
}

TEST(MeshInstanceLightsTest, LightmappedInstancesCollectOnlyDynamicLights) {
  MeshFileSpec meshSpec = Squares("lamp", {0.0f});
  MeshWriterNode node;
  node.type = kNodeLight;
  node.data = LightRecord(kLightMovesWithInstance);
  meshSpec.nodes = {node, node};
  std::unique_ptr<MeshData> mesh = Parse(meshSpec);
  ASSERT_NE(mesh, nullptr);
  LightCapture capture;
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  // Init has used up handles 0 and 1 for the two nodes, so handle 3 marks the light added from
  // outside.
  instance.GetLightingContext().lights.push_back(LightHandle(3));
  std::vector<CLight*> lights;
  instance.CollectLights(lights);
  EXPECT_EQ(lights, (std::vector<CLight*>{LightHandle(3), LightHandle(0), LightHandle(1)}));

  // Just the second node's light counts as dynamic. Handle 3 has no flags either, yet stays in the
  // result below: the filter is for node lights, not for the lights of the context.
  GetMeshInstanceHooks().lightFlags = [](const CLight& light) { return &light == LightHandle(1) ? kLightDynamic : 0u; };
  instance.ApplyLightmapColors();
  lights.clear();
  instance.CollectLights(lights);
  GetMeshInstanceHooks().lightFlags = nullptr;
  EXPECT_EQ(lights, (std::vector<CLight*>{LightHandle(3), LightHandle(1)}));
}

TEST(MeshInstanceLightsTest, LightmapsColourCornersAndAnswerLookups) {
  std::unique_ptr<MeshData> mesh = Parse(Squares("baked", {0.0f}));
  ASSERT_NE(mesh, nullptr);
  GetMeshInstanceHooks().createDeviceData = [](CMeshInstance&) { return true; };
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  GetMeshInstanceHooks().createDeviceData = nullptr;

  CTexture lightmap;
  uint8_t pixels[16];
  for (int i = 0; i < 4; ++i) {
    // With the masks given to Create, the bytes are blue, green, red and alpha, so each pixel
    // reads as 0xFF785028.
    pixels[4 * i + 0] = 40;
    pixels[4 * i + 1] = 80;
    pixels[4 * i + 2] = 120;
    pixels[4 * i + 3] = 255;
  }
  lightmap.Create(pixels, 4, 2, 2, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, "lightmap", true);
  TMatrix4 info;
  info.m[12] = 5.0f;
  instance.SetLightmaps({&lightmap}, {info});
  FaceLightmapRecord face;
  face.corners[1] = {0.5f, 0.0f};
  face.corners[2] = {0.5f, 0.5f};
  FaceLightmapRecord missing = face;
  // There is one lightmap, so index 7 names none; the lookup for this face gives null, as does
  // face 9, which has no record at all.
  missing.texture = 7;
  instance.SetFaceLightmaps({face, missing});

  EXPECT_EQ(instance.GetFaceLightmap(0), &lightmap);
  EXPECT_EQ(instance.GetFaceLightmap(1), nullptr);
  EXPECT_EQ(instance.GetFaceLightmap(9), nullptr);
  TMatrix4 out;
  instance.GetLightmapInfo(0, out);
  EXPECT_FLOAT_EQ(out.m[12], 5.0f);
  // The matrix still holds 5 from the lookup before, so this shows that an index without info
  // writes an identity instead of leaving the output alone.
  instance.GetLightmapInfo(3, out);
  EXPECT_FLOAT_EQ(out.m[12], 0.0f);
  EXPECT_FLOAT_EQ(out.m[0], 1.0f);

  instance.ApplyLightmapColors();
  EXPECT_TRUE(instance.IsLightmapped());
  const VertexColorBlock& block = *instance.GetVertexColors();
  EXPECT_FLOAT_EQ(block.intervalMinimum, 1.0e6f);
  EXPECT_FLOAT_EQ(block.intervalMaximum, 1.0e6f);
  EXPECT_EQ(instance.GetCornerColor(0, 1), 0xFF785028u);
  EXPECT_EQ(instance.GetCornerColor(1, 1), 0xFFFFFFFFu);  // no lightmap texture: white
  // Picking samples the lightmap instead of the corner colours.
  EXPECT_EQ(instance.SampleSurfaceColor(0, 0.25f, 0.25f, false, true), 0xFF785028u);
}

TEST(MeshInstanceLightsTest, LayersAreRemovedAndMovedToTheBack) {
  CMeshInstance instance;
  CMeshLayer* a = reinterpret_cast<CMeshLayer*>(&g_lightStorage[0]);
  CMeshLayer* b = reinterpret_cast<CMeshLayer*>(&g_lightStorage[1]);
  instance.AddLayer(a);
  instance.AddLayer(b);
  // Added a second time, yet the list is expected to hold it once after the move.
  instance.AddLayer(a);
  instance.MoveLayerToBack(a);
  EXPECT_EQ(instance.GetLayers(), (std::list<CMeshLayer*>{b, a}));
  instance.RemoveLayer(a);
  EXPECT_EQ(instance.GetLayers(), (std::list<CMeshLayer*>{b}));
  // The stand-ins are no layers: the release hook an earlier test may have
  // installed for the whole program must not see them.
  instance.RemoveLayer(b);
}
