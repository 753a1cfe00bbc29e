// The cruise level's cut scene on the generated content: made from the
// level's CutScenes setting, started by its trigger, flown through the
// scene camera and ended (or skipped) back on the camera the level had.
#include <gtest/gtest.h>

#include <memory>

#include "framework/VirtualKeys.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "level/Trigger.h"
#include "level/TriggerManager.h"
#include "platform/DebugSink.h"
#include "platform/InputState.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "ContentTestSupport.h"
#include "tools/content/output/ContentOutput.h"

namespace {

constexpr float kTick = 1.0f / 30.0f;
// The level's setting names the scene with the boat level's "sailing" trigger.
constexpr uint32_t kSailingTrigger = 1003;
// The flight's first key: where the camera starts and what it looks at.
const TVector kFirstPosition(125.0f, -20.0f, 9.0f);
const TVector kFirstTarget(80.0f, 0.0f, 7.0f);
constexpr float kSceneSeconds = 7.0f;

class CutSceneContentTest : public ::testing::Test {
 protected:
  CutSceneContentTest() {
    generated_ = !testing_support::BuiltDataFiles().empty();
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, WorldServiceFactories{});
    content_testing::InstallCruiseSceneServices(*world_->GetResourceRegistry());
    platform::KeyStateReset();
  }
  ~CutSceneContentTest() override {
    platform::KeyStateReset();
    world_.reset();
  }

  CBoatLevel* LoadCruiseLevel() {
    world_->LoadLevel(ReadSourceText("data/levels/cruise/BigBoat.ini").c_str(), 0);
    return dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
  }

  // A tick of the game: the in-game logic updates the level after the world.
  void Tick(CGameLevel& level) {
    world_->Tick(kTick);
    level.Update(kTick);
  }

  static CCutScene* FindScene(const CGameLevel& level) {
    for (const auto& [id, object] : level.GetLocalObjectTable()) {
      if (auto* scene = dynamic_cast<CCutScene*>(object.get())) return scene;
    }
    return nullptr;
  }

  // A switch of the sailing trigger's id held at 1.0: the table keeps the
  // largest value of an id, so the scene sees the ship sailing.
  static void SwitchSailingOn(CGameLevel& level) {
    level.GetTriggerManager().AddTrigger(std::make_unique<CManualTrigger>());
    level.GetTriggerManager().GetTriggers().back()->id = kSailingTrigger;
    level.GetTriggerManager().GetTriggers().back()->value = 1.0f;
  }

  bool generated_ = false;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
};

TEST_F(CutSceneContentTest, SailingPlaysTheSceneThroughItsCameraAndGivesTheCameraBack) {
  ASSERT_TRUE(generated_);
  struct Case {
    const char* name;
    uint32_t skipKey;  // 0: none, the scene runs to its end
    const char* endLine;
  };
  const Case cases[] = {
      {"to its end", 0, "Cut scene: finished data/levels/cruise/bonvoyage.mesh"},
      {"skipped by Escape", vk::kEscape, "Cut scene: skipped data/levels/cruise/bonvoyage.mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::DebugCapture debug;
    CBoatLevel* level = LoadCruiseLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(debug.Contains("Adding cut scene \"data/levels/cruise/bonvoyage.mesh\"")) << debug.Text();
    CCutScene* scene = FindScene(*level);
    ASSERT_NE(scene, nullptr);
    const int32_t previous = 1;
    level->SetCurrentCamera(previous);

    // In port nothing starts.
    for (int i = 0; i < 3; ++i) Tick(*level);
    EXPECT_EQ(scene->GetState(), CCutScene::kWaiting);

    SwitchSailingOn(*level);
    Tick(*level);
    ASSERT_EQ(scene->GetState(), CCutScene::kPlaying) << debug.Text();
    EXPECT_TRUE(debug.Contains("Cut scene: playing data/levels/cruise/bonvoyage.mesh"));
    EXPECT_EQ(level->GetCurrentCameraIndex(), scene->GetCameraIndex());
    EXPECT_EQ(scene->GetPreviousCamera(), previous);

    // The camera sets out from the first key, looking at its point.
    Tick(*level);
    const COrientation& view = scene->GetCamera()->view.frame;
    EXPECT_LT((view.position - kFirstPosition).Length(), 2.0f);
    TVector towards = kFirstTarget - kFirstPosition;
    towards.Normalize();
    EXPECT_GT(view.GetAxis(0).Dot(towards), 0.99f);
    EXPECT_GT(view.GetAxis(2).z, 0.9f) << "upright";

    if (c.skipKey != 0) platform::KeyStateChange(c.skipKey, true, false);
    float played = 2 * kTick;
    while (scene->GetState() == CCutScene::kPlaying && played < 2 * kSceneSeconds) {
      Tick(*level);
      played += kTick;
    }
    EXPECT_EQ(scene->GetState(), CCutScene::kFinished);
    EXPECT_TRUE(debug.Contains(c.endLine)) << debug.Text();
    if (c.skipKey == 0) {
      EXPECT_NEAR(played, kSceneSeconds, 3 * kTick);
      EXPECT_GT((view.position - kFirstPosition).Length(), 100.0f) << "the camera flew on to the stern";
    } else {
      EXPECT_LT(played, 4 * kTick) << "the skip ends the scene at the next tick";
    }
    EXPECT_EQ(level->GetCurrentCameraIndex(), previous);
    EXPECT_FALSE(CCutScene::IsScenePlaying());
    platform::KeyStateReset();

    // A scene plays once a level.
    for (int i = 0; i < 3; ++i) Tick(*level);
    EXPECT_EQ(scene->GetState(), CCutScene::kFinished);
    EXPECT_EQ(level->GetCurrentCameraIndex(), previous);
  }
}

// The creatures and the in-game camera read the playing scene every tick: a
// level that goes while its scene plays leaves no scene behind.
TEST_F(CutSceneContentTest, ALevelReplacedMidSceneLeavesNoPlayingScene) {
  ASSERT_TRUE(generated_);
  CBoatLevel* level = LoadCruiseLevel();
  ASSERT_NE(level, nullptr);
  SwitchSailingOn(*level);
  Tick(*level);
  Tick(*level);
  ASSERT_NE(CCutScene::GetPlayingScene(), nullptr);
  level = LoadCruiseLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(CCutScene::IsScenePlaying());
  EXPECT_EQ(CCutScene::GetPlayingScene(), nullptr);
  Tick(*level);
  ASSERT_NE(FindScene(*level), nullptr);
  EXPECT_EQ(FindScene(*level)->GetState(), CCutScene::kWaiting) << "the new level's scene waits for its trigger";
}

}  // namespace
