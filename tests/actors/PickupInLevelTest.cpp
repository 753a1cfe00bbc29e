// The cruise level's life ring, loaded from the generated game folder the way
// the program loads it: the spawn pass makes it where the level's mesh puts
// it, and whoever touches it with an inventory takes its item, after which it
// stays away.
#include <gtest/gtest.h>

#include <memory>

#include "actors/ActorFactory.h"
#include "actors/Body.h"
#include "actors/Inventory.h"
#include "actors/PickupItem.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshTerrainServices.h"
#include "platform/DebugSink.h"
#include "support/BuiltContent.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

constexpr float kStep = 0.1f;

// The program registers no item kinds; the test supplies the one the ring gives.
class LifeRing : public CPickupDefinition {
 public:
  void Activate(CGameObject*, CActiveCollisionObject*, const COrientation*, const TVector*) override {}
};

class PickupInLevelTest : public ::testing::Test {
 protected:
  PickupInLevelTest() : cwd_(testing_support::BuiltGameFolder()) {
    InstallMeshInstanceServices();
    InstallMeshSurfaceServices();
    InstallActorFactory();
    RegisterGameLevelType();
    CPickupItem::ClearRotation();
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, WorldServiceFactories{});
    RegisterMeshLoader(*world_->GetResourceRegistry());
  }
  ~PickupInLevelTest() override {
    world_.reset();
    DeleteItemDefinitions();
    CPickupItem::ClearRotation();
    InstallLevelActorFactory(nullptr);
    UnregisterGameObjectType(kObjectTypeLevel);
  }

  // A pickup is not world-registered: the level keeps it with its own objects.
  std::vector<CPickupItem*> Pickups() {
    std::vector<CGameObject*> objects;
    world_->GetCurrentLevel()->CollectLocalObjects(objects);
    std::vector<CPickupItem*> found;
    for (CGameObject* object : objects) {
      if (auto* pickup = dynamic_cast<CPickupItem*>(object)) found.push_back(pickup);
    }
    return found;
  }

  void Tick(float seconds) {
    auto* level = dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
    for (float t = 0.0f; t < seconds; t += kStep) {
      world_->Tick(kStep);
      if (level != nullptr) level->Update(kStep);
    }
  }

  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CGameWorld> world_;
};

TEST_F(PickupInLevelTest, TheLifeRingIsSpawnedAndTakenOnce) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated the game folder";
  AddItemDefinition(std::make_unique<LifeRing>());
  platform::DebugCapture debug;
  world_->LoadLevel(testing_support::ReadText("data/levels/cruise/BigBoat.ini").c_str(), 0);
  ASSERT_NE(dynamic_cast<CGameLevel*>(world_->GetCurrentLevel()), nullptr);
  const std::vector<CPickupItem*> pickups = Pickups();
  ASSERT_EQ(pickups.size(), 1u) << debug.Text();
  EXPECT_TRUE(debug.Contains("CGameLevel: spawned pickup at (720.0 310.0 4.0)\n")) << debug.Text();
  CPickupItem& ring = *pickups.front();
  EXPECT_EQ(ring.GetMode(), kPickupOnce);
  EXPECT_EQ(ring.GetItem(), 0);
  EXPECT_TRUE(ring.IsVisible());
  EXPECT_NEAR(ring.Placement.position.x, 720.0f, 1e-3f);
  EXPECT_NEAR(ring.Placement.position.z, 4.0f, 1e-3f);

  CGameObject owner;
  CInventory inventory;
  inventory.Init(&owner, 1000.0f);
  InventoryCarrierEvent event;
  event.Inventory = &inventory;
  HitRecord hit;
  EXPECT_TRUE(ring.OnCollision(&event, hit));
  EXPECT_TRUE(ring.OnCollision(&event, hit));
  EXPECT_EQ(inventory.GetItemCount(0), 1u);
  EXPECT_TRUE(debug.Contains("Powerup: Adding Item to Inventory\n"));
  EXPECT_TRUE(ring.IsInactive());
  EXPECT_FALSE(ring.IsVisible());

  // Past its respawn delay it is still away: once taken, this ring is gone.
  Tick(25.0f);
  ASSERT_EQ(Pickups().size(), 1u);
  EXPECT_TRUE(ring.IsInactive());
  EXPECT_FALSE(ring.IsVisible());
}

}  // namespace
