// Building meshes into the pooled device buffers.
#include <cstring>

#include "MeshTestFakes.h"
#include "RasterizerTestSupport.h"
#include "render/BufferManager.h"
#include "render/ShaderManager.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

using mesh_test::FakeMesh;

namespace {

// Runs the store on a started rasterizer with a fake device, so a test can build meshes through
// Store() and then read the raw bytes that ended up in the device buffers. The byte readers take
// their offsets from a DrawBuffers that GetDrawBuffers has filled.
class DeviceBufferBuildTest : public RasterizerFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  CBufferManager& Store() { return Rasterizer().GetBufferManager(); }
  CShaderInterface* Plain() { return Rasterizer().GetShaderManager().GetShader(3); }
  // Multiplies by 32, the vertex stride of kind 2, so it only suits meshes built with Plain(),
  // whose vertices go to that kind. The vertex number counts from the group's first vertex, not
  // from the start of the buffer.
  float VertexX(const DrawBuffers& buffers, uint32_t vertex) {
    float x;
    std::memcpy(&x, Device().VertexBufferBytes(buffers.vertices)->data() + (buffers.firstVertex + vertex) * 32, 4);
    return x;
  }
  // A face is three 16-bit indices, 6 bytes, so a group starting at face 10 has its first index at
  // byte 60.
  uint16_t Index(const DrawBuffers& buffers, uint32_t index) {
    uint16_t value;
    std::memcpy(&value, Device().IndexBufferBytes(buffers.indices)->data() + buffers.firstFace * 6 + index * 2, 2);
    return value;
  }
};

TEST_F(DeviceBufferBuildTest, FramesAndGroupsLandInOneBatch) {
  // Four faces give 12 vertices per frame, split into two groups of 2 faces and 6 vertices. Three
  // frames of two groups make the 6 texture loads expected below.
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
  // Frames lie one after another in the buffer: group 1 of frame 2 starts at vertex 24 + 6 = 30
  // and at face 8 + 2 = 10.
  EXPECT_EQ(group1.firstVertex, 2u * 12u + 6u);
  EXPECT_EQ(group1.firstFace, 2u * 4u + 2u);
  EXPECT_EQ(VertexX(group1, 0), 206.0f) << "frame 2, device vertex 6";
  // Stored indices count from the start of the shared vertex buffer, so this group's run from 30
  // to 35 and need no base vertex.
  EXPECT_EQ(Index(group1, 0), group1.firstVertex) << "lowest index becomes the group's first vertex";
  EXPECT_EQ(Index(group1, 5), group1.firstVertex + 5);
  DrawBuffers none;
  // The valid groups are 0 and 1 and the valid frames 0 to 2; one past either end is refused.
  EXPECT_FALSE(Store().GetDrawBuffers(mesh, 2, 0, none));
  EXPECT_FALSE(Store().GetDrawBuffers(mesh, 0, 3, none));
}

TEST_F(DeviceBufferBuildTest, SharedMeshBuiltOnceAndShaderlessMeshGetsNoBuffers) {
  FakeMesh shared(Store(), 2, 1), plain(Store(), 2, 1);
  // The same mesh stands twice in one tree. Two loads, one for each group of its single frame,
  // show that the second entry was skipped. The mesh without a shader is still counted and given
  // data, but its frame list stays empty.
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&shared, &shared}}, MeshBuildTree{nullptr, {&plain}}});
  EXPECT_EQ(shared.textureLoads, 2);
  EXPECT_EQ(Store().GetMeshCount(), 2u);
  ASSERT_NE(plain.data, nullptr);
  EXPECT_TRUE(plain.data->frames.empty());
  DrawBuffers buffers;
  EXPECT_FALSE(Store().GetDrawBuffers(plain, 0, 0, buffers));
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&shared}}});
  EXPECT_EQ(shared.textureLoads, 2) << "a mesh with device data is not built again";

  // The release also clears the data pointer inside each mesh, so no mesh keeps pointing at freed
  // data. The buffer kinds themselves stay registered for the next build.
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
  // The third mesh returns to the first batch although a newer one exists, because every open
  // buffer is tried and 21844 triangles stay below the limit of 21845.
  EXPECT_EQ(first.indices, third.indices) << "10000 + 11844 fits";
  EXPECT_EQ(third.firstFace, 10000u);
}

TEST_F(DeviceBufferBuildTest, InconsistentRenderDataGetsNoBuffers) {
  FakeMesh mesh(Store(), 4, 1);
  // Four faces have corners 0 to 11, so 12 is the first value out of range.
  mesh.corners[3] = 4 * 3;  // a corner of a face the mesh does not have
  platform::DebugCapture capture;
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&mesh}}});
  EXPECT_TRUE(capture.Contains("CBufferManager: Inconsistent render data"));
  ASSERT_NE(mesh.data, nullptr);
  EXPECT_TRUE(mesh.data->frames.empty());
  EXPECT_EQ(Store().GetVertexBufferCount(2), 0u);
  FakeMesh uneven(Store(), 4, 1);
  // The group bounds must not run backwards: here the first group would end at 20, past the mesh's
  // 12 vertices, and the second would run from 20 back to 12.
  uneven.vertexStarts = {0, 20, 12};
  Store().BuildMeshBuffers({MeshBuildTree{Plain(), {&uneven}}});
  EXPECT_TRUE(uneven.data->frames.empty());
}

}  // namespace
