// The render data the device buffers are filled from: one group per section,
// or the whole mesh as one group whose corners share device vertices where
// they fill the same values.
#include <gtest/gtest.h>

#include <memory>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshRenderData.h"
#include "mesh/MeshSectionTable.h"

namespace {

// `faces` triangles over three shared vertices, corners with their own
// texture coordinates and colours.
void MakeFaces(MeshData& mesh, uint32_t faces) {
  mesh.faceCount = faces;
  mesh.vertexCount = 3;
  mesh.allPositions = {TVector(1, 2, 3), TVector(4, 5, 6), TVector(7, 8, 9)};
  mesh.faces.assign(faces, MeshFace{{0, 1, 2}});
  mesh.uvs = {MeshUv{0.25f, 0.5f}, MeshUv{1, 0}, MeshUv{0, 1}};
  FaceTextureRecord record{};
  record.textureSlot = kMeshNone;
  for (uint32_t c = 0; c < 3; ++c) record.corners[c] = CornerTexture{c, kMeshNone, {0x10, 0x20, 0x30, 0x40}};
  mesh.faceTextures.assign(faces, record);
}

TEST(MeshRenderDataTest, MeshWithoutSectionsIsOneGroupWhoseLikeCornersShareAVertex) {
  MeshData mesh;
  MakeFaces(mesh, 2);
  CMeshRenderData& data = mesh.GetRenderData();
  ASSERT_TRUE(data.IsDrawable());
  EXPECT_EQ(data.GetFaceStarts(), (std::vector<uint32_t>{0, 2}));
  // The second face's corners fill what the first face's fill.
  EXPECT_EQ(data.GetVertexStarts(), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(data.GetVertexCorners(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(data.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 1, 2}));
  float position[3], uv[2];
  data.GetPosition(data.GetFaceVertex(1, 2), position);
  EXPECT_EQ(position[2], 9.0f);
  data.GetCornerTexCoord(0, 0, uv);
  EXPECT_EQ(uv[0], 0.25f);
  EXPECT_EQ(data.GetCornerColour(0, 0), 0x40302010u);
  EXPECT_FALSE(data.HasLightmapRecords());
  EXPECT_EQ(data.GetFrameCount(), 1u);
}

// A corner of the second face that fills another value than the first
// face's corner of its vertex keeps a device vertex of its own; so do all
// corners of an animated mesh (its normals may part in a later frame) and of
// a mesh whose faces have lightmap records before its buffers are built.
TEST(MeshRenderDataTest, CornersThatFillOtherValuesKeepTheirOwnVertex) {
  const std::vector<FaceLightmapRecord> lightmaps(2);
  const struct {
    const char* name;
    void (*change)(MeshData&);
    bool lightmapped;
    uint32_t vertices;
  } kCases[] = {
      {"alike", [](MeshData&) {}, false, 3},
      {"texture coordinates", [](MeshData& m) { m.faceTextures[1].corners[0].uvIndex = 1; }, false, 4},
      {"colour", [](MeshData& m) { m.faceTextures[1].corners[2].colour[3] = 0x41; }, false, 4},
      {"normal", [](MeshData& m) { m.allFaceNormals = {TVector(0, 0, 1), TVector(0, 1, 0)}; }, false, 6},
      {"animated", [](MeshData& m) { m.frameCount = 2; }, false, 6},
      {"lightmapped", [](MeshData&) {}, true, 6},
  };
  for (const auto& c : kCases) {
    MeshData mesh;
    MakeFaces(mesh, 2);
    c.change(mesh);
    CMeshRenderData& data = mesh.GetRenderData();
    if (c.lightmapped) data.SetFaceLightmaps(&lightmaps);
    ASSERT_TRUE(data.IsDrawable()) << c.name;
    EXPECT_EQ(data.GetVertexStarts().back(), c.vertices) << c.name;
    // Every corner's device vertex stands for a corner of its own vertex.
    for (uint32_t i = 0; i < 6; ++i) {
      const uint32_t corner = data.GetVertexCorners()[data.GetIndices()[i]];
      EXPECT_EQ(data.GetFaceVertex(corner / 3, corner % 3), data.GetFaceVertex(i / 3, i % 3)) << c.name << " " << i;
    }
  }
}

// 16-bit device indices reach 65,535 corners: 21,845 faces.
TEST(MeshRenderDataTest, CornersPastSixteenBitIndicesLeaveTheMeshToSoftware) {
  const struct {
    uint32_t faces;
    bool drawable;
  } kCases[] = {{21845, true}, {21846, false}, {0, false}};
  for (const auto& c : kCases) {
    MeshData mesh;
    MakeFaces(mesh, c.faces);
    EXPECT_EQ(mesh.GetRenderData().IsDrawable(), c.drawable) << c.faces;
  }
}

TEST(MeshRenderDataTest, SectionsBecomeTheGroupsAndAReplacedTableDropsTheData) {
  MeshData mesh;
  MakeFaces(mesh, 3);
  auto table = std::make_unique<MeshSectionTable>();
  table->firstFace = {0, 1, 3};
  table->firstVertex = {0, 3, 6};
  table->vertexCorners = {0, 1, 2, 3, 4, 5};
  table->indices = {0, 1, 2, 3, 4, 5, 3, 4, 5};
  mesh.SetSectionTable(std::move(table));
  const CMeshRenderData* first = &mesh.GetRenderData();
  EXPECT_EQ(first->GetGroupCount(), 2u);
  EXPECT_EQ(first->GetFaceStarts(), (std::vector<uint32_t>{0, 1, 3}));
  EXPECT_EQ(first->GetIndices()[8], 5u);
  mesh.SetSectionTable(nullptr);
  EXPECT_EQ(mesh.renderData, nullptr);
  EXPECT_EQ(mesh.GetRenderData().GetGroupCount(), 1u);
}

TEST(MeshRenderDataTest, SectionTableThatDoesNotCoverItsIndicesIsNotDrawn) {
  MeshData mesh;
  MakeFaces(mesh, 2);
  auto table = std::make_unique<MeshSectionTable>();
  table->firstFace = {0, 2};
  table->firstVertex = {0, 3};
  table->vertexCorners = {0, 1, 2};
  table->indices = {0, 1, 2};  // one face's worth for two faces
  mesh.SetSectionTable(std::move(table));
  EXPECT_FALSE(mesh.GetRenderData().IsDrawable());
}

}  // namespace
