// Frames, camera, device lights, gamma, switches and surface locks.
#include <cmath>
#include <vector>

#include "RasterizerTestSupport.h"
#include "framework/Camera.h"

using namespace platform::gfx;
using rasterizer_test::MenuSettings;
using rasterizer_test::RasterizerFixture;

namespace {

class RasterizerStateTest : public RasterizerFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
};

TEST_F(RasterizerStateTest, GammaRampFollowsThePowerCurveAndIgnoresNonPositiveValues) {
  Rasterizer().SetGamma(1.0f);
  const GammaRamp& ramp = Device().gammaRamp;
  EXPECT_EQ(ramp.red[0], 0);
  EXPECT_EQ(ramp.red[255], 65535);
  int exact = 0;
  for (int i = 0; i < 256; ++i) {
    EXPECT_TRUE(ramp.green[i] == i * 257 || ramp.green[i] == i * 257 - 1) << i;
    exact += ramp.blue[i] == i * 257 ? 1 : 0;
  }
  EXPECT_GT(exact, 128);

  Rasterizer().SetGamma(2.0f);
  EXPECT_EQ(Device().gammaRamp.red[64], static_cast<uint16_t>(std::trunc(std::sqrt(64.0 / 255.0) * 65535.0)));
  EXPECT_EQ(Device().CountCalls("SetGammaRamp calibrate"), 3u) << "one at start-up, two here";

  Rasterizer().SetGamma(0.0f);
  Rasterizer().SetGamma(-1.0f);
  EXPECT_EQ(Device().CountCalls("SetGammaRamp"), 3u);
}

RasterizerLight Directional(float r) {
  RasterizerLight light;
  light.kind = RasterizerLightKind::Directional;
  light.colour[0] = r;
  light.colour[1] = light.colour[2] = 0.0f;
  light.length = 50.0f;
  light.direction = TVector(1, 0, 0);
  return light;
}

RasterizerLight Ambient(float level) {
  RasterizerLight light;
  light.kind = RasterizerLightKind::Ambient;
  light.colour[0] = light.colour[1] = light.colour[2] = level;
  light.factor = 1.0f;
  return light;
}

TEST_F(RasterizerStateTest, EightActiveLightsLeaveALaterAmbientLightOut) {
  std::vector<RasterizerLight> storage(9, Directional(0.5f));
  storage.push_back(Ambient(0.5f));
  std::vector<const RasterizerLight*> lights;
  for (const RasterizerLight& light : storage) lights.push_back(&light);
  EXPECT_EQ(Rasterizer().SetDeviceLights(&lights), 8u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::Ambient), 0xFF000000u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(Device().lightEnabled[i]) << i;

  // The same ambient light first is added: 0.5 × 255 = 127.
  lights.insert(lights.begin(), lights.back());
  lights.pop_back();
  EXPECT_EQ(Rasterizer().SetDeviceLights(&lights), 8u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::Ambient), 0xFF7F7F7Fu);

  // Fewer lights switch the rest off; no list means full ambient light.
  std::vector<const RasterizerLight*> two(lights.begin(), lights.begin() + 3);
  EXPECT_EQ(Rasterizer().SetDeviceLights(&two), 2u);
  EXPECT_TRUE(Device().lightEnabled[1]);
  EXPECT_FALSE(Device().lightEnabled[2]);
  EXPECT_FALSE(Device().lightEnabled[7]);
  EXPECT_EQ(Rasterizer().SetDeviceLights(nullptr), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::Ambient), 0xFFFFFFFFu);
  EXPECT_FALSE(Device().lightEnabled[0]);
}

TEST_F(RasterizerStateTest, LightKindsAreFilledAsTheDeviceWantsThem) {
  RasterizerLight directional = Directional(0.5f);
  directional.factor = 2.0f;
  RasterizerLight point;
  point.kind = RasterizerLightKind::Point;
  point.outerRadius = 12.0f;
  point.falloffMode = 2;
  point.position = TVector(1, 2, 3);
  RasterizerLight spot = point;
  spot.kind = RasterizerLightKind::Spot;
  spot.falloffMode = 3;
  spot.innerHalfAngle = 0.25f;
  spot.outerHalfAngle = 0.5f;
  RasterizerLight plainPoint = point;
  plainPoint.falloffMode = 1;
  std::vector<const RasterizerLight*> lights = {&directional, &point, &spot, &plainPoint};
  ASSERT_EQ(Rasterizer().SetDeviceLights(&lights), 4u);

  const Light& d = Device().lights[0];
  EXPECT_EQ(d.type, LightType::Directional);
  EXPECT_FLOAT_EQ(d.diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(d.diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(d.specular.r, 1.0f);
  EXPECT_FLOAT_EQ(d.specular.a, 0.0f);
  EXPECT_FLOAT_EQ(d.range, 50.0f);
  EXPECT_FLOAT_EQ(d.attenuation0 + d.attenuation1 + d.attenuation2, 0.0f);
  EXPECT_FLOAT_EQ(d.direction.x, 1.0f);

  const Light& p = Device().lights[1];
  EXPECT_EQ(p.type, LightType::Point);
  EXPECT_FLOAT_EQ(p.range, 12.0f);
  EXPECT_FLOAT_EQ(p.position.z, 3.0f);
  EXPECT_EQ(std::vector<float>({p.attenuation0, p.attenuation1, p.attenuation2}), std::vector<float>({0, 1, 0}));

  const Light& s = Device().lights[2];
  EXPECT_EQ(s.type, LightType::Spot);
  EXPECT_EQ(std::vector<float>({s.attenuation0, s.attenuation1, s.attenuation2}), std::vector<float>({0, 0, 1}));
  EXPECT_FLOAT_EQ(s.theta, 0.25f);
  EXPECT_FLOAT_EQ(s.phi, 0.5f);
  EXPECT_FLOAT_EQ(s.falloff, 1.0f);

  const Light& q = Device().lights[3];
  EXPECT_EQ(std::vector<float>({q.attenuation0, q.attenuation1, q.attenuation2}), std::vector<float>({1, 0, 0}));
}

TEST_F(RasterizerStateTest, MaterialColourGoesToDiffuseAndAmbient) {
  const float rgb[3] = {0.25f, 0.5f, 0.75f};
  Rasterizer().SetMaterialColour(rgb, 0.4f);
  const Material& material = Device().material;
  EXPECT_EQ(material.diffuse.g, 0.5f);
  EXPECT_EQ(material.diffuse.a, 0.4f);
  EXPECT_EQ(material.ambient.b, 0.75f);
  EXPECT_EQ(material.ambient.a, 0.4f);
  EXPECT_EQ(material.specular.a, 1.0f);
  EXPECT_EQ(Rasterizer().GetMaterial().diffuse.a, 0.4f) << "translucent until the next marker";
}

TEST_F(RasterizerStateTest, CullingFollowsCameraAndObjectHandedness) {
  TCamera camera;
  // The view matrix of an unturned frame flips handedness (x right from the
  // left axis), so it counts as mirrored.
  Rasterizer().SetCamera(&camera, nullptr);
  EXPECT_TRUE(Rasterizer().IsCameraMirrored());
  Rasterizer().EnableBackfaceCulling(true);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullClockwise);
  Rasterizer().SetObjectMirrored(true);
  Rasterizer().EnableBackfaceCulling(true);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullCounterClockwise);

  camera.frame.matrix.SetRow(1, TVector(0, -1, 0));
  Rasterizer().SetCamera(&camera, nullptr);
  EXPECT_FALSE(Rasterizer().IsCameraMirrored());
  Rasterizer().EnableBackfaceCulling(true);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullClockwise);
  Rasterizer().EnableBackfaceCulling(false);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullNone);
  EXPECT_FALSE(Rasterizer().IsBackfaceCullingEnabled());
}

TEST_F(RasterizerStateTest, SetCameraSetsViewportAspectAndTransforms) {
  TCamera camera;
  camera.frame.position = TVector(5, 6, 7);
  const float box[6] = {0, 0, 0, 400, 100, 1};
  Rasterizer().SetCamera(&camera, box);
  EXPECT_FLOAT_EQ(camera.aspect, 4.0f);
  EXPECT_EQ(Device().viewport.width, 400u);
  const TMatrix4 projection = camera.GetProjectionMatrix();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Device().transforms[static_cast<size_t>(TransformKind::Projection)].m[i], projection.m[i]);
  }
  const TMatrix4 view = camera.frame.GetViewMatrix4();
  const Matrix& texture1 = Device().transforms[static_cast<size_t>(TransformKind::Texture1)];
  EXPECT_EQ(texture1.m[1], view.m[4]) << "transposed rotation";
  EXPECT_EQ(texture1.m[12], 0.0f) << "no translation";
  EXPECT_EQ(Device().transforms[static_cast<size_t>(TransformKind::View)].m[12], view.m[12]);
}

struct MipCase {
  float textureDetail;
  uint32_t filterCaps;
  uint32_t expected;
};

class RasterizerMipFilterTest : public RasterizerFixture, public ::testing::WithParamInterface<MipCase> {};

TEST_P(RasterizerMipFilterTest, LinearMipsNeedDetailAboveThresholdAndTheCapability) {
  System().config.adapters[0].caps.textureFilterCaps = GetParam().filterCaps;
  DisplaySettings settings = MenuSettings();
  settings.textureDetail = GetParam().textureDetail;
  ASSERT_TRUE(Start(settings));
  EXPECT_EQ(Device().StageStateValue(0, StageState::MipFilter), GetParam().expected) << "bilinear defaults";
  Rasterizer().SetMipFilter(false);
  EXPECT_EQ(Device().StageStateValue(0, StageState::MipFilter), kFilterNone);
  Rasterizer().SetMipFilter(true);
  EXPECT_EQ(Device().StageStateValue(0, StageState::MipFilter), GetParam().expected);
  EXPECT_EQ(Device().StageStateValue(1, StageState::MipFilter), kFilterNone);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, RasterizerMipFilterTest,
                         ::testing::Values(MipCase{1.0f, kFilterCapsMipLinear, kFilterLinear},
                                           MipCase{0.9f, kFilterCapsMipLinear, kFilterPoint},
                                           MipCase{0.95f, 0, kFilterPoint}));

TEST_F(RasterizerStateTest, SwitchesWriteTheirStates) {
  Rasterizer().EnableBilinearFilter(false);
  EXPECT_EQ(Device().StageStateValue(1, StageState::MagFilter), kFilterPoint);
  EXPECT_EQ(Device().StageStateValue(0, StageState::MipFilter), kFilterNone);
  Rasterizer().EnableAlphaTest(true, 0x40);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0x40u);
  Rasterizer().EnableAlphaTest(false, 0x80);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaTestEnable), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0x40u);
  Rasterizer().EnableWireframe(true);
  EXPECT_EQ(Device().RenderStateValue(RenderState::FillMode), kFillWireframe);
  Rasterizer().EnableDepthTest(false, true);
  EXPECT_EQ(Device().RenderStateValue(RenderState::ZEnable), 0u);
  Rasterizer().SetFogColour(0xFF123456u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::FogColor), 0xFF123456u);

  EXPECT_TRUE(Rasterizer().HasHardwareTnL());
  Rasterizer().DisableHardwareTnL(true);
  EXPECT_FALSE(Rasterizer().HasHardwareTnL());
  Rasterizer().DisableHardwareTnL(false);
  EXPECT_TRUE(Rasterizer().HasHardwareTnL());
}

TEST_F(RasterizerStateTest, HardwareTnLFollowsTheDevice) {
  System().config.adapters[0].caps.devCaps = 0;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Rasterizer().HasHardwareTnL());
  EXPECT_EQ(System().lastBehaviour, kCreateSoftwareVertexProcessing);
}

TEST_F(RasterizerStateTest, FrameProtocol) {
  Rasterizer().EndFrame();
  EXPECT_EQ(Device().CountCalls("EndScene"), 0u) << "no frame was begun";
  const uint32_t frames = Rasterizer().frameCounter;
  ASSERT_TRUE(Rasterizer().BeginFrame());
  EXPECT_EQ(Rasterizer().frameCounter, frames + 1);
  EXPECT_TRUE(Rasterizer().IsInScene());
  EXPECT_EQ(Device().RenderStateValue(RenderState::Lighting), 1u);
  Rasterizer().Clear(true, false, 0xFF00FF00u);
  EXPECT_EQ(Device().calls.back(), "Clear 2 4278255360");
  Rasterizer().EndFrame();
  EXPECT_FALSE(Rasterizer().IsInScene());
  Device().failBeginScene = true;
  EXPECT_FALSE(Rasterizer().BeginFrame());
  EXPECT_FALSE(Rasterizer().IsInScene());
}

TEST_F(RasterizerStateTest, BackBufferLockRoundTripAndFailure) {
  LockedSurfaceInfo* info = Rasterizer().LockBackBuffer();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info, Rasterizer().GetLockedSurfaceInfo());
  EXPECT_EQ(Rasterizer().lockedSurface, info);
  EXPECT_EQ(info->bits, Device().BackBuffer().pixels.data());
  EXPECT_EQ(info->pitch, 3200u);
  EXPECT_EQ(info->bitCount, 24u);
  EXPECT_EQ(info->GetImageBitsPerPixel(), 32u);
  Rasterizer().UnlockBackBuffer();
  EXPECT_EQ(info->bits, nullptr);

  Device().failSurfaceLock = true;
  platform::DebugCapture capture;
  EXPECT_EQ(Rasterizer().LockBackBuffer(), nullptr);
  EXPECT_TRUE(capture.Contains("Error in surface lock!\nThe method call is invalid."));
  const LockedSurfaceInfo* kept = Rasterizer().GetLockedSurfaceInfo();
  EXPECT_EQ(kept->bits, nullptr);
  EXPECT_EQ(kept->width, 800u);
  EXPECT_EQ(kept->height, 600u);
  EXPECT_EQ(kept->redMask, 0xFF0000u);
  EXPECT_EQ(kept->format, kFormatX8R8G8B8);
}

TEST_F(RasterizerStateTest, FailedSecondLockLeavesNoPointerIntoAnUnlockedSurface) {
  ASSERT_NE(Rasterizer().LockBackBuffer(), nullptr);
  EXPECT_EQ(Rasterizer().LockBackBuffer(), nullptr);
  EXPECT_EQ(Rasterizer().GetLockedSurfaceInfo()->bits, nullptr);
  EXPECT_FALSE(Device().BackBuffer().locked);
}

TEST_F(RasterizerStateTest, DepthBufferLock) {
  LockedSurfaceInfo* depth = Rasterizer().LockDepthBuffer();
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->format, kFormatD24X8);
  EXPECT_NE(depth, Rasterizer().GetLockedSurfaceInfo());
  Rasterizer().UnlockDepthBuffer();
  EXPECT_EQ(depth->bits, nullptr);
}

TEST(RasterizerSurfaceInfoTest, ImageBitsPerPixelTellsFifteenFromSixteen) {
  struct Case {
    uint32_t format;
    uint32_t bits;
  };
  for (const Case c : {Case{kFormatX1R5G5B5, 15}, Case{kFormatR5G6B5, 16}, Case{kFormatX8R8G8B8, 32},
                       Case{kFormatA8R8G8B8, 32}, Case{kFormatR8G8B8, 24}}) {
    ScopedNullSystem null;
    null.System().config.adapters[0].desktop.format = c.format;
    CD3DRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(rasterizer_test::FakeWindow(), MenuSettings()));
    EXPECT_EQ(rasterizer.GetLockedSurfaceInfo()->GetImageBitsPerPixel(), c.bits) << c.format;
  }
}

}  // namespace
