/*
 * Checks the figures a CShip works out from the guest and staff ids on its decks. A person counts
 * once the character is in the world and its id is on a deck's list. The ship asks the installed
 * FakeFigures for happiness, needs, comments and salary, and that fake answers from maps keyed by
 * object id, so the tests set the inputs directly. The last test works the other way round: it
 * runs Update and reads which happiness changes the fake recorded.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/DebugSink.h"
#include "ship/Ship.h"
#include "spatial/SpacialHeirarchy.h"
#include "StructureFixtures.h"

namespace {

using ship_fixtures::AddCharacter;

// Installs itself on construction and withdraws on destruction, so one instance at a time can
// answer the ship. Lookups use operator[], so an id without a figure answers zero or an empty list
// instead of failing.
class FakeFigures : public ShipCharacterServices {
 public:
  FakeFigures() { InstallShipCharacterServices(this); }
  ~FakeFigures() override { InstallShipCharacterServices(nullptr); }
  float GetHappiness(CAnimatedObject& c) override { return happiness[c.GetId()]; }
  void AdjustHappiness(CAnimatedObject& c, float delta) override { adjusted.emplace_back(c.GetId(), delta); }
  int32_t GetSalary(CAnimatedObject& c) override { return salary[c.GetId()]; }
  GuestNeedValues GetNeeds(CAnimatedObject& c) override { return needs[c.GetId()]; }
  std::vector<int32_t> GetRecentComments(CAnimatedObject& c) override { return comments[c.GetId()]; }
  std::map<uint32_t, float> happiness;
  std::vector<std::pair<uint32_t, float>> adjusted;
  std::map<uint32_t, int32_t> salary;
  std::map<uint32_t, GuestNeedValues> needs;
  std::map<uint32_t, std::vector<int32_t>> comments;
};

class ShipStatisticsTest : public ship_fixtures::WorldTest {
 protected:
  void SetUp() override {
    dir_.Write("ship.ini", "NumDecks = 2\n");
    platform::DebugCapture quiet;
    ship.Load("ship.ini", true);
    ASSERT_EQ(ship.GetDeckCount(), 2u);
  }
  // Both steps matter: AddCharacter makes the id resolve to an object, and the deck list makes the
  // ship count it.
  uint32_t Guest(size_t deck) {
    CAnimatedObject* guest = AddCharacter(kKindCharacter | kKindGuest, "Adult");
    ship.GetDeck(deck)->Guests.push_back(guest->GetId());
    return guest->GetId();
  }

  // Declared before the ship, so the ship is destroyed first, while the services are still
  // installed. The world in the base class outlives both.
  FakeFigures figures;
  CShip ship;
};

TEST_F(ShipStatisticsTest, EmptyShipFigures) {
  EXPECT_FLOAT_EQ(ship.AverageStaffHappiness(), 0.5f);
  EXPECT_FLOAT_EQ(ship.AverageGuestHappiness(), 0.0f);
  // Starting at -1 shows that the call writes zeros itself when there are no buildings.
  int32_t count = -1, resale = -1, operating = -1, average = -1;
  ship.GetBuildingTotals(count, resale, operating, average);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(average, 0);
  // Three stale entries show that the list is cleared even when there is nothing to summarize.
  std::vector<GuestCommentSummary> list(3);
  EXPECT_EQ(ship.SummarizeGuestComments(&list), -1);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ship.MostPressingGuestNeed(nullptr), -1);
  EXPECT_EQ(ship.AverageGuestNeeds(), GuestNeedValues{});
}

TEST_F(ShipStatisticsTest, CommentsWeighByRecency) {
  const uint32_t first = Guest(0);
  figures.comments[first] = std::vector<int32_t>(10, 3);
  std::vector<GuestCommentSummary> list;
  EXPECT_EQ(ship.SummarizeGuestComments(&list), 3);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].type, 3);
  EXPECT_EQ(list[0].count, 10);
  // Ten comments of one type weigh 10 + 9 + ... + 1 = 55.
  EXPECT_EQ(list[0].weight, 55);
  // Comments per guest, 10 / 1, so this share can exceed 1.
  EXPECT_FLOAT_EQ(list[0].guestShare, 10.0f);
  EXPECT_FLOAT_EQ(list[0].weightShare, 1.0f);
  // Newest first: type 5 weighs 10, types of 12 and above only lower the weight.
  const uint32_t second = Guest(1);
  // The 12 uses up weight 9 and gets no entry, which leaves 8 for type 1. The list runs from light
  // to heavy: 8, 10, 55.
  figures.comments[second] = {5, 12, 1};
  EXPECT_EQ(ship.SummarizeGuestComments(&list), 3);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].type, 1);
  EXPECT_EQ(list[0].weight, 8);
  EXPECT_EQ(list[1].type, 5);
  EXPECT_EQ(list[2].type, 3);
}

TEST_F(ShipStatisticsTest, NeedsHappinessAndWages) {
  const uint32_t a = Guest(0);
  const uint32_t b = Guest(1);
  ship.GetDeck(1)->Guests.push_back(0xBEEF);  // gone: counted, not summed
  figures.needs[a] = {0.9f, 0.2f, 0, 0, 0, 0, 0, 0, 0.8f, 1.0f};
  figures.needs[b] = {0.1f, 0.8f, 0, 0, 0, 0, 0, 0, 0.9f, 0.0f};
  figures.happiness[a] = 0.3f;
  figures.happiness[b] = 0.6f;
  std::vector<GuestNeedSummary> list;
  // Need 8 averages (0.8 + 0.9) / 2 = 0.85 and wins; needs 0, 1 and 9 average 0.5. The unresolved
  // id does not enter this divisor.
  EXPECT_EQ(ship.MostPressingGuestNeed(&list), 8);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.back().need, 8);
  EXPECT_FLOAT_EQ(list.back().pressingShare, 1.0f);
  EXPECT_FLOAT_EQ(list.front().average, 0.5f);
  const GuestNeedValues average = ship.AverageGuestNeeds();
  // Here the unresolved id does count: (0.9 + 0.1) / 3. The happiness below follows the same rule,
  // (0.3 + 0.6) / 3 = 0.3.
  EXPECT_FLOAT_EQ(average[0], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(average[9], 0.0f);
  EXPECT_FLOAT_EQ(ship.AverageGuestHappiness(), 0.3f);

  CAnimatedObject* crew = AddCharacter(kKindCharacter | kKindCrew, "Janitor");
  ship.GetDeck(0)->Staff = {crew->GetId(), 0xBEEF};
  figures.salary[crew->GetId()] = 1200;
  figures.happiness[crew->GetId()] = 0.8f;
  EXPECT_EQ(ship.TotalStaffWages(), 1200);
  // Two ids are listed and one resolves, so 0.8 / 2 = 0.4, while the wages take only the salary
  // that was found.
  EXPECT_FLOAT_EQ(ship.AverageStaffHappiness(), 0.4f);
  EXPECT_EQ(ship.CountStaff(), 2u);
}

TEST_F(ShipStatisticsTest, DecalPassTouchesGuestsInItsBoxOnly) {
  auto decal = std::make_unique<DeckDecal>();
  decal->DeckIndex = 0;
  ship.AddDeckDecal(std::move(decal));
  struct Placed {
    uint16_t kinds;
    TVector centre;
  };
  const Placed placed[] = {
      {kKindCharacter | kKindGuest, {0.9f, 0.5f, 0.3f}},  // reaches into the box
      {kKindCharacter | kKindGuest, {5.0f, 5.0f, 0.2f}},  // far away
      {kKindCharacter | kKindCrew, {0.4f, 0.0f, 0.2f}},   // inside, but crew
  };
  std::vector<uint32_t> ids;
  for (const Placed& p : placed) {
    CAnimatedObject* character = AddCharacter(p.kinds, "Adult");
    ASSERT_NE(character, nullptr);
    TBox box(p.centre, p.centre);
    box.Expand(TVector(0.2f, 0.2f, 0.2f));
    character->Bounds = box;
    GetCurrentHierarchy()->SetObjectEnabled(character, true);
    ids.push_back(character->GetId());
  }
  // Even this tiny first step runs a pass, so there is no initial wait.
  ship.Update(0.01f);
  ASSERT_EQ(figures.adjusted.size(), 1u);
  EXPECT_EQ(figures.adjusted[0].first, ids[0]);
  EXPECT_FLOAT_EQ(figures.adjusted[0].second, -0.0198f);
  // The next pass is 1.1 s later.
  ship.Update(1.0f);
  EXPECT_EQ(figures.adjusted.size(), 1u);
  // The 1.0 s step fell short of the interval; 0.2 s more brings the total to 1.2 s and triggers
  // the second pass.
  ship.Update(0.2f);
  EXPECT_EQ(figures.adjusted.size(), 2u);
  for (uint32_t id : ids) GetCurrentHierarchy()->RemoveObject(dynamic_cast<CBoundedObject*>(world_->FindObject(id)));
}

}  // namespace
