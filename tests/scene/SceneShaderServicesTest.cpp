/*
 * Checks how scene state becomes what the shader rasterizer reads: lights as flat records, fog,
 * instance colours and world matrices, and the pass key as a frame stamp. The light test needs no
 * device, while the others use a fixture that starts a rasterizer and builds the services over it
 * and a render context. The services look at the context when they are called, so a test may
 * change it after they are built.
 */
#include "scene/SceneShaderServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "../render/RasterizerTestSupport.h"
#include "mesh/MeshInstance.h"
#include "scene/FogState.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/Light.h"

namespace {

COrientation FrameAt(const TVector& position) {
  COrientation frame;
  frame.SetIdentity();
  frame.position = position;
  return frame;
}

TEST(SceneLightRecords, CarryKindColourAndRanges) {
  const TVector colour(0.25f, 0.5f, 0.75f);
  const COrientation frame = FrameAt(TVector(1.0f, 2.0f, 3.0f));
  const uint32_t explicitExtents = light_flags::kExplicitExtents;
  // The expected numbers are zero where a kind of light does not use the field, so stray values
  // from another kind would show.
  struct Case {
    std::unique_ptr<CLight> light;
    RasterizerLightKind kind;
    float length, outerRadius, outerHalfAngle;
  };
  Case cases[4];
  cases[0] = {std::make_unique<CAmbientLight>(colour, nullptr, 0u, 0.0f), RasterizerLightKind::Ambient, 0, 0, 0};
  cases[1] = {std::make_unique<CDirectionalLight>(colour, &frame, explicitExtents, 40.0f, 10.0f, 5.0f, 2.0f),
              RasterizerLightKind::Directional, 40.0f, 0, 0};
  cases[2] = {std::make_unique<CPointLight>(colour, frame.position, explicitExtents, 30.0f, 10.0f, 2u), RasterizerLightKind::Point,
              0, 30.0f, 0};
  // The expected half angle, 0.78539816, is 45 degrees in radians, half of a 90 degree cone.
  cases[3] = {std::make_unique<CSpotLight>(colour, &frame, 20.0f, 5.0f, 90.0f, 45.0f, 2u, explicitExtents),
              RasterizerLightKind::Spot, 0, 20.0f, 0.78539816f};
  // Taken by reference, since a Case owns its light and cannot be copied.
  for (Case& c : cases) {
    // The factor travels beside the colour and is not multiplied in: blue stays 0.75 and does not
    // become 0.375.
    c.light->factor = 0.5f;
    RasterizerLight record;
    ASSERT_TRUE(ToRasterizerLight(*c.light, record)) << c.light->GetTypeName();
    EXPECT_EQ(record.kind, c.kind);
    EXPECT_FLOAT_EQ(record.colour[2], 0.75f);
    EXPECT_FLOAT_EQ(record.factor, 0.5f);
    EXPECT_FLOAT_EQ(record.length, c.length);
    EXPECT_FLOAT_EQ(record.outerRadius, c.outerRadius);
    EXPECT_NEAR(record.outerHalfAngle, c.outerHalfAngle, 1e-5f);
    // An ambient light has no place of its own, so its position is not checked.
    if (c.kind != RasterizerLightKind::Ambient) {
      EXPECT_FLOAT_EQ(record.position.z, 3.0f);
    }
  }
}

class SceneShaderServicesTest : public rasterizer_test::RasterizerFixture {
 protected:
  void SetUp() override {
    // The rasterizer must be running before the services are built on it; a failure here also
    // skips the test body.
    ASSERT_TRUE(Start());
    services_ = std::make_unique<CSceneShaderServices>(context_, Rasterizer());
  }
  CRenderContext context_;
  CEnvironmentContext environment_;
  // Declared last, so the services are destroyed before the context they refer to.
  std::unique_ptr<CSceneShaderServices> services_;
};

TEST_F(SceneShaderServicesTest, FogComesFromTheSceneEnvironment) {
  ShaderFogState fog;
  EXPECT_FALSE(services_->GetFogState(fog));

  FogState state;
  FogSettings settings;
  settings.constantFog = false;
  settings.zeroVisibilityDistance = 200.0f;
  settings.fogStartElevation = 5.0f;
  settings.fogEndElevation = 25.0f;
  state.Set(settings);
  // Written after Set, so the settings cannot overwrite it.
  state.fogFloor = 0.5f;
  context_.SetEnvironment(&environment_);
  context_.SetFogState(&state);
  ASSERT_TRUE(services_->GetFogState(fog));
  EXPECT_EQ(fog.enabled, state.fogEnabled != 0);
  EXPECT_FALSE(fog.constant);
  EXPECT_FLOAT_EQ(fog.zeroVisibilityDistance, 200.0f);
  EXPECT_FLOAT_EQ(fog.fogStartElevation, 5.0f);
  EXPECT_FLOAT_EQ(fog.fogEndElevation, 25.0f);
  EXPECT_FLOAT_EQ(fog.invHeightBand, state.invHeightBand);
  EXPECT_FLOAT_EQ(fog.invZeroVisibility, state.invZeroVisibility);
  EXPECT_FLOAT_EQ(fog.fogFloor, 0.5f);
  // The fog state is a local and dies before the fixture's context, which must not keep a pointer
  // to it.
  context_.SetFogState(nullptr);
}

TEST_F(SceneShaderServicesTest, InstanceWithoutMeshGivesNeutralAnswers) {
  CMeshInstance instance;
  instance.SetColor(0.5f, 0.25f, 1.0f);
  float rgb[3] = {};
  services_->GetColour(&instance, rgb);
  EXPECT_FLOAT_EQ(rgb[1], 0.25f);
  // A negative, a first and a too large group must all be answered without a mesh to look in.
  for (int32_t group : {-1, 0, 7}) {
    EXPECT_EQ(services_->GetGroupTexture(&instance, group), nullptr) << group;
    EXPECT_EQ(services_->GetGroupLightmap(&instance, group), nullptr) << group;
  }
  EXPECT_EQ(services_->GetReflectionTexture(&instance, nullptr), 0u);
  std::vector<const RasterizerLight*> lights;
  services_->CollectLights(nullptr, lights);
  EXPECT_TRUE(lights.empty());
}

TEST_F(SceneShaderServicesTest, WorldMatrixAndHeightFollowTheInstance) {
  CMeshInstance instance;
  const COrientation frame = FrameAt(TVector(4.0f, 5.0f, 6.0f));
  instance.SetLocalMatrix(frame, false);
  const platform::gfx::Matrix world = services_->GetWorldMatrix(&instance);
  // The translation sits in the last row of the matrix, elements 12 to 14. Height is the z
  // coordinate, here 6.
  EXPECT_FLOAT_EQ(world.m[12], 4.0f);
  EXPECT_FLOAT_EQ(world.m[14], 6.0f);
  EXPECT_FLOAT_EQ(services_->GetWorldHeight(&instance), 6.0f);
}

// Sections carry the pass key the visibility pass stamped them with.
TEST_F(SceneShaderServicesTest, InstallFeedsThePassKeyAsFrameStampAndUninstallStopsIt) {
  context_.passKey = 1234;
  services_->Install();
  ASSERT_TRUE(Rasterizer().BeginFrame());
  Rasterizer().EndFrame();
  EXPECT_EQ(Rasterizer().contextFrameStamp, 1234u);
  services_->Uninstall();
  // The new key must not arrive once the services are uninstalled, so the stamp stays at 1234
  // through another frame.
  context_.passKey = 99;
  ASSERT_TRUE(Rasterizer().BeginFrame());
  Rasterizer().EndFrame();
  EXPECT_EQ(Rasterizer().contextFrameStamp, 1234u);
}

}  // namespace
