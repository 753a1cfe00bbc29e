/*
 * Exercises a CShip from its ship file through deck changes, height lookup, picking, decals and
 * the saved record. The fixture gives each of its tests the same three-deck ship, loaded from a
 * temporary working folder. Decks loaded this way get a floor from GiveFloor where a test depends
 * on heights. The last test loads a ship from the source tree instead.
 */
#include "ship/Ship.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/Camera.h"
#include "platform/DebugSink.h"
#include "ship/ShipStructureServices.h"
#include "support/TempDir.h"

namespace {

// The fraction in NumDecks is dropped, giving 3 decks, and both port shifts come back with their
// sign turned. Sections count from 1 while GetDeck counts from 0, so [Deck2] is GetDeck(1), the
// only skipable deck here.
constexpr const char* kShipFile =
    "NumDecks = 3.9\n"
    "CruisingSpeed = 21.5\n"
    "FuelConsumption = 3\n"
    "PortXShift = 12.5\n"
    "PortYShift = -2\n"
    "[Deck1]\nFriendlyName = Hold\n"
    "[Deck2]\nFriendlyName = Promenade\nSkipable = 1\n"
    "[Deck3]\nFriendlyName = Sun\n";

// Builds a single-cell walk grid at the given height by writing its stored form and letting the
// grid read it, so the order and width of these writes must match what Read expects. A failed
// ASSERT leaves only this helper, not the calling test.
void GiveFloor(CDeck& deck, float floor) {
  ByteWriter out;
  out.I32(1);
  out.I32(1);
  for (float v : {0.0f, 0.0f, floor, 1.0f, 1.0f, floor, floor}) out.F32(v);
  out.U8(walk_cell::kBuildable | walk_cell::kOpen);
  out.U16(0);
  out.U16(0);
  for (float v : {0.0f, 0.0f, floor}) out.F32(v);
  const std::vector<uint8_t> bytes = out.Take();
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(deck.GetWalkGrid().Read(reader));
}

class ShipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("data/ships/test/ship.ini", kShipFile);
    platform::DebugCapture quiet;
    ship.Load("data/ships/test/ship.ini", true);
  }

  // The order of these members counts: the working directory needs the folder's path, and on
  // teardown the ship goes first, then the directory is restored, then the folder is removed.
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  CShip ship;
};

TEST_F(ShipTest, LoadReadsNumbersAndDecks) {
  ASSERT_EQ(ship.GetDeckCount(), 3u);
  // Loading puts the view on the top deck, index 2.
  EXPECT_EQ(ship.GetViewedDeck(), 2);
  EXPECT_EQ(ship.GetDeck(1)->GetFriendlyName(), "Promenade");
  EXPECT_FLOAT_EQ(ship.GetCruisingSpeed(), 21.5f);
  EXPECT_FLOAT_EQ(ship.GetFuelConsumption(), 3.0f);
  EXPECT_FLOAT_EQ(ship.GetPortXShift(), -12.5f);
  EXPECT_FLOAT_EQ(ship.GetPortYShift(), 2.0f);
  EXPECT_EQ(ship.GetEmbarkPoint0(), kNoUsePointId);
  EXPECT_EQ(ship.GetShipMesh(), nullptr);
}

TEST_F(ShipTest, MissingOrRefusedShipFileLeavesNoDecks) {
  for (const char* path : {"data/ships/none.ini", "/etc/passwd", "../ship.ini"}) {
    platform::DebugCapture capture;
    CShip other;
    other.Load(path, true);
    EXPECT_EQ(other.GetDeckCount(), 0u) << path;
    EXPECT_EQ(other.GetViewedDeck(), -1) << path;
    // With no decks there is nothing to clamp to, so the view stays at -1.
    other.ChangeDeck(1, true);
    EXPECT_EQ(other.GetViewedDeck(), -1);
  }
}

TEST_F(ShipTest, ChangeDeckStepsOverSkipableDecks) {
  struct Case {
    int32_t from;
    int32_t n;
    bool relative;
    int32_t to;
  };
  // Relative moves step over skipable decks and absolute ones do not. Both are clamped: 1 - 5 = -4
  // becomes 0, and an absolute 7 becomes the top index 2.
  const Case cases[] = {
      {0, 1, true, 2},    // deck 1 is skipped
      {2, -1, true, 0},   // in both directions
      {0, 1, false, 1},   // an absolute change lands on it
      {2, 1, true, 2},    // the top stays the top
      {1, -5, true, 0},   // clamped
      {1, 0, true, 1},    // no step, no endless skipping
      {0, 7, false, 2},
  };
  for (const Case& c : cases) {
    // An absolute change sets the start, as it can land on the skipable deck 1 and does not depend
    // on where the previous case ended.
    ship.ChangeDeck(c.from, false);
    ship.ChangeDeck(c.n, c.relative);
    EXPECT_EQ(ship.GetViewedDeck(), c.to) << c.from << " " << c.n << " " << c.relative;
  }
}

TEST_F(ShipTest, FindDeckByHeightTakesNearestFloorLowerOnTie) {
  GiveFloor(*ship.GetDeck(0), 2.0f);
  GiveFloor(*ship.GetDeck(1), 4.0f);
  GiveFloor(*ship.GetDeck(2), 7.0f);
  struct Case {
    float z;
    uint32_t deck;
  };
  // With floors at 2, 4 and 7, height 3.0 is 1 away from two decks and goes to the lower one. At
  // 3.1 the distances are 1.1 and 0.9, so deck 1 wins. Heights beyond either end take the
  // outermost deck.
  for (const Case c : {Case{3.0f, 0}, Case{3.1f, 1}, Case{-50.0f, 0}, Case{6.0f, 2}, Case{100.0f, 2}}) {
    EXPECT_EQ(ship.FindDeckByHeight(c.z), c.deck) << c.z;
  }
  // A ship without decks also answers 0, so the result alone does not prove that a deck exists.
  EXPECT_EQ(CShip().FindDeckByHeight(5.0f), 0u);
  // Placement snaps onto the cell's corner just above its floor.
  CShipStructureServices services(ship);
  // Height 4.2 is nearest to the floor at 4, so deck 1 supplies the cell; x drops from 0.6 to the
  // corner at 0 and z becomes 4 + 0.02.
  TVector position(0.6f, 0.3f, 4.2f);
  ASSERT_TRUE(services.SnapToGridCell(position));
  EXPECT_FLOAT_EQ(position.x, 0.0f);
  EXPECT_FLOAT_EQ(position.z, 4.02f);
  // Buildings are filed by height too, so adding and removing must use heights that resolve to the
  // same deck.
  services.AddBuildingToDeck(4.2f, 77);
  EXPECT_EQ(ship.GetDeck(1)->Buildings, std::vector<uint32_t>{77});
  services.RemoveBuildingFromDeck(4.2f, 77);
  EXPECT_TRUE(ship.GetDeck(1)->Buildings.empty());
}

TEST_F(ShipTest, PickDeckPointMeetsTheViewedDeckFloor) {
  // Deck 2 gets the floor because it is the viewed deck after loading.
  GiveFloor(*ship.GetDeck(2), 4.0f);
  TCamera camera;
  camera.frame.SetIdentity();
  float* rows = camera.frame.GetMatrix().m;
  // The first row points along negative z, which turns the view straight down. The ray therefore
  // keeps x and y and meets the floor directly below the camera.
  const float lookingDown[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  std::copy(std::begin(lookingDown), std::end(lookingDown), rows);
  camera.frame.GetPosition() = TVector(0.5f, 0.25f, 20.0f);
  TVector point;
  ASSERT_TRUE(ship.PickDeckPoint(camera, point));
  EXPECT_FLOAT_EQ(point.x, 0.5f);
  EXPECT_FLOAT_EQ(point.y, 0.25f);
  EXPECT_FLOAT_EQ(point.z, 4.0f);
  // Without a deck the ray meets nothing and ends at the far distance.
  CShip empty;
  // A miss returns false but still writes the point, so callers must check the result before using
  // it.
  EXPECT_FALSE(empty.PickDeckPoint(camera, point));
  EXPECT_FLOAT_EQ(point.z, 20.0f - (camera.farPlane - camera.nearPlane));
}

TEST_F(ShipTest, ListsAndStatistics) {
  // These ids belong to no object; the counts come from the list lengths, and the ids are gathered
  // deck by deck from the lowest.
  ship.GetDeck(0)->Guests = {1, 2};
  ship.GetDeck(2)->Guests = {3};
  ship.GetDeck(1)->Staff = {9};
  EXPECT_EQ(ship.CountGuests(), 3u);
  EXPECT_EQ(ship.CountStaff(), 1u);
  std::vector<uint32_t> ids;
  ship.GetGuestIds(ids);
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(ShipTest, DecalsEnterTableAndDeckList) {
  auto decal = std::make_unique<DeckDecal>();
  // The id is read before the move, because the decal pointer is empty afterwards.
  const uint32_t id = decal->Id;
  decal->DeckIndex = 1;
  ship.AddDeckDecal(std::move(decal));
  auto duplicate = std::make_unique<DeckDecal>();
  // The first decal keeps the id: the lookup below still finds deck index 1, not 7.
  duplicate->Id = id;
  duplicate->DeckIndex = 7;  // no such deck
  ship.AddDeckDecal(std::move(duplicate));
  ship.AddDeckDecal(nullptr);
  ASSERT_NE(DeckDecalTable::Find(id), nullptr);
  EXPECT_EQ(DeckDecalTable::Find(id)->DeckIndex, 1);
  EXPECT_EQ(ship.GetDeck(1)->Decals, std::vector<uint32_t>{id});
  RemoveDeckDecal(id);
  // Removing an id twice is harmless. The deck's list keeps the id after removal, so an id found
  // there may no longer resolve in the table.
  RemoveDeckDecal(id);
  EXPECT_EQ(DeckDecalTable::Find(id), nullptr);
  EXPECT_EQ(ship.GetDeck(1)->Decals.size(), 1u);
}

TEST_F(ShipTest, RecordRoundTripAndRefusals) {
  // Deck 0 differs from the top deck that loading selects, so the copy can only show it if the
  // record restored it.
  ship.ChangeDeck(0, false);
  ship.GetDeck(2)->Buildings = {40, 41};
  ByteWriter out;
  ship.SaveRecord(out);
  const std::vector<uint8_t> bytes = out.Take();

  CShip copy;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy.LoadRecord(reader));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(copy.GetShipFile(), "data/ships/test/ship.ini");
  EXPECT_EQ(copy.GetViewedDeck(), 0);
  EXPECT_EQ(copy.GetDeck(2)->Buildings, (std::vector<uint32_t>{40, 41}));

  struct Case {
    const char* name;
    size_t patchAt;
    uint8_t value;
    size_t size;
  };
  // Position of the deck count: 2 + 24 path characters + 1 + 4 = 31. It has to follow changes to
  // the record layout before that field.
  const size_t deckCountAt = 2 + std::string("data/ships/test/ship.ini").size() + 1 + 4;
  // The truncated case writes the current version 2 over itself, so the missing last byte is its
  // only difference.
  const Case cases[] = {
      {"newer version", 0, 3, bytes.size()},
      {"more decks than the ship file", deckCountAt, 4, bytes.size()},
      {"truncated", 0, 2, bytes.size() - 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = bytes;
    bad[c.patchAt] = c.value;
    platform::DebugCapture quiet;
    CShip target;
    ByteReader badReader(bad.data(), c.size);
    EXPECT_FALSE(target.LoadRecord(badReader)) << c.name;
  }
  // A version 1 record has no decal timer.
  std::vector<uint8_t> older(bytes.begin(), bytes.end() - 4);
  older[0] = 1;
  CShip old;
  ByteReader oldReader(older.data(), older.size());
  EXPECT_TRUE(old.LoadRecord(oldReader));
}

TEST(SampleShipTest, CoasterFileLoads) {
  testing_support::ScopedWorkingDirectory cwd(SOLVANTIS_SOURCE_DIR);
  platform::DebugCapture quiet;
  CShip ship;
  ship.Load("data\\ships\\coaster\\coaster.ini", false);
  ASSERT_EQ(ship.GetDeckCount(), 3u);
  EXPECT_EQ(ship.GetDeck(0)->GetFriendlyName(), "Lower Deck");
  EXPECT_TRUE(ship.GetDeck(1)->IsSkipable());
  EXPECT_TRUE(ship.GetDeck(2)->IsBuildable());
  EXPECT_FLOAT_EQ(ship.GetPortXShift(), -40.0f);
  ship.ChangeDeck(0, false);
  // One step up from deck 0 passes the skipable deck 1 and ends on deck 2.
  ship.ChangeDeck(1, true);
  EXPECT_EQ(ship.GetViewedDeck(), 2);
}

}  // namespace
