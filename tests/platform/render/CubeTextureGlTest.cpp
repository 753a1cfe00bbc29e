// Cube textures on the OpenGL device: a stage whose texture is a cube map
// samples it by direction, faces +X, -X, +Y, -Y, +Z, -Z laid out as the
// render-to-face cameras draw them (a face's top-left corner in its first
// row), and the camera-space reflection coordinates pick the face the
// mirrored eye ray points at, for mesh and screen vertices.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gfx/DeviceWindow.h"
#include "platform/gfx/GfxDevice.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
constexpr uint32_t kFaceSize = 16;
constexpr uint32_t kMarker = 0xFF808080u;
// +X, -X, +Y, -Y, +Z, -Z.
constexpr std::array<uint32_t, 6> kFaceColours = {0xFFFF0000u, 0xFF00FFFFu, 0xFF00FF00u,
                                                  0xFFFF00FFu, 0xFF0000FFu, 0xFFFFFF00u};

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
};

struct MeshVertex {
  float x, y, z, nx, ny, nz;
};

struct Direction {
  float x, y, z;
};

PresentParameters WindowedFrame() {
  PresentParameters parameters;
  parameters.windowed = true;
  parameters.backBufferFormat = kFormatX8R8G8B8;
  parameters.backBufferWidth = kWidth;
  parameters.backBufferHeight = kHeight;
  return parameters;
}

// Looking down +z from the origin, a quarter turn wide, depth 1 to 100.
Matrix Perspective() {
  Matrix m;
  const float zn = 1.0f, zf = 100.0f;
  m.m = {1, 0, 0, 0, 0, static_cast<float>(kWidth) / kHeight, 0, 0, 0, 0, zf / (zf - zn), 1,
         0, 0, -zn * zf / (zf - zn), 0};
  return m;
}

// Sends every direction to `to`: no rotation, only the translation row.
Matrix ConstantDirection(const Direction& to) {
  Matrix m;
  m.m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, to.x, to.y, to.z, 1};
  return m;
}

class CubeTextureGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("cube test", kWidth, kHeight);
    system_ = window_ ? CreateSystem() : nullptr;
    ASSERT_NE(system_, nullptr);
    ASSERT_EQ(system_->CreateDevice(0, 0, window_->Handle(), 0, WindowedFrame(), device_), kOk);
    back_ = device_->GetBackBuffer();
    device_->SetRenderState(RenderState::ZEnable, 0);
    device_->SetRenderState(RenderState::Lighting, 0);
    device_->SetRenderState(RenderState::CullMode, kCullNone);
    TextureDesc desc;
    desc.width = desc.height = kFaceSize;
    desc.format = kFormatX8R8G8B8;
    desc.renderTarget = true;
    desc.cube = true;
    cube_ = device_->CreateTextureObject(desc);
    ASSERT_NE(cube_, 0u);
    for (uint32_t face = 0; face < 6; ++face) PaintFace(face);
    ASSERT_EQ(device_->SetRenderTarget(back_, nullptr), kOk);
    device_->SetViewport(Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    device_->SetTexture(0, cube_);
    device_->SetTextureStageState(0, StageState::ColorOp, kTopSelectArg1);
    device_->SetTextureStageState(0, StageState::ColorArg1, kTaTexture);
    device_->SetTextureStageState(0, StageState::AlphaOp, kTopDisable);
    device_->SetTextureStageState(1, StageState::ColorOp, kTopDisable);
    device_->SetTextureStageState(0, StageState::TexCoordIndex, kTexCoordCameraSpaceReflection);
  }

  void TearDown() override {
    back_.reset();
    if (device_ && cube_) device_->ReleaseTexture(cube_);
    device_.reset();
    system_.reset();
    window_.reset();
  }

  // The face in its colour, with a marker in its top-left quarter (rows and
  // columns 1 to 6) drawn as a render-to-face camera draws.
  void PaintFace(uint32_t face) {
    ASSERT_EQ(device_->SetRenderTarget(device_->GetTextureSurface(cube_, face, 0), nullptr), kOk);
    device_->SetViewport(Viewport{0, 0, kFaceSize, kFaceSize, 0.0f, 1.0f});
    ASSERT_EQ(device_->Clear(kClearTarget, kFaceColours[face], 1.0f, 0), kOk);
    const float xs[4] = {1, 7, 7, 1}, ys[4] = {1, 1, 7, 7};
    ScreenVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = ScreenVertex{xs[i], ys[i], 0.5f, 1.0f, kMarker};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device_->SetTexture(0, 0);
    device_->SetTextureStageState(0, StageState::ColorOp, kTopDisable);
    device_->SetVertexFormat(kFvfXyzRhw | kFvfDiffuse);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, v, sizeof v[0]), kOk);
  }

  // A square at depth 5 filling the view, seen head-on, whose normals all
  // point along `normal`; the colour at the frame's centre.
  uint32_t DrawSheet(const Direction& normal) {
    EXPECT_EQ(device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0), kOk);
    device_->SetTransform(TransformKind::Projection, Perspective());
    const float xs[4] = {-20, 20, 20, -20}, ys[4] = {20, 20, -20, -20};
    MeshVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = MeshVertex{xs[i], ys[i], 5.0f, normal.x, normal.y, normal.z};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device_->SetVertexFormat(kFvfXyz | kFvfNormal);
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, v, sizeof v[0]), kOk);
    return CentrePixel();
  }

  uint32_t CentrePixel() {
    LockedRect rect;
    EXPECT_EQ(device_->LockSurface(*back_, rect), kOk);
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const uint8_t*>(rect.bits) + (kHeight / 2) * rect.pitch + (kWidth / 2) * 4, 4);
    EXPECT_EQ(device_->UnlockSurface(*back_), kOk);
    return pixel | 0xFF000000u;
  }

  std::unique_ptr<DeviceWindow> window_;
  SystemPtr system_;
  DevicePtr device_;
  SurfacePtr back_;
  TextureHandle cube_ = 0;
};

// The mirrored eye ray of the centre pixel: the eye looks down +z, so a
// normal turned toward an axis by 45 degrees mirrors the ray onto that axis.
TEST_F(CubeTextureGlTest, TheCameraSpaceReflectionPicksTheFaceTheMirroredRayPointsAt) {
  constexpr float h = 0.70710678f;
  struct Case {
    const char* name;
    Direction normal;
    uint32_t face;
  };
  for (const Case& c : {Case{"facing the eye", {0, 0, -1}, 5}, Case{"turned to +x", {h, 0, -h}, 0},
                        Case{"turned to -x", {-h, 0, -h}, 1}, Case{"turned to +y", {0, h, -h}, 2},
                        Case{"turned to -y", {0, -h, -h}, 3}}) {
    EXPECT_EQ(DrawSheet(c.normal), kFaceColours[c.face]) << c.name;
  }
}

// The stage's texture matrix carries the reflection on, as the rasterizer's
// camera-to-world rotation does: half a turn about y shows +Z head-on, and
// without the transform flag the matrix is left out.
TEST_F(CubeTextureGlTest, TheTextureMatrixTurnsTheReflectionOnlyWhenTheStageAsksForIt) {
  Matrix halfTurn;
  halfTurn.m[0] = -1.0f;
  halfTurn.m[10] = -1.0f;
  device_->SetTransform(TransformKind::Texture0, halfTurn);
  EXPECT_EQ(DrawSheet({0, 0, -1}), kFaceColours[5]) << "no transform flag";
  device_->SetTextureStageState(0, StageState::TextureTransformFlags, kTextureTransformCount3);
  EXPECT_EQ(DrawSheet({0, 0, -1}), kFaceColours[4]) << "turned";
}

// Each face's top-left quarter (its first rows and columns) is where
// Direct3D's face coordinates put it: (u, v) = (0.25, 0.25) and (0.75, 0.75)
// seen from the centre of the cube.
TEST_F(CubeTextureGlTest, EachFacesFirstRowsAndColumnsLieWhereDirect3DPutsThem) {
  struct Case {
    const char* name;
    uint32_t face;
    Direction marker, plain;
  };
  device_->SetTextureStageState(0, StageState::TextureTransformFlags, kTextureTransformCount3);
  for (const Case& c : {Case{"+X", 0, {1, 0.5f, 0.5f}, {1, -0.5f, -0.5f}},
                        Case{"-X", 1, {-1, 0.5f, -0.5f}, {-1, -0.5f, 0.5f}},
                        Case{"+Y", 2, {-0.5f, 1, -0.5f}, {0.5f, 1, 0.5f}},
                        Case{"-Y", 3, {-0.5f, -1, 0.5f}, {0.5f, -1, -0.5f}},
                        Case{"+Z", 4, {-0.5f, 0.5f, 1}, {0.5f, -0.5f, 1}},
                        Case{"-Z", 5, {0.5f, 0.5f, -1}, {-0.5f, -0.5f, -1}}}) {
    device_->SetTransform(TransformKind::Texture0, ConstantDirection(c.marker));
    EXPECT_EQ(DrawSheet({0, 0, -1}), kMarker) << c.name << " top left";
    device_->SetTransform(TransformKind::Texture0, ConstantDirection(c.plain));
    EXPECT_EQ(DrawSheet({0, 0, -1}), kFaceColours[c.face]) << c.name << " bottom right";
  }
}

// A screen vertex whose cube stage reads a plain coordinate set has no
// direction to look the map up by: the stage reads white, whatever the set holds.
TEST_F(CubeTextureGlTest, AScreenVertexReadsItsCubeStageAsWhite) {
  device_->SetTextureStageState(0, StageState::TexCoordIndex, 0);
  EXPECT_EQ(device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0), kOk);
  struct ScreenTexturedVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
  };
  const float xs[4] = {0, kWidth, kWidth, 0}, ys[4] = {0, 0, kHeight, kHeight};
  ScreenTexturedVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = ScreenTexturedVertex{xs[i], ys[i], 0.5f, 1.0f, 0xFF000000u, 0.25f, 0.25f};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  device_->SetVertexFormat(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
  ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, v, sizeof v[0]), kOk);
  EXPECT_EQ(CentrePixel(), 0xFFFFFFFFu);
}

// A screen vertex brings its normal folded into its second set; the eye ray
// through its pixel mirrored about that normal picks the face, as for a mesh
// vertex seen at the same place (the folded lower half included).
TEST_F(CubeTextureGlTest, AScreenVertexReflectsAboutTheNormalFoldedIntoItsSecondSet) {
  struct FoldedVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u0, v0, u1, v1;
  };
  constexpr float h = 0.70710678f;
  struct Case {
    const char* name;
    Direction normal;
    uint32_t face;
  };
  device_->SetTextureStageState(0, StageState::TexCoordIndex, kTexCoordCameraSpaceReflection | 1);
  device_->SetTransform(TransformKind::Projection, Perspective());
  device_->SetVertexFormat(kFvfXyzRhw | kFvfDiffuse | kFvfTex2);
  for (const Case& c : {Case{"facing the eye", {0, 0, -1}, 5}, Case{"turned to +x", {h, 0, -h}, 0},
                        Case{"turned to -x", {-h, 0, -h}, 1}, Case{"turned to +y", {0, h, -h}, 2},
                        Case{"turned to -y", {0, -h, -h}, 3}, Case{"edge on, where the fold begins", {1, 0, 0}, 4},
                        Case{"turned away, up", {0, h, h}, 3}}) {
    EXPECT_EQ(device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0), kOk);
    float u = 0, v = 0;
    FoldNormal(c.normal.x, c.normal.y, c.normal.z, u, v);
    const float xs[4] = {0, kWidth, kWidth, 0}, ys[4] = {0, 0, kHeight, kHeight};
    FoldedVertex corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = FoldedVertex{xs[i], ys[i], 0.5f, 0.2f, 0xFF000000u, 0.25f, 0.25f, u, v};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, corners, sizeof corners[0]),
              kOk);
    EXPECT_EQ(CentrePixel(), kFaceColours[c.face]) << c.name;
  }
}

// A linked vertex program hands a cube stage the three components of the
// coordinate set numbered as the stage: the second stage reads oT1, the
// third oT2 (the reflective lightmapped programs' set).
TEST_F(CubeTextureGlTest, ALinkedProgramsCubeStageReadsTheSetNumberedAsTheStage) {
  const uint32_t declaration[] = {0x20000000u, 0x40020000u, 0xFFFFFFFFu};
  const std::string code = "  oPos = vec4(v0.xyz, 1.0);\n  oT0 = vec4(0.5);\n  oT1 = c[5];\n  oT2 = c[6];\n";
  uint32_t program = 0;
  ASSERT_EQ(device_->CreateVertexShader(declaration, code.data(), static_cast<uint32_t>(code.size()), 0, program), kOk);
  const float triangle[] = {-1, -1, 0.5f, 3, -1, 0.5f, -1, 3, 0.5f};
  const VertexBufferHandle vertices = device_->CreateVertexBuffer(sizeof triangle, 0, false);
  std::memcpy(device_->LockVertexBuffer(vertices, false), triangle, sizeof triangle);
  device_->UnlockVertexBuffer(vertices);
  const float towardPlusX[4] = {1, 0.2f, -0.2f, 1}, towardMinusY[4] = {0.2f, -1, -0.2f, 1};
  device_->SetVertexShaderConstant(5, towardPlusX, 1);
  device_->SetVertexShaderConstant(6, towardMinusY, 1);
  struct Case {
    uint32_t stage, face;
  };
  for (const Case c : {Case{1, 0}, Case{2, 3}}) {
    // The stages before the cube stage keep the vertex colour.
    for (uint32_t s = 0; s < c.stage; ++s) {
      device_->SetTexture(s, 0);
      device_->SetTextureStageState(s, StageState::ColorOp, kTopSelectArg2);
      device_->SetTextureStageState(s, StageState::ColorArg2, kTaCurrent);
    }
    device_->SetTexture(c.stage, cube_);
    device_->SetTextureStageState(c.stage, StageState::ColorOp, kTopSelectArg1);
    device_->SetTextureStageState(c.stage, StageState::ColorArg1, kTaTexture);
    device_->SetTextureStageState(c.stage + 1, StageState::ColorOp, kTopDisable);
    EXPECT_EQ(device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0), kOk);
    device_->SetVertexFormat(program);
    device_->SetStreamSource(vertices, 12);
    EXPECT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), kOk);
    EXPECT_EQ(CentrePixel(), kFaceColours[c.face]) << "stage " << c.stage;
  }
  device_->SetVertexFormat(kFvfXyz);
  device_->DeleteVertexShader(program);
  device_->ReleaseVertexBuffer(vertices);
}

}  // namespace
