// Lamp halos drawn by the level's own passes on a real OpenGL context: a
// halo shows where its lamp is and stays away while a wall of the level
// stands between the camera and the lamp; the generated cruise level's
// harbour lamps glow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorFactory.h"
#include "level/GameLevel.h"
#include "level/GlowEmitter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "render/render/KeepVideoLoaded.h"
#include "LevelFrame.h"
#include "support/BuiltContent.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "tools/ImageWriter.h"
#include "tools/MeshWriter.h"

namespace {

using level_frame::kHeight;
using level_frame::kWidth;
using level_frame::LevelFrameTest;

constexpr float kLampDistance = 10.0f;
constexpr const char* kLampText = "glow=halo.tga, fov=10, Size=0.5, RGBA=(255,0,255,255)";

// One quad of four corners, both sides drawn.
void AddQuad(MeshFileSpec& s, const TVector (&corners)[4]) {
  const auto b = static_cast<uint16_t>(s.positions.size());
  s.positions.insert(s.positions.end(), std::begin(corners), std::end(corners));
  const auto at = [b](int i) { return static_cast<uint16_t>(b + i); };
  s.faces.insert(s.faces.end(), {{{at(0), at(1), at(2)}}, {{at(0), at(2), at(3)}},
                                 {{at(2), at(1), at(0)}}, {{at(3), at(2), at(0)}}});
  s.vertexCount = static_cast<uint32_t>(s.positions.size());
}

// The lamp's level: a floor under the lamp, the lamp's text node ahead of a
// camera at the origin looking along +x, and, when asked, a wall half way.
std::vector<uint8_t> LampLevelMesh(bool wall) {
  MeshFileSpec s;
  s.name = "lamps";
  AddQuad(s, {{0, -6, -3}, {20, -6, -3}, {20, 6, -3}, {0, 6, -3}});
  if (wall) AddQuad(s, {{5, -3, -3}, {5, 3, -3}, {5, 3, 3}, {5, -3, 3}});
  s.uvs = {{0, 0}, {1, 0}, {1, 1}};
  for (size_t f = 0; f < s.faces.size(); ++f) {
    s.faceTextures.push_back({kMeshNone, {{0, kMeshNone, {90, 90, 90, 255}}, {1, kMeshNone, {90, 90, 90, 255}},
                                          {2, kMeshNone, {90, 90, 90, 255}}}});
  }
  MeshWriterNode lamp;
  lamp.type = kNodeProperties;
  lamp.position = TVector(kLampDistance, 0, 0);
  lamp.data.assign(kLampText, kLampText + std::strlen(kLampText) + 1);
  s.nodes.push_back(lamp);
  return WriteMeshFile(s);
}

bool IsHaloColour(uint32_t pixel) {
  const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return r > 200 && b > 200 && g < 60;
}

int Brightness(uint32_t pixel) {
  return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF));
}

// false: nothing between camera and lamp; true: a wall half way.
class GlowPassGlTest : public ::testing::TestWithParam<bool>, protected LevelFrameTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const std::vector<uint8_t> white(8 * 8 * 4, 0xFF);
    const std::vector<uint8_t> halo = WriteTga(8, 8, 32, white);
    folder_.Write("data/textures/halo.tga", std::string(halo.begin(), halo.end()));
    const std::vector<uint8_t> mesh = LampLevelMesh(GetParam());
    folder_.Write("levels/lamps.mesh", std::string(mesh.begin(), mesh.end()));
    inFolder_ = std::make_unique<testing_support::ScopedWorkingDirectory>(folder_.Path());
    ASSERT_TRUE(Start("glow test", "NumTerrainMeshes = 1\nTerrainMesh0 = levels/lamps.mesh\n"));
    ASSERT_EQ(level_->GetTerrainInstances().size(), 1u);
    level_->CreateGlowEmitters(*level_->GetTerrainInstances()[0]);
    ASSERT_EQ(GlowEmitterRegistry().size(), 1u);
  }

  void TearDown() override {
    Stop();
    inFolder_.reset();
  }

  testing_support::TempDir folder_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> inFolder_;
};

TEST_P(GlowPassGlTest, HaloShowsAtTheLampUnlessAWallHidesIt) {
  const bool walled = GetParam();
  const CGlowEmitter& lamp = *GlowEmitterRegistry()[0];
  // The lamp, a point of the middle row near the left edge, the top left corner.
  const std::vector<TVector> points = {TVector(kLampDistance, 0, 0), TVector(kLampDistance, 9, 0),
                                       TVector(kLampDistance, 12, 9)};
  DrawAfter(0.1f, kPassAll, points);  // seen, but its first ray is not due yet
  EXPECT_EQ(lamp.intensity, 0);
  const std::vector<uint32_t> frame = DrawAfter(0.3f, kPassAll, points);
  EXPECT_EQ(lamp.target, walled ? 0 : 255);
  EXPECT_EQ(IsHaloColour(frame[0]), !walled) << std::hex << frame[0];
  // The halo is a square about the lamp: away from it the frame shows the level.
  EXPECT_FALSE(IsHaloColour(frame[1])) << std::hex << frame[1];
  EXPECT_FALSE(IsHaloColour(frame[2])) << std::hex << frame[2];
}

INSTANTIATE_TEST_SUITE_P(Walls, GlowPassGlTest, ::testing::Bool());

// The generated cruise level, loaded as the program loads it: its harbour
// gate carries two lamps, and their halos brighten the frame where they are.
class HarbourLampsGlTest : public ::testing::Test, protected LevelFrameTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    InstallActorFactory();
    ASSERT_TRUE(Start("harbour lamps", testing_support::ReadText("data/levels/cruise/BigBoat.ini")));
  }

  void TearDown() override {
    Stop();
    InstallLevelActorFactory(nullptr);
    cwd_.reset();
  }

  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
};

TEST_F(HarbourLampsGlTest, TheGatesLampsGlowWhereTheyStand) {
  ASSERT_EQ(GlowEmitterRegistry().size(), 2u) << "one lamp over each post of the gate";
  std::vector<TVector> lamps;
  for (const CGlowEmitter* lamp : GlowEmitterRegistry()) lamps.push_back(lamp->frame.GetPosition());
  const TVector between = (lamps[0] + lamps[1]) * 0.5f;
  camera_.frame.position = between + TVector(-25.0f, 0.0f, 1.0f);
  camera_.frame.TurnTowards(between, true);
  camera_.SetAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));

  DrawAfter(0.3f, kPassAll, lamps);  // the lamps are seen; their first rays run next frame
  const std::vector<uint32_t> dark = DrawAfter(0.3f, kPassAll & ~kPassGlow, lamps);
  const std::vector<uint32_t> lit = DrawAfter(0.3f, kPassAll, lamps);
  for (size_t i = 0; i < lit.size(); ++i) {
    EXPECT_EQ(GlowEmitterRegistry()[i]->target, 255) << "nothing stands between the camera and lamp " << i;
    EXPECT_GT(Brightness(lit[i]), Brightness(dark[i]) + 60) << std::hex << lit[i] << " over " << dark[i];
  }
}

}  // namespace
