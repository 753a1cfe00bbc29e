// The reflection maps' face cameras draw each face the way round the device
// samples it: a patch drawn toward the upper-left quarter of a face's
// direction coordinates (Direct3D's u and v at 0.25) is what the device's
// cube stage shows in that direction, and the face's other corner keeps the
// background.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/Camera.h"
#include "platform/gfx/GfxDevice.h"
#include "render/D3DRasterizer.h"
#include "render/TextureCache.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "support/GlRasterizer.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
constexpr uint32_t kPatch = 0xFFFFFFFFu;
constexpr uint32_t kBackground = 0x102030u;

class CubeFaceCamerasGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_TRUE(gl_.Open("cube faces test", kWidth, kHeight));
    rasterizer_ = gl_.rasterizer.get();
  }

  void TearDown() override { gl_.Close(); }

  // What the device's cube stage shows toward (x, y, z): a sheet across the
  // view whose stage looks every pixel up in that one direction (the texture
  // matrix keeps only its translation row).
  uint32_t ColourToward(TextureHandle cube, float x, float y, float z) {
    IDevice* device = rasterizer_->GetDevice();
    EXPECT_EQ(device->Clear(kClearTarget, 0xFF000000u, 1.0f, 0), kOk);
    device->SetViewport(Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    const Matrix identity;
    device->SetTransform(TransformKind::World, identity);
    device->SetTransform(TransformKind::View, identity);
    Matrix projection;
    projection.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
    device->SetTransform(TransformKind::Projection, projection);
    Matrix direction;
    direction.m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x, y, z, 1};
    device->SetTransform(TransformKind::Texture0, direction);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::CullMode, kCullNone);
    device->SetRenderState(RenderState::FogEnable, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::AlphaTestEnable, 0);
    device->SetTexture(0, cube);
    device->SetTextureStageState(0, StageState::ColorOp, kTopSelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, kTaTexture);
    device->SetTextureStageState(1, StageState::ColorOp, kTopDisable);
    device->SetTextureStageState(0, StageState::TexCoordIndex, kTexCoordCameraSpaceReflection);
    device->SetTextureStageState(0, StageState::TextureTransformFlags, kTextureTransformCount3);
    struct Vertex {
      float x, y, z, nx, ny, nz;
    };
    const Vertex v[4] = {{-9, 9, 5, 0, 0, -1}, {9, 9, 5, 0, 0, -1}, {9, -9, 5, 0, 0, -1}, {-9, -9, 5, 0, 0, -1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device->SetVertexFormat(kFvfXyz | kFvfNormal);
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, v, sizeof v[0]), kOk);
    LockedSurfaceInfo* info = rasterizer_->LockBackBuffer();
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const uint8_t*>(info->bits) + (kHeight / 2) * info->pitch + (kWidth / 2) * 4, 4);
    rasterizer_->UnlockBackBuffer();
    return pixel & 0xFFFFFFu;
  }

  testing_support::GlRasterizer gl_;
  CD3DRasterizer* rasterizer_ = nullptr;
};

TEST_F(CubeFaceCamerasGlTest, APatchDrawnTowardAFacesUpperLeftQuarterIsWhatTheCubeStageShowsThere) {
  CRenderContext context;
  context.AttachRasterizer(rasterizer_, nullptr);
  CReflectionManager reflections;
  reflections.Init(&context, nullptr, nullptr);
  reflections.CreateMapTextures(0);
  rasterizer_->GetTextureCache()->Rebuild();
  const int map = reflections.GetEnvironmentMapIndex();
  ASSERT_GE(map, 0);
  // Per face +X, -X, +Y, -Y, +Z, -Z: where (u, v) = (0.25, 0.25) looks.
  const float toward[6][3] = {{1, 0.5f, 0.5f},  {-1, 0.5f, -0.5f}, {-0.5f, 1, -0.5f},
                              {-0.5f, -1, 0.5f}, {-0.5f, 0.5f, 1},  {0.5f, 0.5f, -1}};
  for (int face = 0; face < 6; ++face) {
    ASSERT_TRUE(rasterizer_->SetRenderTarget(nullptr, map, face, true)) << face;
    TCamera camera;
    camera.SetPerspective();
    camera.SetFieldOfView(1.5707964f);
    camera.SetAspect(1.0f);
    camera.nearPlane = 1.0f;
    camera.farPlane = 100.0f;
    camera.frame.matrix = CReflectionManager::CubeFaceOrientation(face).matrix;
    context.SetCamera(&camera, nullptr);
    ASSERT_TRUE(context.BeginScene(nullptr, nullptr)) << face;
    context.Clear(true, true, 0xFF000000u | kBackground);
    // A square across the face's axis, ten units out.
    const int major = face / 2;
    TVector centre(toward[face][0] * 10, toward[face][1] * 10, toward[face][2] * 10);
    float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    a[(major + 1) % 3] = 1.0f;
    b[(major + 2) % 3] = 1.0f;
    const TVector da(a[0], a[1], a[2]), db(b[0], b[1], b[2]);
    context.DrawQuad(centre - da - db, centre + da - db, centre + da + db, centre - da + db, kPatch, true, nullptr,
                     nullptr);
    context.Flush();
    context.EndScene();
  }
  rasterizer_->SetRenderTarget(nullptr, -1, -1, true);

  const TextureHandle cube = rasterizer_->GetTextureCache()->GetCustomDeviceTexture(static_cast<uint32_t>(map));
  ASSERT_NE(cube, 0u);
  for (int face = 0; face < 6; ++face) {
    const float* d = toward[face];
    EXPECT_EQ(ColourToward(cube, d[0], d[1], d[2]), kPatch & 0xFFFFFFu) << "face " << face << ": upper left";
    // The same face's lower right quarter: the other two coordinates turned.
    const int major = face / 2;
    float other[3] = {-d[0], -d[1], -d[2]};
    other[major] = d[major];
    EXPECT_EQ(ColourToward(cube, other[0], other[1], other[2]), kBackground) << "face " << face << ": lower right";
  }
  context.SetRasterizer(nullptr);
}

}  // namespace
