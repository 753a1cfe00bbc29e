// The generated cruise level's rain: the wind mesh defines rain and snow as
// particle systems, the level's weather zones name rain, and the storm
// control sets every zone's intensity. A camera at sea sees rain fall around
// it as soon as the intensity rises, and none while it is 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RasterizedWorld.h"
#include "actors/ActorFactory.h"
#include "framework/Camera.h"
#include "level/GameLevel.h"
#include "level/WeatherSystem.h"
#include "particles/PrecipitationParticles.h"
#include "particles/ParticleSpawner.h"
#include "render/TextureResources.h"
#include "scene/SceneFakes.h"
#include "support/BuiltContent.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "tools/content/challenge/HeadlessGame.h"

namespace {

constexpr const char* kRain = "data/textures/particles/rain.psys";
constexpr const char* kSnow = "data/textures/particles/snow.psys";
// The rain's emitter box reaches 30 m round the camera and 20 m above it; the
// drops fall for their lifetime within the definition's range.
constexpr float kRainReach = 60.0f;
constexpr float kTick = 0.1f;

class LevelPrecipitationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    InstallActorFactory();
    world_ = std::make_unique<RasterizedWorld>(rasterizer_);
    // The game's own start-up services: the meshes', the scene's, and the rain's.
    InstallCruiseSceneServices(*world_->World().GetResourceRegistry());
    RegisterTextureLoaders(*world_->World().GetResourceRegistry());
    level_ = world_->Load(testing_support::ReadText("data/levels/cruise/BigBoat.ini").c_str());
    ASSERT_NE(level_, nullptr);
    weather_ = level_->GetWeatherSystem();
    ASSERT_NE(weather_, nullptr);
    ASSERT_NE(level_->GetCurrentCamera(), nullptr);
  }

  void TearDown() override {
    world_.reset();
    InstallPrecipitationFactory(nullptr);
    InstallLevelActorFactory(nullptr);
    cwd_.reset();
  }

  // As the storm control does, then a few seconds of weather at the camera.
  void Storm(float intensity) {
    for (auto& zone : weather_->GetZones()) zone->intensity = intensity;
    for (int tick = 0; tick < 20; ++tick) weather_->Update(kTick);
  }

  CParticleSystem& Particles(size_t type) {
    return static_cast<CPrecipitationParticles&>(*weather_->GetPrecipitationTypes()[type]).System();
  }

  CRecordingRasterizer rasterizer_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<RasterizedWorld> world_;
  CGameLevel* level_ = nullptr;
  CWeatherSystem* weather_ = nullptr;
};

TEST_F(LevelPrecipitationTest, TheWindMeshDefinesRainAndSnowAndTheSeaZonesNameRain) {
  const auto& types = weather_->GetPrecipitationTypes();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_STREQ(types[0]->GetDefinitionName(), kRain);
  EXPECT_STREQ(types[1]->GetDefinitionName(), kSnow);
  ASSERT_FALSE(weather_->GetZones().empty());
  for (const auto& zone : weather_->GetZones()) EXPECT_EQ(zone->precipitationType, 0);
}

TEST_F(LevelPrecipitationTest, AStormRainsAroundTheCameraAndACalmSeaStaysDry) {
  const TVector camera = level_->GetCurrentCamera()->frame.position;
  struct Case {
    float intensity;
    bool rains;
  };
  for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.intensity);
    Particles(0).ResetParticles();
    Storm(c.intensity);
    EXPECT_FLOAT_EQ(weather_->GetPrecipitationTypes()[0]->GetEmitScalar(), c.intensity);
    EXPECT_EQ(Particles(0).GetLiveCount() > 0, c.rains);
    EXPECT_EQ(Particles(1).GetLiveCount(), 0u) << "no zone of the sea snows";
    Particles(0).ForEachLive([&](uint32_t, ParticleRef drop) {
      EXPECT_LT((drop.Position() - camera).Length(), kRainReach);
    });
  }
}

// Drops end in a splash on the ground they meet, and only there: the boxes
// round the level's other objects stop none, so over the open sea a full
// storm keeps its whole pool of drops in the air and splashes nowhere.
TEST_F(LevelPrecipitationTest, AFullStormOverTheOpenSeaKeepsEveryDropInTheAir) {
  CParticleSystem* splash = nullptr;
  for (CParticleModule* module : Particles(0).GetModules()) {
    if (auto* collision = dynamic_cast<CParticleCollision*>(module)) splash = collision->GetTarget();
  }
  ASSERT_NE(splash, nullptr) << "the rain's splashes";
  Storm(1.0f);
  for (int tick = 0; tick < 20; ++tick) weather_->Update(kTick);
  EXPECT_EQ(Particles(0).GetLiveCount(), Particles(0).GetCapacity());
  EXPECT_EQ(splash->GetLiveCount(), 0u);
}

}  // namespace
