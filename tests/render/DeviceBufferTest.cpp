// The buffer store's pools of device vertex and index buffers.
#include <cstring>

#include "RasterizerTestSupport.h"
#include "render/BufferManager.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// Asks the store for space directly, without meshes, and checks both the placements it returns and
// the buffers the fake device then holds. Each kind has its own vertex and index pools and its own
// vertex stride.
class DeviceBufferTest : public RasterizerFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  CBufferManager& Store() { return Rasterizer().GetBufferManager(); }
  // Takes faces before vertices. A refused request is recorded as a failure, but the test runs on
  // with the placement as it stands, so expected refusals call AllocateBufferSpace themselves.
  BufferPlacement Place(uint32_t type, uint32_t faces, uint32_t vertices) {
    BufferPlacement placement;
    EXPECT_TRUE(Store().AllocateBufferSpace(type, faces, vertices, placement));
    return placement;
  }
};

TEST_F(DeviceBufferTest, PlacementsGrowTheFirstBufferThatFitsAndKeepItsContents) {
  const BufferPlacement first = Place(2, 10, 30);
  EXPECT_EQ(first.vertexBufferIndex, 0u);
  EXPECT_EQ(first.firstVertex, 0u);
  EXPECT_EQ(first.firstFace, 0u);
  const VertexBufferHandle original = Store().GetVertexBuffer(2, 0);
  ASSERT_EQ(Device().VertexBufferBytes(original)->size(), 30u * 32u) << "vertices x stride";
  auto* bytes = static_cast<uint8_t*>(Device().LockVertexBuffer(original, false));
  ASSERT_NE(bytes, nullptr);
  // Marks the first and last byte of the 960 in use, so a copy that stops short while growing is
  // caught.
  bytes[0] = 0xAB;
  bytes[30 * 32 - 1] = 0xCD;
  Device().UnlockVertexBuffer(original);
  auto* indices = static_cast<uint8_t*>(Device().LockIndexBuffer(Store().GetIndexBuffer(2, 0)));
  ASSERT_NE(indices, nullptr);
  // Ten faces of 6 bytes fill 60 bytes, so 59 is the last one.
  indices[59] = 0x77;
  Device().UnlockIndexBuffer(Store().GetIndexBuffer(2, 0));

  const BufferPlacement second = Place(2, 5, 20);
  EXPECT_EQ(second.vertexBufferIndex, 0u);
  EXPECT_EQ(second.firstVertex, 30u);
  EXPECT_EQ(second.indexBufferIndex, 0u);
  EXPECT_EQ(second.firstFace, 10u);
  // Growing makes a larger buffer, copies the old contents and releases the old handle. A handle
  // fetched before an allocation may therefore be dead after it and has to be fetched again.
  const VertexBufferHandle grown = Store().GetVertexBuffer(2, 0);
  EXPECT_NE(grown, original);
  EXPECT_EQ(Device().VertexBufferBytes(original), nullptr) << "the old buffer is released";
  const std::vector<uint8_t>& kept = *Device().VertexBufferBytes(grown);
  ASSERT_EQ(kept.size(), 50u * 32u);
  EXPECT_EQ(kept[0], 0xAB);
  EXPECT_EQ(kept[30 * 32 - 1], 0xCD);
  const std::vector<uint8_t>& keptIndices = *Device().IndexBufferBytes(Store().GetIndexBuffer(2, 0));
  ASSERT_EQ(keptIndices.size(), 15u * 6u);
  EXPECT_EQ(keptIndices[59], 0x77);

  // Kind 4 has a stride of 36 bytes where kind 2 has 32, so the two could not share a vertex
  // buffer.
  Place(4, 1, 3);
  EXPECT_EQ(Store().GetVertexBufferCount(4), 1u) << "every kind has its own pools";
  EXPECT_EQ(Device().VertexBufferBytes(Store().GetVertexBuffer(4, 0))->size(), 3u * 36u);
}

TEST_F(DeviceBufferTest, LimitsStartNewBuffers) {
  Place(8, 10000, 100);
  // Vertex and index buffers are chosen separately: the 12000 faces need a second index buffer,
  // while the 100 vertices still join the first vertex buffer.
  const BufferPlacement second = Place(8, 12000, 100);
  EXPECT_EQ(second.indexBufferIndex, 1u) << "22000 triangles do not fit below 21845";
  EXPECT_EQ(second.firstFace, 0u);
  EXPECT_EQ(second.vertexBufferIndex, 0u);
  const BufferPlacement third = Place(8, 11844, 65334);
  EXPECT_EQ(third.indexBufferIndex, 0u) << "10000 + 11844 = 21844 still fits";
  EXPECT_EQ(third.firstFace, 10000u);
  EXPECT_EQ(third.vertexBufferIndex, 0u) << "200 + 65334 = 65534 vertices still fit";
  // One more face would bring index buffer 0 to 21845, which is no longer below the limit, so the
  // face follows the 12000 in index buffer 1. One more vertex would make 65535, so a new vertex
  // buffer is started.
  const BufferPlacement fourth = Place(8, 1, 1);
  EXPECT_EQ(fourth.vertexBufferIndex, 1u);
  EXPECT_EQ(fourth.indexBufferIndex, 1u);
  EXPECT_EQ(fourth.firstFace, 12000u);
}

TEST_F(DeviceBufferTest, AFailedLockChangesNothing) {
  Place(6, 4, 8);
  const VertexBufferHandle before = Store().GetVertexBuffer(6, 0);
  // The live count shows that a failed growth leaves no half-made buffer behind on the device.
  const size_t live = Device().LiveVertexBuffers();
  Device().failVertexBufferLock = true;
  platform::DebugCapture capture;
  BufferPlacement placement;
  EXPECT_FALSE(Store().AllocateBufferSpace(6, 4, 8, placement));
  EXPECT_TRUE(capture.Contains("CBufferManager: Couldn't lock a vertex buffer to grow it"));
  EXPECT_EQ(Store().GetVertexBuffer(6, 0), before);
  EXPECT_EQ(Device().LiveVertexBuffers(), live);
  Device().failVertexBufferLock = false;
  // The refused request used up no space: the next one starts at vertex 8, right after the first
  // placement, and not at 16.
  EXPECT_EQ(Place(6, 4, 8).firstVertex, 8u);
}

TEST_F(DeviceBufferTest, ReleaseKeepsTheKindsAndEmptiesThePools) {
  Place(2, 3, 3);
  Place(10, 3, 3);
  EXPECT_EQ(Device().LiveIndexBuffers(), 2u);
  // Releasing the mesh buffers empties the pools but keeps the kinds, so space can be allocated
  // again at once and starts from vertex 0. Releasing the device resources further down drops the
  // kinds as well, and allocation is refused until they are restored.
  Store().ReleaseMeshBuffers();
  EXPECT_EQ(Store().GetEntryCount(), kBufferKindCount);
  EXPECT_EQ(Store().GetVertexBufferCount(2), 0u);
  EXPECT_EQ(Store().GetIndexBufferCount(10), 0u);
  EXPECT_EQ(Device().LiveIndexBuffers(), 0u);
  EXPECT_EQ(Place(2, 3, 3).firstVertex, 0u);
  Rasterizer().ReleaseDeviceResources();
  EXPECT_EQ(Store().GetEntryCount(), 0u);
  EXPECT_EQ(Device().LiveIndexBuffers(), 0u);
  BufferPlacement placement;
  EXPECT_FALSE(Store().AllocateBufferSpace(2, 1, 1, placement)) << "no kinds between release and restore";
  Rasterizer().RestoreDeviceResources();
  EXPECT_EQ(Store().GetEntryCount(), kBufferKindCount);
}

TEST_F(DeviceBufferTest, BoundIndexBufferIsSetOnceAndDrawnFrom) {
  const BufferPlacement placement = Place(0, 1, 3);
  const VertexBufferHandle vertices = Store().GetVertexBuffer(0, placement.vertexBufferIndex);
  const IndexBufferHandle indices = Store().GetIndexBuffer(0, placement.indexBufferIndex);
  auto* index = static_cast<uint16_t*>(Device().LockIndexBuffer(indices));
  ASSERT_NE(index, nullptr);
  const uint16_t triangle[3] = {0, 1, 2};
  std::memcpy(index, triangle, sizeof triangle);
  Device().UnlockIndexBuffer(indices);
  ASSERT_TRUE(Rasterizer().BeginFrame());
  // Clears the call log so that the counts below cover only the two binds.
  ForgetCalls();
  CShaderInterface* shader = Rasterizer().GetShaderManager().GetShader(0);
  Rasterizer().BindShader(shader, vertices, indices, nullptr, nullptr, -1);
  // Binding the same buffers again must not reach the device, which is why each count below is 1
  // and not 2.
  Rasterizer().BindShader(shader, vertices, indices, nullptr, nullptr, -1);
  EXPECT_EQ(Device().CountCalls("SetIndices " + std::to_string(indices) + " 0"), 1u);
  EXPECT_EQ(Device().CountCalls("SetStreamSource " + std::to_string(vertices) + " 40"), 1u);
  EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1), kOk);
  ASSERT_EQ(Device().draws.size(), 1u);
  EXPECT_EQ(Device().draws[0].indices, std::vector<uint16_t>({0, 1, 2}));
  // Starting at index 1, a triangle needs indices 1 to 3, but the buffer holds only 0 to 2.
  EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 1, 1), kErrInvalidCall)
      << "past the end of the index buffer";
  // The base is added to every index: 2 + 1 asks for vertex 3 of a stream that holds vertices 0 to
  // 2.
  Device().SetIndices(indices, 1);
  EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1), kErrInvalidCall)
      << "index 2 + base 1 lies past the stream";
}

}  // namespace
