/*
 * Installs the scene services and checks the callbacks they give to mesh instances and to the
 * spatial code: building lights from node records, drawing debug lines through a render context
 * and answering debug key queries. The callbacks are reached through global accessors, so each
 * test pairs installation with removal, by a guard or by hand.
 */
#include "scene/SceneServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "SceneFakes.h"
#include "framework/DebugSwitches.h"
#include "framework/WorldFakes.h"
#include "mesh/MeshInstance.h"
#include "scene/RenderContext.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "spatial/SpatialServices.h"

namespace {
// The destructor also runs when an ASSERT leaves the test early, so the hooks do not leak into the
// next test.
struct Installed {
  Installed() { InstallSceneServices(); }
  ~Installed() { UninstallSceneServices(); }
};
}  // namespace

TEST(SceneServicesTest, LightNodesBecomeChildLights) {
  Installed installed;
  CMeshInstance instance;
  uint8_t record[LightNodeRecord::kSize] = {};
  const uint32_t kind = kLightPoint, flags = light_flags::kOn;
  // The record begins with two 32-bit words, the kind and then the flags.
  std::memcpy(record, &kind, 4);
  std::memcpy(record + 4, &flags, 4);
  std::unique_ptr<CLight> light(GetMeshInstanceHooks().createLight(instance, record, false));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetParent(), &instance);
  EXPECT_EQ(GetMeshInstanceHooks().lightFlags(*light), light_flags::kOn);
  CLightManager manager(nullptr);
  GetMeshInstanceHooks().addToLightManager(manager, light.get());
  EXPECT_EQ(manager.GetLightCount(), 1u);
  // Changes the lowest byte of the kind on a little-endian machine, and a light of kind 9 is not
  // created.
  record[0] = 9;
  EXPECT_EQ(GetMeshInstanceHooks().createLight(instance, record, false), nullptr);
}

TEST(SceneServicesTest, SpatialDebugDrawingReachesTheContext) {
  Installed installed;
  CRecordingRasterizer rasterizer;
  CRenderContext context;
  context.AttachRasterizer(&rasterizer, nullptr);
  context.BeginScene(nullptr, nullptr);
  CSpatialRenderServices* services = GetSpatialRenderServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->CurrentPassKey(context), context.passKey);
  services->DrawDebugLine(context, TVector(5, 0, 0), TVector(5, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(rasterizer.lines.size(), 1u);
}

namespace {

class SceneDebugKeysTest : public world_test::WorldFixture {
 protected:
  void TearDown() override {
    // Reset here so that a failed test cannot leave debugging on for later ones.
    EngineDiagSwitch = 0;
    world_test::WorldFixture::TearDown();
  }
};

// Keys L and C (and shift with a digit) reach the spatial code only while the
// engine-debugging word is on.
TEST_F(SceneDebugKeysTest, SpatialDebugKeysFollowTheKeyboardOnlyWhileEngineDebuggingIsOn) {
  Installed installed;
  input->keysDown = {'L'};
  EXPECT_FALSE(IsSpatialDebugKeyDown('L'));
  EngineDiagSwitch = 1;
  EXPECT_TRUE(IsSpatialDebugKeyDown('L'));
  EXPECT_FALSE(IsSpatialDebugKeyDown('C'));
  EXPECT_FALSE(IsSpatialDebugKeyDown(-1));
}

TEST(SceneServicesTest, UninstalledDebugKeysAnswerNo) {
  InstallSceneServices();
  UninstallSceneServices();
  // Debugging is on, so the refusal below must come from the missing services and not from the
  // switch.
  EngineDiagSwitch = 1;
  EXPECT_FALSE(IsSpatialDebugKeyDown('L'));
  EngineDiagSwitch = 0;
}

}  // namespace
