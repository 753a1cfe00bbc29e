/*
 * Checks what a pickup gives, when it goes away and comes back, and how its state travels in a
 * message. The fixture registers one definition as item 0 and puts an inventory into a carrier
 * event; touching a pickup means passing that event to OnCollision. A pickup that was taken turns
 * inactive, and Update then decides by mode and delay whether it returns. The definition table and
 * the rotation are shared by the program, so the fixture clears both when it ends.
 */
#include "actors/PickupItem.h"

#include "ActorFixtures.h"
#include "actors/Body.h"
#include "framework/ObjectMessage.h"

namespace {

using actor_test::ActorWorldTest;

class Powerup : public CPickupDefinition {
 public:
  Powerup() {
    minCount = 2;
    // Two separate fields have this name. This one tops the range a pickup's count is drawn from;
    // the item's own limits what an inventory holds, and needs the qualifier to be reached.
    CPickupDefinition::maxCount = 6;
    CItemDefinition::maxCount = 6;
  }
  void Activate(CGameObject*, CActiveCollisionObject*, const COrientation*, const TVector*) override {}
  void OnPickedUp(CPickupItem&) override { ++pickedUp; }
  int pickedUp = 0;
};

class PickupItemTest : public ActorWorldTest {
 protected:
  PickupItemTest() {
    CPickupItem::ClearRotation();
    auto definition = std::make_unique<Powerup>();
    // Taken before the move, since the table owns the definition afterwards. It stays usable until
    // the destructor deletes the definitions.
    powerup = definition.get();
    AddItemDefinition(std::move(definition));
    inventory.Init(&owner, 1000.0f);
    event.Inventory = &inventory;
  }
  ~PickupItemTest() override {
    DeleteItemDefinitions();
    CPickupItem::ClearRotation();
  }
  void Init(CPickupItem& pickup, int32_t mode) {
    COrientation frame;
    frame.SetIdentity();
    // A delay of 20 seconds, item 0, and a point halfway along the definition's count range.
    pickup.Init(frame, 20.0f, mode, 0, 0.5f, 0xFFFFFFFFu);
  }
  bool Touch(CPickupItem& pickup) { return pickup.OnCollision(&event, hit); }

  Powerup* powerup = nullptr;
  CGameObject owner;
  CInventory inventory;
  InventoryCarrierEvent event;
  HitRecord hit;
};

TEST_F(PickupItemTest, CountsComeFromTheDefinitionsRange) {
  CPickupItem pickup;
  Init(pickup, kPickupRespawnRandom);
  EXPECT_EQ(pickup.GetItem(), 0);
  EXPECT_EQ(pickup.GetCount(), 4);  // 2 + (6 - 2) x 0.5
  EXPECT_FALSE(pickup.IsInactive());
}

TEST_F(PickupItemTest, TouchingTwiceGivesTheItemOnce) {
  CPickupItem pickup;
  Init(pickup, kPickupRespawnRandom);
  EXPECT_TRUE(Touch(pickup));
  // The second touch is still answered with true but adds nothing: the count stays at 4, where
  // another add would have raised it to the maximum of 6.
  EXPECT_TRUE(Touch(pickup));
  EXPECT_EQ(inventory.GetItemCount(0), 4u);
  EXPECT_EQ(powerup->pickedUp, 1);
  EXPECT_TRUE(pickup.IsInactive());  // no pickup sequence: it goes at once
}

TEST_F(PickupItemTest, AFullInventoryLeavesThePickupActive) {
  powerup->weight = 1.0f;
  inventory.Init(&owner, 3.0f);  // four units weigh more than it holds
  CPickupItem pickup;
  Init(pickup, kPickupRespawnRandom);
  Touch(pickup);
  // A refused add leaves the pickup in place, and OnPickedUp is not called.
  EXPECT_FALSE(pickup.IsInactive());
  EXPECT_EQ(powerup->pickedUp, 0);
}

TEST_F(PickupItemTest, RespawningModesComeBackAfterTheirDelay) {
  struct Case {
    int32_t mode;
    bool back;
  };
  const Case cases[] = {{kPickupRespawnRandom, true}, {kPickupOnce, false}};
  for (const Case& c : cases) {
    CPickupItem pickup;
    Init(pickup, c.mode);
    event.Inventory = nullptr;  // disables it without giving anything
    Touch(pickup);
    ASSERT_TRUE(pickup.IsInactive());
    pickup.Update(15.0f);
    // 15 + 6 = 21 passes the delay of 20. The respawning mode is back by then, while kPickupOnce
    // stays away after the same time.
    pickup.Update(6.0f);
    EXPECT_EQ(!pickup.IsInactive(), c.back) << c.mode;
  }
}

TEST_F(PickupItemTest, ASingleRotationPickupStaysAwayOnceTaken) {
  CPickupItem pickup;
  Init(pickup, kPickupRotation);
  EXPECT_TRUE(pickup.IsInactive());
  // After Init a rotation pickup is still inactive. Being added puts it into the rotation, and as
  // the sole member it becomes the active one.
  pickup.OnAdded(true);
  EXPECT_FALSE(pickup.IsInactive());
  EXPECT_EQ(CPickupItem::GetRotation().size(), 1u);
  Touch(pickup);
  EXPECT_TRUE(pickup.IsInactive());
  // Five times the delay changes nothing, because time alone does not bring a rotation pickup
  // back.
  pickup.Update(100.0f);
  EXPECT_TRUE(pickup.IsInactive());
}

TEST_F(PickupItemTest, StateMessagesMakeACopy) {
  CPickupItem pickup;
  Init(pickup, kPickupRespawnRandom);
  const std::vector<uint8_t> state = pickup.BuildStateMessage(true);
  ASSERT_EQ(state.size(), kPickupStateSize);
  // The copy is never initialised; item and count come from the message. Its mode is
  // kPickupFromMessage and not the sender's.
  CPickupItem copy;
  EXPECT_TRUE(copy.HandleMessage(0, ViewOf(state)));
  EXPECT_EQ(copy.GetMode(), kPickupFromMessage);
  EXPECT_EQ(copy.GetItem(), 0);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_FALSE(copy.IsInactive());
  // A bare header is enough to mark the copy as taken. The unknown type 9 below is turned down
  // with false.
  EXPECT_TRUE(copy.HandleMessage(0, ViewOf(HeaderOnlyMessage(0, kPickupMessageTaken))));
  EXPECT_TRUE(copy.IsInactive());
  EXPECT_FALSE(copy.HandleMessage(0, ViewOf(HeaderOnlyMessage(0, 9))));
}

}  // namespace
