// The cruise level's harbour gate, loaded from the generated game folder the
// way the program loads it: its door follows the camera trigger of its id,
// opening while the camera is near and closing when it leaves.
#include <gtest/gtest.h>

#include <memory>

#include "actors/ActorFactory.h"
#include "actors/Door.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshTerrainServices.h"
#include "platform/DebugSink.h"
#include "support/BuiltContent.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

constexpr float kStep = 0.1f;

class DoorInLevelTest : public ::testing::Test {
 protected:
  DoorInLevelTest() : cwd_(testing_support::BuiltGameFolder()) {
    InstallMeshInstanceServices();
    InstallMeshSurfaceServices();
    InstallActorFactory();
    RegisterGameLevelType();
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, WorldServiceFactories{});
    RegisterMeshLoader(*world_->GetResourceRegistry());
  }
  ~DoorInLevelTest() override {
    world_.reset();
    InstallLevelActorFactory(nullptr);
    UnregisterGameObjectType(kObjectTypeLevel);
  }

  // Ticks until the door is in the state, at most the given simulated seconds:
  // the world's objects and, as the in-game logic does each running tick, the level.
  bool TickUntil(CDoor& door, int32_t state, float seconds) {
    auto* level = dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
    for (float t = 0.0f; t < seconds; t += kStep) {
      world_->Tick(kStep);
      if (level != nullptr) level->Update(kStep);
      if (door.GetState() == state) return true;
    }
    return false;
  }

  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CGameWorld> world_;
};

TEST_F(DoorInLevelTest, TheHarbourGateOpensForTheNearCameraAndClosesBehindIt) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated the game folder";
  platform::DebugCapture debug;
  world_->LoadLevel(testing_support::ReadText("data/levels/cruise/BigBoat.ini").c_str(), 0);
  auto* level = dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->GetDoors().size(), 1u) << debug.Text();
  auto* door = dynamic_cast<CDoor*>(level->GetDoors().front());
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->GetDoorId(), 1);
  ASSERT_NE(door->Mesh, nullptr);
  CGenericCam* camera = level->GetCurrentGenericCamera();
  ASSERT_NE(camera, nullptr);

  // The level's first view is far out at sea: the gate stays shut.
  EXPECT_FALSE(TickUntil(*door, kDoorOpening, 1.0f));
  EXPECT_EQ(door->GetState(), kDoorClosed);

  const TVector gate = door->Mesh->GetWorld().position;
  camera->view.frame.position = gate + TVector(-20.0f, 0.0f, 5.0f);
  ASSERT_TRUE(TickUntil(*door, kDoorOpening, 1.0f)) << debug.Text();
  EXPECT_TRUE(debug.Contains("Door 1: opening\n"));
  ASSERT_TRUE(TickUntil(*door, kDoorOpen, 5.0f)) << "the open sequence ends";

  camera->view.frame.position = gate + TVector(-200.0f, 0.0f, 5.0f);
  ASSERT_TRUE(TickUntil(*door, kDoorClosing, 1.0f));
  EXPECT_TRUE(debug.Contains("Door 1: closing\n"));
  EXPECT_TRUE(TickUntil(*door, kDoorClosed, 5.0f));
}

}  // namespace
