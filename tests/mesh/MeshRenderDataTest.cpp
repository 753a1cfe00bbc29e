// The render data the device buffers are filled from: one group per section,
// or the whole mesh as one group of one device vertex per corner.
#include <gtest/gtest.h>

#include <memory>

#include "mesh/MeshData.h"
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

TEST(MeshRenderDataTest, MeshWithoutSectionsIsOneGroupOfOneVertexPerCorner) {
  MeshData mesh;
  MakeFaces(mesh, 2);
  CMeshRenderData& data = mesh.GetRenderData();
  ASSERT_TRUE(data.IsDrawable());
  EXPECT_EQ(data.GetFaceStarts(), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(data.GetVertexStarts(), (std::vector<uint32_t>{0, 6}));
  EXPECT_EQ(data.GetVertexCorners()[4], 4u);  // face 1, corner 1
  EXPECT_EQ(data.GetIndices()[5], 5u);
  float position[3], uv[2];
  data.GetPosition(data.GetFaceVertex(1, 2), position);
  EXPECT_EQ(position[2], 9.0f);
  data.GetCornerTexCoord(0, 0, uv);
  EXPECT_EQ(uv[0], 0.25f);
  EXPECT_EQ(data.GetCornerColour(0, 0), 0x40302010u);
  EXPECT_FALSE(data.HasLightmapRecords());
  EXPECT_EQ(data.GetFrameCount(), 1u);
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
