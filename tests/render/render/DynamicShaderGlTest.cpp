// Linked vertex programs on a real OpenGL context: every fragment list the
// shader keys produce compiles, and a program draws with its constants.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "framework/Camera.h"
#include "KeepVideoLoaded.h"
#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"
#include "render/DynamicShader.h"
#include "support/ShaderFragments.h"
#include "support/TempDir.h"

using namespace platform::gfx;

namespace {

// Gives each test a rasterizer on a small window, with a temporary copy of the shader fragments as
// working directory. The window comes before the rasterizer, which is initialised with its handle.
class DynamicShaderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once, so TearDown may find the pointers still null; resetting them
    // then does nothing.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testing_support::CopyShaderFragments(folder_.Path());
    inFolder_ = std::make_unique<testing_support::ScopedWorkingDirectory>(folder_.Path());
    window_ = DeviceWindow::Create("shader test", 64, 64);
    ASSERT_NE(window_, nullptr);
    rasterizer_ = std::make_unique<CD3DRasterizer>();
    DisplaySettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.bitsPerPixel = 32;
    ASSERT_TRUE(rasterizer_->Init(window_->Handle(), settings));
  }
  void TearDown() override {
    // Undone in reverse: the rasterizer goes before its window, and the working directory is left
    // before folder_ is destroyed along with the fixture.
    rasterizer_.reset();
    window_.reset();
    inFolder_.reset();
  }

  testing_support::TempDir folder_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> inFolder_;
  std::unique_ptr<DeviceWindow> window_;
  std::unique_ptr<CD3DRasterizer> rasterizer_;
};

TEST_F(DynamicShaderGlTest, EveryKeyKindLinksAndCompiles) {
  struct Case {
    const char* name;
    ShaderKey key;
  };
  // Arguments are positional. One light count fills both the point and the directional field, so 2
  // asks for two of each; the fog mode is the same for every key.
  auto key = [](uint32_t bones, uint32_t lights, uint8_t animated, uint8_t warp, uint8_t refraction,
                uint8_t reflective, uint8_t lightmapUV, uint8_t vertexColoured) {
    ShaderKey k;
    k.boneWeights = bones;
    k.pointLights = k.directionalLights = lights;
    k.fogMode = 2;
    k.animatedTexture = animated;
    k.waveWarp = warp;
    k.refraction = refraction;
    k.reflective = reflective;
    k.lightmapUV = lightmapUV;
    k.vertexColoured = vertexColoured;
    return k;
  };
  const Case cases[] = {
      {"skinned", key(4, 2, 0, 0, 0, 0, 0, 0)},
      {"animated texture", key(0, 2, 1, 0, 0, 0, 0, 0)},
      {"skinned in the wind", key(4, 2, 0, 1, 0, 0, 0, 0)},
      {"refracting", key(0, 1, 0, 0, 1, 0, 0, 0)},
      {"reflective lightmapped", key(0, 0, 1, 0, 0, 1, 1, 0)},
      {"vertex coloured", key(0, 0, 1, 0, 0, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new shader for each key, destroyed before the next one is built, so no result carries
    // over.
    CDynamicShader shader(*rasterizer_, c.key);
    shader.Initialise();
    EXPECT_TRUE(shader.valid);
    EXPECT_EQ(shader.hardware, 1);
  }
}

TEST_F(DynamicShaderGlTest, ProgramDrawsWithItsConstants) {
  IDevice* device = rasterizer_->GetDevice();
  // One element on stream 0, read by the program as v0; it takes the three floats of each 12-byte
  // vertex.
  const uint32_t declaration[] = {0x20000000u, 0x40020000u, 0xFFFFFFFFu};
  const std::string code = "  oPos = vec4(v0.xyz, 1.0);\n  oD0 = c[5];\n";
  uint32_t handle = 0;
  ASSERT_EQ(device->CreateVertexShader(declaration, code.data(), static_cast<uint32_t>(code.size()), 0, handle), kOk);
  const std::string broken = "  oPos = nonsense;\n";
  uint32_t refused = 0;
  // Source that does not compile must be refused when the shader is created, not at the first
  // draw.
  EXPECT_NE(device->CreateVertexShader(declaration, broken.data(), static_cast<uint32_t>(broken.size()), 0, refused),
            kOk);

  // In clip space this triangle reaches past the -1 to 1 square and covers the whole view, so the
  // pixel read below cannot miss it.
  const float triangle[] = {-1, -1, 0.5f, 3, -1, 0.5f, -1, 3, 0.5f};
  const VertexBufferHandle vertices = device->CreateVertexBuffer(sizeof(triangle), 0, false);
  std::memcpy(device->LockVertexBuffer(vertices, false), triangle, sizeof(triangle));
  device->UnlockVertexBuffer(vertices);
  ASSERT_TRUE(rasterizer_->BeginFrame());
  rasterizer_->Clear(true, true, 0xFF000000u);
  device->SetRenderState(RenderState::CullMode, kCullNone);
  // With texture stage 0 disabled, the vertex colour from oD0 reaches the frame unchanged.
  device->SetTextureStageState(0, StageState::ColorOp, kTopDisable);
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // Register 5 is the c[5] that the program copies to its colour, and it has to be set before the
  // draw.
  device->SetVertexShaderConstant(5, green, 1);
  device->SetVertexFormat(handle);
  device->SetStreamSource(vertices, 12);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), kOk);
  rasterizer_->EndFrame();
  LockedSurfaceInfo* info = rasterizer_->LockBackBuffer();
  ASSERT_NE(info, nullptr);
  uint32_t pixel = 0;
  // Row 10, byte 40, is pixel (10, 10) at four bytes each. It is copied out before the unlock,
  // after which the pointer must not be used.
  std::memcpy(&pixel, static_cast<uint8_t*>(info->bits) + info->pitch * 10 + 40, 4);
  rasterizer_->UnlockBackBuffer();
  EXPECT_EQ(pixel & 0xFFFFFFu, 0x00FF00u);
  device->DeleteVertexShader(handle);
  device->ReleaseVertexBuffer(vertices);
}

}  // namespace
