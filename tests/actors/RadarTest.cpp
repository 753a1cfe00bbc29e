/*
 * Follows a radar blip from the game object to the player's display. Entries sit in a registry
 * under an id, BuildBlips picks those that one player may see and packs them into bytes, and the
 * client turns such bytes back into blips. The cases check each stage by itself. An entry points
 * to its position, so the vector must live as long as the entry is used.
 */
#include "actors/Radar.h"

#include <memory>

#include "ActorFixtures.h"
#include "framework/ActorBody.h"
#include "framework/Player.h"
#include "spatial/Octree.h"

namespace {

TEST(RadarClientTest, StartValuesAndBlips) {
  RadarClient client;
  EXPECT_FLOAT_EQ(client.GetRange(), 50.0f);
  EXPECT_FALSE(client.IsShown());
  client.ToggleShown();
  EXPECT_TRUE(client.IsShown());
  // Each blip takes six bytes: x and y as 16-bit values with the low byte first, then kind and
  // team. The subtraction is just 0, the high byte of the first x, and the bytes 0, 1 of the
  // second blip give y = 0x100.
  const uint8_t bytes[12] = {0x10, 0x27 - 0x27, 2, 0, 4, 7, 0xFF, 0, 0, 1, 3, 0};
  client.AddTime(0.5f);
  client.SetBlips(bytes, 2);
  ASSERT_EQ(client.GetBlips().size(), 2u);
  EXPECT_EQ(client.GetBlips()[0].x, 0x10);
  EXPECT_EQ(client.GetBlips()[0].y, 2);
  EXPECT_EQ(client.GetBlips()[0].kind, 4);
  EXPECT_EQ(client.GetBlips()[0].team, 7);
  EXPECT_EQ(client.GetBlips()[1].y, 0x100);
  EXPECT_FLOAT_EQ(client.GetTimeSinceUpdate(), 0.0f);
  client.AddTime(0.25f);
  // An update without blips empties the list, and it still counts as an update: the 0.25 just
  // added goes back to 0.
  client.SetBlips(nullptr, 0);
  EXPECT_TRUE(client.GetBlips().empty());
  EXPECT_FLOAT_EQ(client.GetTimeSinceUpdate(), 0.0f);
}

TEST(RadarRegistryTest, OneEntryPerIdHoldingTheLastValues) {
  RadarRegistry registry;
  RadarEntry entry;
  entry.kind = kRadarKindPickup;
  registry.SetEntry(entry, 5);
  entry.kind = kRadarKindActor;
  registry.SetEntry(entry, 5);
  ASSERT_NE(registry.FindEntry(5), nullptr);
  EXPECT_EQ(registry.FindEntry(5)->kind, kRadarKindActor);
  registry.RemoveEntry(5);
  // Removing an id that is already gone is allowed and changes nothing.
  registry.RemoveEntry(5);
  EXPECT_EQ(registry.FindEntry(5), nullptr);
}

using actor_test::ActorWorldTest;
using RadarWorldTest = ActorWorldTest;

TEST_F(RadarWorldTest, BlipsAreNormalisedToTheLevel) {
  LoadOctreeLevel();
  struct Case {
    TVector position;
    uint16_t x, y;
  };
  // The level is 100 wide and positions scale to ten thousandths, so 25 gives 2500. The far edge
  // stops at 9998, and positions outside the level are held at the nearer end.
  const Case cases[] = {
      {TVector(0, 0, 0), 0, 0},        {TVector(100, 100, 0), 9998, 9998}, {TVector(500, 200, 0), 9998, 9998},
      {TVector(-5, 50, 0), 0, 5000},   {TVector(25, 75, 0), 2500, 7500},
  };
  for (const Case& c : cases) {
    RadarEntry entry;
    entry.position = &c.position;
    const RadarBlip blip = RadarBlip::FromEntry(entry);
    EXPECT_EQ(blip.x, c.x) << c.position.x;
    EXPECT_EQ(blip.y, c.y) << c.position.y;
  }
}

// An avatar whose box centre is a fixed point.
class FixedAvatar : public CGameObject, public ActorBody {
 public:
  void InitAvatar(uint32_t, const StartPoint&) override {}
  // Returning true says there is a centre; the view tests measure from this point.
  bool GetBoxCentre(TVector& out) const override {
    out = centre;
    return true;
  }
  bool GetDamage(float&, float&) const override { return false; }
  std::vector<uint8_t> BuildAvatarUpdateMessage() override { return {}; }
  std::vector<uint8_t> BuildControlMessage() override { return {}; }
  void DestroyAvatar() override {}
  TVector centre;
};

TEST_F(RadarWorldTest, ViewSpheresAndLineOfSight) {
  COctree& octree = LoadOctreeLevel();
  CBoundedObject wall;
  wall.Flags = 0x100000;
  // A wall one unit thick at x = 40 that covers the whole height and depth. A line from the avatar
  // at x = 20 crosses it on the way to 60 but not to 30.
  wall.Bounds = TBox(TVector(40, 0, 0), TVector(41, 100, 100));
  octree.InsertObject(&wall, 0, 0);

  auto* avatar = new FixedAvatar;
  avatar->centre = TVector(20, 50, 50);
  avatar->SetReplicationFlags(true, false, false, false, false, false, false);
  std::unique_ptr<CGameObject> owned(avatar);
  const uint32_t avatarId = world->AddObject(owned);
  // The player knows the avatar only by this id, so with 0 there would be no point to look from.
  ASSERT_NE(avatarId, 0u);
  CPlayer player;
  player.AddAvatarId(avatarId);

  struct Case {
    TVector position;
    uint32_t visibility;
    bool shown;
  };
  // The sphere has a radius of 200 and includes its surface: 220 - 20 = 200 is shown and 201 is
  // not. It takes no account of the wall, which is why the same point at 60 is hidden in one mode
  // and shown in the other.
  const Case cases[] = {
      {TVector(220, 50, 50), kRadarInViewSphere, true},   // exactly on the sphere
      {TVector(221, 50, 50), kRadarInViewSphere, false},
      {TVector(30, 50, 50), kRadarInClearSight, true},    // in the open
      {TVector(60, 50, 50), kRadarInClearSight, false},   // behind the wall
      {TVector(60, 50, 50), kRadarInViewSphere, true},
  };
  for (const Case& c : cases) {
    RadarRegistry registry;
    RadarEntry entry;
    entry.position = &c.position;
    entry.visibility = c.visibility;
    registry.SetEntry(entry, 9);
    std::vector<uint8_t> entries;
    EXPECT_EQ(registry.BuildBlips(player, entries), c.shown ? 1u : 0u) << c.position.x << " mode " << c.visibility;
  }
  // The wall is a local object, so it has to leave the octree before the test ends, or the octree
  // would be left with a pointer to a destroyed object.
  octree.RemoveObject(&wall);
}

TEST(RadarBlipTest, WithoutALevelPositionsAreZero) {
  const TVector p(50, 50, 0);
  RadarEntry entry;
  entry.position = &p;
  entry.teamId = -1;
  // With no level there is nothing to scale against, so 50 becomes 0. A team of -1 is sent as 0.
  const RadarBlip blip = RadarBlip::FromEntry(entry);
  EXPECT_EQ(blip.x, 0);
  EXPECT_EQ(blip.team, 0);
}

TEST(RadarRegistryTest, AlwaysShownEntriesReachPlayersWithoutAvatars) {
  RadarRegistry registry;
  RadarEntry pickup;
  pickup.kind = kRadarKindPickup;
  pickup.teamId = 0;
  registry.SetEntry(pickup, 3);
  const TVector far(1000, 0, 0);
  RadarEntry creature;
  creature.position = &far;
  // This mode needs an avatar to measure from and the player has none, so the creature is left
  // out. The pickup keeps its default visibility and is the one blip that remains.
  creature.visibility = kRadarInViewSphere;
  registry.SetEntry(creature, 4);
  CPlayer player;
  std::vector<uint8_t> entries;
  EXPECT_EQ(registry.BuildBlips(player, entries), 1u);
  ASSERT_EQ(entries.size(), kRadarEntrySize);
  // Kind and team follow the four bytes of x and y, at the same offsets the client reads them
  // from.
  EXPECT_EQ(entries[4], kRadarKindPickup);
  EXPECT_EQ(entries[5], 0);
}

}  // namespace
