// A fixed shader bound with a vertex buffer as stream 0 on a real OpenGL
// context: the buffer's vertices land where the shader's layout puts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "KeepVideoLoaded.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"

using namespace platform::gfx;

namespace {

// The window is 320 x 240, so the pixels read back must stay below these bounds. The largest used
// is (270, 40) in one direction and (120, 100) in the other.
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

class ShaderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, but TearDown still runs.
    // Both pointers are then null, and resetting a null unique_ptr does nothing.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("shader test", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    rasterizer_ = std::make_unique<CD3DRasterizer>();
    // The settings ask for 800 x 600 at 16 bits although the window is smaller, so ReadPixel
    // checks the real pixel size instead of relying on these values.
    DisplaySettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.bitsPerPixel = 16;
    ASSERT_TRUE(rasterizer_->Init(window_->Handle(), settings));
  }

  void TearDown() override {
    // The rasterizer was initialised with the window's handle, so it goes first, while that handle
    // still exists.
    rasterizer_.reset();
    window_.reset();
  }

  // Red, green, blue at (x, y) from the top-left corner.
  void ReadPixel(uint32_t x, uint32_t y, int rgb[3]) {
    // The colour comes back through an array because ASSERT_ macros need a function that returns
    // void.
    LockedSurfaceInfo* info = rasterizer_->LockBackBuffer();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->bytesPerPixel, 4u);
    // Rows are stepped by pitch, which may exceed width * 4. Pixel (120, 100) is at byte 100 *
    // pitch + 480. The cast makes the row product size_t wide.
    const uint8_t* p = static_cast<const uint8_t*>(info->bits) + static_cast<size_t>(y) * info->pitch + x * 4;
    // The bytes lie in memory as blue, green, red, so red is read from offset 2.
    rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
    rasterizer_->UnlockBackBuffer();
  }

  std::unique_ptr<DeviceWindow> window_;
  std::unique_ptr<CD3DRasterizer> rasterizer_;
};

TEST_F(ShaderGlTest, TLShaderDrawsFromAVertexBuffer) {
  CD3DRasterizer& r = *rasterizer_;
  IDevice* device = r.GetDevice();
  ASSERT_NE(device, nullptr);
  CShaderInterface* shader = r.GetShaderManager().GetShader(0);
  ASSERT_NE(shader, nullptr);
  // The shader names the kind of buffer it reads. Its stride must equal sizeof(TLVertex), or the
  // cast of the locked memory below would place the vertices wrongly.
  const CBufferInterface* kind = r.GetBufferManager().GetBufferKind(shader->GetBufferType());
  ASSERT_NE(kind, nullptr);
  ASSERT_EQ(kind->GetStride(), sizeof(TLVertex));

  // Two clockwise triangles covering (40, 40) to (200, 160) in yellow.
  const float xs[6] = {40, 200, 200, 40, 200, 40}, ys[6] = {40, 40, 160, 40, 160, 160};
  // The draw has no indices, so the two triangles need six full vertices, with the two corners on
  // the shared diagonal stored twice.
  const VertexBufferHandle buffer = device->CreateVertexBuffer(6 * kind->GetStride(), kind->GetVertexFormat(), false);
  ASSERT_NE(buffer, 0u);
  auto* vertices = static_cast<TLVertex*>(device->LockVertexBuffer(buffer, false));
  ASSERT_NE(vertices, nullptr);
  for (int i = 0; i < 6; ++i) {
    TLVertex vertex;
    vertex.x = xs[i];
    vertex.y = ys[i];
    vertex.z = 0.5f;
    vertex.diffuse = 0xFFFFFF00u;
    std::memcpy(&vertices[i], &vertex, sizeof vertex);
  }
  // The buffer has to be unlocked before the draw reads from it.
  ASSERT_EQ(device->UnlockVertexBuffer(buffer), kOk);

  ASSERT_TRUE(r.BeginFrame());
  r.Clear(true, true, 0xFF000000u);
  // The 0 after the vertex buffer stands where the second test passes its index buffer:
  // DrawPrimitive takes the vertices in order and needs none.
  r.BindShader(shader, buffer, 0, nullptr, nullptr, -1);
  r.SetTextures(nullptr, nullptr, 0);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), kOk);
  r.EndFrame();

  int inside[3], outside[3];
  // The first point lies inside the 40 to 200 by 40 to 160 rectangle. The second is 20 pixels past
  // its right edge and must still show the black clear colour.
  ReadPixel(120, 100, inside);
  ReadPixel(220, 100, outside);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 255);
  EXPECT_EQ(inside[2], 0);
  EXPECT_EQ(outside[0], 0);
  EXPECT_EQ(outside[1], 0);
  // Unbinding comes before the release, so the rasterizer is not left with a shader bound to a
  // freed buffer.
  r.BindShader(nullptr, 0, 0, nullptr, nullptr, -1);
  device->ReleaseVertexBuffer(buffer);
}

TEST_F(ShaderGlTest, PooledBuffersDrawIndexedThroughTheTLShader) {
  CD3DRasterizer& r = *rasterizer_;
  IDevice* device = r.GetDevice();
  CBufferManager& store = r.GetBufferManager();
  BufferPlacement placement;
  // One face and three vertices are taken first so that the second mesh starts at a non-zero
  // offset. A draw that ignored the placement would then read the wrong data.
  ASSERT_TRUE(store.AllocateBufferSpace(0, 1, 3, placement));  // a first mesh, not drawn
  ASSERT_TRUE(store.AllocateBufferSpace(0, 2, 4, placement));
  ASSERT_EQ(placement.firstVertex, 3u);
  ASSERT_EQ(placement.firstFace, 1u);
  const VertexBufferHandle vertices = store.GetVertexBuffer(0, placement.vertexBufferIndex);
  const IndexBufferHandle indices = store.GetIndexBuffer(0, placement.indexBufferIndex);

  auto* v = static_cast<TLVertex*>(device->LockVertexBuffer(vertices, false));
  ASSERT_NE(v, nullptr);
  const float xs[4] = {240, 300, 300, 240}, ys[4] = {20, 20, 60, 60};
  for (uint32_t i = 0; i < 4; ++i) {
    TLVertex vertex;
    vertex.x = xs[i];
    vertex.y = ys[i];
    vertex.z = 0.5f;
    vertex.diffuse = 0xFF00FFFFu;
    // The lock returns the start of the shared buffer, so the mesh's own offset is added: its four
    // vertices go to slots 3 to 6.
    std::memcpy(&v[placement.firstVertex + i], &vertex, sizeof vertex);
  }
  ASSERT_EQ(device->UnlockVertexBuffer(vertices), kOk);
  auto* index = static_cast<uint16_t*>(device->LockIndexBuffer(indices));
  ASSERT_NE(index, nullptr);
  // The indices count from the start of the shared buffer, not from the mesh, hence 3 to 6 where a
  // private buffer would have 0 to 3.
  const uint16_t quad[6] = {3, 4, 5, 3, 5, 6};  // clockwise on the screen
  // firstFace counts triangles and the buffer holds single indices, so face 1 starts at index 3.
  std::memcpy(index + placement.firstFace * 3, quad, sizeof quad);
  ASSERT_EQ(device->UnlockIndexBuffer(indices), kOk);

  ASSERT_TRUE(r.BeginFrame());
  r.Clear(true, true, 0xFF000000u);
  r.BindShader(r.GetShaderManager().GetShader(0), vertices, indices, nullptr, nullptr, -1);
  r.SetTextures(nullptr, nullptr, 0);
  // The draw names vertices 3 to 6 (first 3, count 4), starts at index 3 and makes two triangles.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 3, 4, placement.firstFace * 3, 2), kOk);
  r.EndFrame();

  int inside[3], outside[3];
  ReadPixel(270, 40, inside);
  ReadPixel(230, 40, outside);
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 255);
  EXPECT_EQ(inside[2], 255);
  EXPECT_EQ(outside[1], 0);
  // The buffers came from the manager's pool, so the test unbinds them but does not release them
  // itself.
  r.BindShader(nullptr, 0, 0, nullptr, nullptr, -1);
}

}  // namespace
