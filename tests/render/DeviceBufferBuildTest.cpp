// Building meshes into the pooled device buffers.
#include <cstring>

#include "RasterizerTestSupport.h"
#include "render/BufferManager.h"
#include "render/ShaderManager.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// Positions whose x is the vertex number plus 100 x the current frame.
class FakeSource : public CBufferMeshSource {
 public:
  uint16_t GetFaceVertex(uint32_t face, uint32_t corner) const override {
    return static_cast<uint16_t>(face * 3 + corner);
  }
  void GetPosition(uint32_t vertex, float out[3]) const override {
    out[0] = static_cast<float>(vertex + 100 * frame);
    out[1] = out[2] = 0.0f;
  }
  void GetCornerNormal(uint32_t, uint32_t, float out[3]) const override { out[0] = out[1] = out[2] = 0.0f; }
  void GetCornerTexCoord(uint32_t, uint32_t, float out[2]) const override { out[0] = out[1] = 0.0f; }
  uint32_t GetCornerColour(uint32_t, uint32_t) const override { return 0; }
  bool HasLightmapRecords() const override { return false; }
  void GetCornerLightmapCoord(uint32_t, uint32_t, float out[2]) const override { out[0] = out[1] = 0.0f; }
  float GetPackingOffset() const override { return 0.0f; }
  float GetPackingScale() const override { return 1.0f; }
  float GetTexCoordOffset() const override { return 0.0f; }
  float GetTexCoordScale() const override { return 1.0f; }
  bool HasSkeleton() const override { return false; }
  uint32_t GetWeightCount(uint32_t) const override { return 0; }
  void GetWeight(uint32_t, uint32_t, uint16_t&, float&) const override {}
  uint32_t FindBoneInPalette(uint32_t, uint16_t) const override { return 0; }
  uint32_t GetWarpWord(uint32_t) const override { return 0; }
  uint32_t frame = 0;
};

// `faces` triangles with three device vertices each, cut into two groups. Like
// a real mesh it tells the store when it goes away.
class FakeMesh : public CBufferBuildMesh {
 public:
  FakeMesh(CBufferManager& owner, uint32_t faces, uint32_t frameCount) : store(owner), frames(frameCount) {
    const uint32_t half = faces / 2;
    faceStarts = {0, half, faces};
    vertexStarts = {0, half * 3, faces * 3};
    for (uint32_t i = 0; i < faces * 3; ++i) {
      corners.push_back(i);
      // Group-local numbering offset by 1000, so the rewrite is visible.
      indices.push_back(static_cast<uint16_t>(1000 + i));
    }
  }
  ~FakeMesh() override {
    if (data) store.ReleaseMeshData(this);
  }
  uint32_t GetFrameCount() const override { return frames; }
  void SelectFrame(uint32_t frame) override { source.frame = frame; }
  const std::vector<uint32_t>& GetFaceStarts() const override { return faceStarts; }
  const std::vector<uint32_t>& GetVertexStarts() const override { return vertexStarts; }
  const std::vector<uint32_t>& GetVertexCorners() const override { return corners; }
  const std::vector<uint16_t>& GetIndices() const override { return indices; }
  const CBufferMeshSource& GetVertexSource() const override { return source; }
  void LoadGroupTexture(uint32_t) override { ++textureLoads; }
  CMeshBufferData* GetDeviceData() const override { return data; }
  void SetDeviceData(CMeshBufferData* value) override { data = value; }

  CBufferManager& store;
  uint32_t frames;
  std::vector<uint32_t> faceStarts, vertexStarts, corners;
  std::vector<uint16_t> indices;
  FakeSource source;
  CMeshBufferData* data = nullptr;
  int textureLoads = 0;
};

class DeviceBufferBuildTest : public RasterizerFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  CBufferManager& Store() { return Rasterizer().GetBufferManager(); }
  CShaderInterface* Plain() { return Rasterizer().GetShaderManager().GetShader(3); }
  float VertexX(const DrawBuffers& buffers, uint32_t vertex) {
    float x;
    std::memcpy(&x, Device().VertexBufferBytes(buffers.vertices)->data() + (buffers.firstVertex + vertex) * 32, 4);
    return x;
  }
  uint16_t Index(const DrawBuffers& buffers, uint32_t index) {
    uint16_t value;
    std::memcpy(&value, Device().IndexBufferBytes(buffers.indices)->data() + buffers.firstFace * 6 + index * 2, 2);
    return value;
  }
};

TEST_F(DeviceBufferBuildTest, FramesAndGroupsLandInOneBatch) {
  FakeMesh mesh(Store(), 4, 3);
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&mesh}}});
  ASSERT_NE(mesh.data, nullptr);
  EXPECT_EQ(mesh.data->drawEntries.size(), 3u);
  ASSERT_EQ(mesh.data->frames.size(), 3u);
  EXPECT_EQ(mesh.textureLoads, 6) << "every group of every frame";
  EXPECT_EQ(Store().GetVertexBufferCount(2), 1u);
  EXPECT_EQ(Device().VertexBufferBytes(Store().GetVertexBuffer(2, 0))->size(), 3u * 12u * 32u)
      << "each frame's vertices stored once each";
  DrawBuffers group1;
  ASSERT_TRUE(Store().GetDrawBuffers(mesh, 1, 2, group1));
  EXPECT_EQ(group1.shader, Plain());
  EXPECT_EQ(group1.firstVertex, 2u * 12u + 6u);
  EXPECT_EQ(group1.firstFace, 2u * 4u + 2u);
  EXPECT_EQ(VertexX(group1, 0), 206.0f) << "frame 2, device vertex 6";
  EXPECT_EQ(Index(group1, 0), group1.firstVertex) << "lowest index becomes the group's first vertex";
  EXPECT_EQ(Index(group1, 5), group1.firstVertex + 5);
  DrawBuffers none;
  EXPECT_FALSE(Store().GetDrawBuffers(mesh, 2, 0, none));
  EXPECT_FALSE(Store().GetDrawBuffers(mesh, 0, 3, none));
}

TEST_F(DeviceBufferBuildTest, SharedMeshBuiltOnceAndShaderlessMeshGetsNoBuffers) {
  FakeMesh shared(Store(), 2, 1), plain(Store(), 2, 1);
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&shared, &shared}}, MeshBuildTree{nullptr, {&plain}}});
  EXPECT_EQ(shared.textureLoads, 2);
  EXPECT_EQ(Store().GetMeshCount(), 2u);
  ASSERT_NE(plain.data, nullptr);
  EXPECT_TRUE(plain.data->frames.empty());
  DrawBuffers buffers;
  EXPECT_FALSE(Store().GetDrawBuffers(plain, 0, 0, buffers));
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&shared}}});
  EXPECT_EQ(shared.textureLoads, 2) << "a mesh with device data is not built again";

  Store().ReleaseMeshBuffers();
  EXPECT_EQ(shared.data, nullptr);
  EXPECT_EQ(plain.data, nullptr);
  EXPECT_EQ(Store().GetMeshCount(), 0u);
  EXPECT_EQ(Store().GetEntryCount(), kBufferKindCount);
  EXPECT_EQ(Device().LiveVertexBuffers(), 0u);
}

TEST_F(DeviceBufferBuildTest, BatchesSplitAtTheTriangleLimit) {
  FakeMesh a(Store(), 10000, 1), b(Store(), 12000, 1), c(Store(), 11844, 1);
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&a, &b, &c}}});
  DrawBuffers first, second, third;
  ASSERT_TRUE(Store().GetDrawBuffers(a, 0, 0, first));
  ASSERT_TRUE(Store().GetDrawBuffers(b, 0, 0, second));
  ASSERT_TRUE(Store().GetDrawBuffers(c, 0, 0, third));
  EXPECT_NE(first.indices, second.indices) << "10000 + 12000 starts a second batch";
  EXPECT_EQ(first.indices, third.indices) << "10000 + 11844 fits";
  EXPECT_EQ(third.firstFace, 10000u);
}

TEST_F(DeviceBufferBuildTest, InconsistentRenderDataGetsNoBuffers) {
  FakeMesh mesh(Store(), 4, 1);
  mesh.corners[3] = 4 * 3;  // a corner of a face the mesh does not have
  platform::DebugCapture capture;
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&mesh}}});
  EXPECT_TRUE(capture.Contains("CBufferManager: Inconsistent render data"));
  ASSERT_NE(mesh.data, nullptr);
  EXPECT_TRUE(mesh.data->frames.empty());
  EXPECT_EQ(Store().GetVertexBufferCount(2), 0u);
  FakeMesh uneven(Store(), 4, 1);
  uneven.vertexStarts = {0, 20, 12};
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&uneven}}});
  EXPECT_TRUE(uneven.data->frames.empty());
}

}  // namespace
