/*
 * Exercises how an inventory adds, selects, uses and aims items and how it copies its state
 * through messages. Four counting definitions go into a program-wide table, where the order of
 * adding gives each its item number. Since that table outlives a test, the fixture refills it
 * before each case and empties it afterwards. Results are read from the entries and the current
 * index, and from the counters in the definitions.
 */
#include "actors/Inventory.h"

#include <gtest/gtest.h>

#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "spatial/Octree.h"

namespace {

// Only counts its callbacks, so a case can tell whether the inventory reached the definition and
// how often.
class CountingItem : public CItemDefinition {
 public:
  void Activate(CGameObject*, CActiveCollisionObject*, const COrientation*, const TVector*) override { ++uses; }
  void OnAcquired(CGameObject*, CActiveCollisionObject*) override { ++acquired; }
  int uses = 0;
  int acquired = 0;
};

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteItemDefinitions();
    items.clear();
    for (int i = 0; i < 4; ++i) {
      auto item = std::make_unique<CountingItem>();
      item->maxCount = 10;
      item->weight = 1.0f;
      // The raw pointer is taken before the move hands the item to the table. These pointers are
      // usable only until the next DeleteItemDefinitions, which is why SetUp clears the list.
      items.push_back(item.get());
      AddItemDefinition(std::move(item));
    }
    owner.SetId(77);
    inventory.Init(&owner, 100.0f);
  }
  void TearDown() override { DeleteItemDefinitions(); }

  CGameObject owner;
  CInventory inventory;
  std::vector<CountingItem*> items;
};

TEST_F(InventoryTest, AddingRespectsCapacityAndMaximum) {
  EXPECT_TRUE(inventory.AddItem(1, 4));
  EXPECT_EQ(inventory.GetCurrentItem(), 1);
  // 4 + 20 would be 24, above the maximum of 10. The call still succeeds and the count is cut to
  // 10.
  EXPECT_TRUE(inventory.AddItem(1, 20));
  EXPECT_EQ(inventory.GetItemCount(1), 10u);
  EXPECT_FALSE(inventory.AddItem(2, 100));  // 100 x 1.0 is not below the free load
  EXPECT_FALSE(inventory.AddItem(9, 1));    // no definition
  // One call per successful add, not per unit: adding 4 and then 20 makes two.
  EXPECT_EQ(items[1]->acquired, 2);
  items[3]->instant = true;
  EXPECT_TRUE(inventory.AddItem(3, 3));
  // An instant item is used once for each unit as it is added, and none is stored.
  EXPECT_EQ(items[3]->uses, 3);
  EXPECT_EQ(inventory.GetItemCount(3), 0u);
}

TEST_F(InventoryTest, SelectingWrapsAndNeedsTwoEntries) {
  inventory.AddItem(0, 1);
  inventory.SelectNextItem();
  inventory.SelectPreviousItem();
  EXPECT_EQ(inventory.GetCurrentIndex(), 0);
  inventory.AddItem(1, 1);
  inventory.AddItem(2, 1);
  // Stepping back from index 0 wraps to the last entry, 2, and the next step forward wraps to 0
  // again.
  inventory.SelectPreviousItem();
  EXPECT_EQ(inventory.GetCurrentIndex(), 2);
  inventory.SelectNextItem();
  EXPECT_EQ(inventory.GetCurrentIndex(), 0);
  inventory.SelectItem(1);
  EXPECT_EQ(inventory.GetCurrentItem(), 1);
}

TEST_F(InventoryTest, UsedUpItemsDisappearUnlessKept) {
  struct Case {
    bool keep;
    size_t entriesAfter;
    int32_t currentAfter;
  };
  // Using the single unit of item 1 removes its entry, and the selection falls back to index 0.
  // With keepWhenEmpty the entry stays at a count of zero and remains current.
  for (const Case& c : {Case{false, 1, 0}, Case{true, 2, 1}}) {
    SetUp();
    items[1]->consumesUnits = true;
    items[1]->keepWhenEmpty = c.keep;
    // A new inventory drops the entries and selection of the previous round. Init has to follow,
    // because the assignment also replaces the owner and the capacity.
    inventory = CInventory();
    inventory.Init(&owner, 100.0f);
    inventory.AddItem(0, 1);
    inventory.AddItem(1, 1);
    inventory.SelectNextItem();
    EXPECT_EQ(inventory.UseCurrentItem(), kItemUsed);
    EXPECT_EQ(inventory.GetEntries().size(), c.entriesAfter) << c.keep;
    EXPECT_EQ(inventory.GetCurrentIndex(), c.currentAfter) << c.keep;
  }
  EXPECT_EQ(inventory.UseItem(3), kItemNotHeld);
}

TEST_F(InventoryTest, TimedItemsReloadAndCountRepeats) {
  items[0]->timed = true;
  items[0]->reloadTime = 1.0f;
  items[0]->maxCount = 5;
  inventory.AddItem(0, 5);
  EXPECT_EQ(inventory.UseItem(0), kItemUsed);
  EXPECT_EQ(inventory.UseItem(0), kItemReloading);
  // 1.2 is past the reload time of 1.0 and below 1.5, so the use succeeds and counts as a repeat.
  // The later wait of 1.6 is past 1.5 and sets the repeats back to 0.
  inventory.Update(1.2f);  // within 1.5 x reload of the last use
  EXPECT_EQ(inventory.UseItem(0), kItemUsed);
  EXPECT_EQ(inventory.GetRepeatCount(), 1u);
  inventory.Update(1.6f);
  EXPECT_EQ(inventory.UseItem(0), kItemUsed);
  EXPECT_EQ(inventory.GetRepeatCount(), 0u);
}

TEST_F(InventoryTest, NeedsAMountWithoutAModel) {
  items[2]->needsMount = 1;
  inventory.AddItem(2, 1);
  // The item is held, so the refusal comes from the mount: the owner has no model that could offer
  // one.
  EXPECT_EQ(inventory.UseItem(2), kItemNoMount);
}

TEST_F(InventoryTest, StateMessageReplacesTheListAndKeepsTheCurrentItem) {
  CInventory host;
  CGameObject hostOwner;
  hostOwner.SetId(77);
  host.Init(&hostOwner, 100.0f);
  host.AddItem(2, 3);
  host.AddItem(3, 1);
  inventory.AddItem(3, 1);
  inventory.AddItem(1, 1);
  inventory.SelectNextItem();  // current item 1, which the host's list lacks
  const std::vector<uint8_t> state = host.BuildStateMessage();
  // Five bytes for each of the host's two entries follow the header.
  ASSERT_EQ(state.size(), kInventoryStateHeaderSize + 2 * 5);
  // Both inventories share the definitions, so the host's own AddItem has already raised this
  // counter. Only the difference shows what the message did.
  const int acquiredBefore = items[2]->acquired;
  EXPECT_TRUE(inventory.HandleMessage(ViewOf(state)));
  EXPECT_EQ(items[2]->acquired, acquiredBefore + 1);
  ASSERT_EQ(inventory.GetEntries().size(), 2u);
  // Item 1 is not in the new list, so the selection falls back to the first entry.
  EXPECT_EQ(inventory.GetCurrentIndex(), 0);
  EXPECT_EQ(inventory.GetItemCount(2), 3u);

  std::vector<uint8_t> shortState = state;
  // Byte 16 is the entry count. With 9 claimed and two carried, the message is still accepted and
  // the list has the two entries that are there.
  shortState[16] = 9;  // claims more entries than it carries
  EXPECT_TRUE(inventory.HandleMessage(ViewOf(shortState)));
  EXPECT_EQ(inventory.GetEntries().size(), 2u);
  // Type 7 is not a message the inventory takes, and it reports that by returning false.
  EXPECT_FALSE(inventory.HandleMessage(ViewOf(HeaderOnlyMessage(77, 7))));
}

TEST_F(InventoryTest, RequestMessageLayout) {
  inventory.SetTarget(TVector(1, 2, 3));
  const std::vector<uint8_t> request = inventory.BuildRequestMessage(4, true);
  ASSERT_EQ(request.size(), kInventoryRequestSize);
  EXPECT_EQ(request[6], kInventoryMessageRequest);
  EXPECT_EQ(request[7], 4);
  EXPECT_EQ(request[8], 0xFF);
  EXPECT_EQ(request[24], 1);
}

}  // namespace

namespace {

TEST_F(InventoryTest, CameraAimFollowsTheCursorRay) {
  struct Case {
    float fixedDistance;
    bool octree;
    TVector expected;
  };
  TCamera camera;
  camera.frame.SetIdentity();
  camera.frame.position = TVector(0, 0, 2);
  camera.SetFieldOfView(1.5707964f);  // tan of the half angle is 1
  // The cursor gives the direction (1, -0.5, -0.5), which is not normalised. A fixed distance of 4
  // scales it even when an octree is given. Without a fixed distance the ray runs 500 direction
  // lengths through the empty octree.
  const Case cases[] = {
      {4.0f, true, TVector(4, -2, 2 - 2)},    // 4 x (1, -0.5, -0.5) from the camera
      {0.0f, false, TVector(1, -0.5f, 1.5f)},  // without an octree one direction length
      {0.0f, true, TVector(500, -250, 2 - 250)},
  };
  COctree octree;
  octree.NewRoot(TBox(TVector(-1000, -1000, -1000), TVector(1000, 1000, 1000)));
  for (const Case& c : cases) {
    items[0]->fixedAimDistance = c.fixedDistance;
    // The first add makes item 0 current, so its aim settings are the ones used; later rounds only
    // raise its count.
    inventory.AddItem(0, 1);
    inventory.AimFromCamera(0.5f, 0.5f, camera, c.octree ? &octree : nullptr);
    EXPECT_NEAR(inventory.GetTargetPoint().x, c.expected.x, 1e-3f) << c.fixedDistance;
    EXPECT_NEAR(inventory.GetTargetPoint().y, c.expected.y, 1e-3f) << c.fixedDistance;
    EXPECT_NEAR(inventory.GetTargetPoint().z, c.expected.z, 1e-3f) << c.fixedDistance;
    EXPECT_EQ(inventory.GetTargetObject(), -1);
  }
  items[0]->autoAim = true;  // auto-aiming items ignore the camera
  inventory.AimFromCamera(0.0f, 0.0f, camera, nullptr);
  // 500 is left over from the last case above. An item without auto aim would have moved the
  // target, since without an octree it lies one direction length away.
  EXPECT_NEAR(inventory.GetTargetPoint().x, 500.0f, 1e-3f);
}

}  // namespace
