// The wind registers of a linked vertex program, loaded for a wind-blown
// mesh from the level's weather: the wave warp of the mesh gives the waves'
// number per metre, their speed and sway, the level's wind channels their
// direction, strength and weight.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "../render/RasterizerTestSupport.h"
#include "RasterizedWorld.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshNode.h"
#include "mesh/WaveWarp.h"
#include "render/DynamicShader.h"
#include "render/TextureResources.h"
#include "scene/SceneDynamicShaderServices.h"
#include "scene/SceneShaderServices.h"
#include "scene/lighting/EnvironmentContext.h"
#include "level/WeatherSystem.h"
#include "support/BuiltContent.h"
#include "support/ShaderFragments.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kWaveText = "wavewarp\nwavespeed = 2\ndefault_period = 4\nmax_slope = 0.1\nwarp_direction1 = 0, 1, 0\n";

// Parsed and given its properties, as a load does.
std::unique_ptr<MeshData> WindBlownMesh(bool warped) {
  MeshFileSpec file = instance_fixtures::Squares("reeds", {0.0f});
  for (const std::string& text : {std::string(warped ? "warp\nin = 1\n" : "collide = 1\n"), std::string(kWaveText)}) {
    MeshWriterNode node;
    node.type = kNodeProperties;
    node.data.assign(text.begin(), text.end());
    node.data.push_back(0);
    file.nodes.push_back(node);
  }
  std::unique_ptr<MeshData> mesh = instance_fixtures::Parse(file);
  if (mesh != nullptr) mesh->ReadProperties();
  return mesh;
}

class LevelWindRegistersTest : public rasterizer_test::RasterizerFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    testing_support::CopyShaderFragments(folder_.Path());
    const std::filesystem::path wind = "data/objects/wind";
    std::filesystem::create_directories(folder_.Path() / wind);
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::BuiltGameFolder() / wind)) {
      std::filesystem::copy_file(entry.path(), folder_.Path() / wind / entry.path().filename());
    }
    ASSERT_TRUE(Start());
    InstallMeshInstanceServices();
    world_ = std::make_unique<RasterizedWorld>(Rasterizer());
    RegisterMeshLoader(*world_->World().GetResourceRegistry());
    RegisterTextureLoaders(*world_->World().GetResourceRegistry());
    level_ = world_->Load("");
    ASSERT_NE(level_, nullptr);
    ASSERT_NE(level_->GetWeatherSystem()->GetWindMesh(), nullptr);
    level_->GetWeatherSystem()->Update(0.1f);  // the wind channels follow the wind mesh's wave nodes
    fixed_ = std::make_unique<CSceneShaderServices>(world_->Context(), Rasterizer());
    services_ = std::make_unique<CSceneDynamicShaderServices>(*fixed_);
    ShaderKey key;
    key.pointLights = key.directionalLights = 2;
    key.fogMode = 2;
    key.waveWarp = 1;
    shader_ = std::make_unique<CDynamicShader>(Rasterizer(), key);
    shader_->SetServices(services_.get());
    shader_->Initialise();
    ASSERT_TRUE(shader_->valid);
  }

  void TearDown() override {
    shader_.reset();
    world_.reset();
    rasterizer_.reset();
    SetMeshInstanceServices(nullptr);
  }

  std::array<float, 4> Register(uint32_t constant) {
    return Device().shaderConstants.at(shader_->constantRegisters[constant]);
  }

  testing_support::TempDir folder_;
  testing_support::ScopedWorkingDirectory inFolder_{folder_.Path()};
  std::unique_ptr<RasterizedWorld> world_;
  CGameLevel* level_ = nullptr;
  std::unique_ptr<CSceneShaderServices> fixed_;
  std::unique_ptr<CSceneDynamicShaderServices> services_;
  std::unique_ptr<CDynamicShader> shader_;
};

TEST_F(LevelWindRegistersTest, AWindBlownMeshSwaysWithTheLevelsWind) {
  ShaderWindChannel channel;
  ASSERT_TRUE(level_->GetWindChannel(0, channel));
  // The generated wind's waves are as strong as their 1 m radius: a
  // wind-blown mesh's waves run one period long, not a fraction of it.
  EXPECT_NEAR(channel.strength, 1.0f, 1e-3f);
  ASSERT_GT(channel.animationTime, 0.0f) << "the wave node's weight";
  EXPECT_FALSE(level_->GetWindChannel(2, channel));

  std::unique_ptr<MeshData> mesh = WindBlownMesh(true);
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->waveWarp, nullptr);
  CMeshInstance reeds;
  reeds.Init(mesh.get(), nullptr, nullptr);
  world_->Context().SetEnvironment(level_);
  shader_->SetObjectConstants(&reeds);

  ASSERT_TRUE(level_->GetWindChannel(0, channel));
  const TVector wind = channel.frame.GetAxis(0);
  const float a = channel.reciprocalStrength * 0.25f;  // per metre: the inverse of the period of 4
  const std::array<float, 4> direction = Register(kConstWaveWarp + 2);
  EXPECT_NEAR(direction[0], wind.x, 1e-5f);
  EXPECT_NEAR(direction[1], wind.y, 1e-5f);
  EXPECT_NEAR(direction[3], a, 1e-6f);
  const std::array<float, 4> reference = Register(kConstWaveWarp);
  EXPECT_NEAR(reference[0], wind.x * a, 1e-6f);
  // Sway: the weight x the slope x the strength x the period x 2.5 along
  // the first warp direction (0, 1, 0) carried by the wind's frame.
  const float sway = channel.animationTime * 0.1f * channel.strength * 4.0f * 2.5f;
  const TVector along = channel.frame.TransformVector(TVector(0, 1, 0)) * sway;
  const std::array<float, 4> amount = Register(kConstWaveWarp + 1);
  EXPECT_NEAR(amount[0], along.x, 1e-4f);
  EXPECT_NEAR(amount[1], along.y, 1e-4f);
  EXPECT_NEAR(amount[2], along.z, 1e-4f);
  EXPECT_GT(std::abs(amount[0]) + std::abs(amount[1]), 0.0f);
}

// A mesh without a wave warp holds still in the wind; a scene without
// weather leaves the registers as they were.
TEST_F(LevelWindRegistersTest, StillMeshesAndScenesWithoutWeather) {
  CEnvironmentContext calm;
  const struct {
    const char* name;
    bool warped;
    bool weather;
    float expected;
  } cases[] = {{"a mesh without a wave warp", false, true, 0.0f}, {"a scene without weather", true, false, 9.0f}};
  for (const auto& c : cases) {
    std::unique_ptr<MeshData> mesh = WindBlownMesh(c.warped);
    ASSERT_NE(mesh, nullptr);
    CMeshInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    world_->Context().SetEnvironment(c.weather ? static_cast<CEnvironmentContext*>(level_) : &calm);
    for (uint32_t k = 0; k < 6; ++k) Device().shaderConstants[shader_->constantRegisters[kConstWaveWarp + k]].fill(9.0f);
    shader_->SetObjectConstants(&instance);
    for (uint32_t k = 0; k < 6; ++k) {
      EXPECT_EQ(Register(kConstWaveWarp + k), (std::array<float, 4>{c.expected, c.expected, c.expected, c.expected}))
          << c.name << ", register " << k;
    }
  }
}

}  // namespace
