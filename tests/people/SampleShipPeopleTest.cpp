// The people of the sample ship at work and play: structures placed as the
// building screen places them, their crew hired as they go down, guests left
// to the behaviour loop, all watched through the characters' states.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ingame/SampleGame.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "people/Guest.h"
#include "people/Staff.h"
#include "people/StaffKinds.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace sample_game {
namespace {

class SampleShipPeopleTest : public SampleGameTest {
 protected:
  void SetUp() override {
    SampleGameTest::SetUp();
    logic_->Profile().cash = 1e7;
    float x = -18.0f;
    for (const char* type : {"Pub", "FullBath", "MaintenanceOffice", "MaidOffice", "StaffInfirmary", "JanitorOffice",
                             "SmallCafe"}) {
      CPlaceableObject* built = Build(type, TVector(x, 0.0f, kHoldDeckHeight));
      ASSERT_NE(built, nullptr) << type;
      buildings_[type] = built->GetId();
      x += 5.0f;
    }
    for (int i = 0; i < 6; ++i) ASSERT_NE(AddGuest(TVector(-10.0f + static_cast<float>(i), 2.0f, kHoldDeckHeight)), nullptr);
  }

  std::vector<CBoatCharacter*> People() {
    std::vector<CBoatCharacter*> people;
    for (CAnimatedObject* object : logic_->GetLevelObjects()) {
      if (auto* character = dynamic_cast<CBoatCharacter*>(object)) people.push_back(character);
    }
    return people;
  }

  std::map<std::string, uint32_t> buildings_;

  static std::string TypeOf(const CBoatCharacter& character) {
    return character.GetTypeRecord() != nullptr ? character.GetTypeRecord()->uniqueName : "";
  }

  // The types whose characters joined an interaction in the time.
  std::set<std::string> RunWatchingInteractions(float seconds) {
    std::set<std::string> busy;
    for (float done = 0.0f; done < seconds; done += 0.033f) {
      world_->Tick(0.033f);
      for (CBoatCharacter* character : People()) {
        if (character->GetState() == kStateInteracting) busy.insert(TypeOf(*character));
      }
    }
    return busy;
  }
};

// The sample game, started and ended outside a test of its own.
class EndedSampleGame : public SampleGameTest {
 public:
  using SampleGameTest::SetUp;

 private:
  void TestBody() override {}
};

TEST(SampleShipEndTest, AnEndedGameLeavesNoCharacterTypesOrUsePointsBehind) {
  {
    EndedSampleGame game;
    game.SetUp();
    ASSERT_FALSE(StaffCharacterTypes().empty());
    ASSERT_FALSE(UsePointTable::Entries().empty());
  }
  EXPECT_TRUE(AllCharacterTypes().empty());
  EXPECT_TRUE(GuestCharacterTypes().empty());
  EXPECT_TRUE(StaffCharacterTypes().empty());
  EXPECT_TRUE(UsePointTable::Entries().empty());
}

TEST_F(SampleShipPeopleTest, PlacedStructuresHireTheirCrew) {
  std::map<std::string, int> crew;
  for (CBoatCharacter* character : People()) {
    if (auto* member = dynamic_cast<CStaff*>(character)) {
      ++crew[TypeOf(*member)];
      EXPECT_NE(member->Job().jobBuildingId, -1) << TypeOf(*member);
    }
  }
  for (const char* type : {"Bartender", "Janitor", "Maintenance", "Maid", "Nurse", "Waitress"}) {
    EXPECT_GE(crew[type], 1) << type;
  }
}

TEST_F(SampleShipPeopleTest, GuestsUseTheStructuresAndTheCrewWorks) {
  const std::set<std::string> busy = RunWatchingInteractions(120.0f);
  EXPECT_TRUE(busy.count(GuestCharacterTypes().at(0)->uniqueName)) << "a guest used a structure";
  for (const char* type : {"Bartender", "Maid", "Nurse", "Waitress"}) EXPECT_TRUE(busy.count(type)) << type;
}

// A game saved while people are in the middle of their interactions reads
// back whole, and everyone carries on with and then finishes what they were
// doing.
TEST_F(SampleShipPeopleTest, InteractionsSavedHalfWayFinishAfterTheLoad) {
  Run(40.0f);
  std::map<uint32_t, uint32_t> busy;  // character -> its interaction
  for (CBoatCharacter* character : People()) {
    if (character->GetState() == kStateInteracting) busy[character->GetId()] = character->Interactions().GetCurrentInteraction();
  }
  ASSERT_GE(busy.size(), 2u) << "the save falls in the middle of interactions";
  const std::string middle = SaveBytes("data/savedgames/middle.sav");
  const size_t aboard = People().size();
  {
    platform::DebugCapture quiet;
    ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/middle.sav"));
  }
  logic_ = GetIngameLogic();
  ASSERT_NE(logic_, nullptr);
  EXPECT_EQ(SaveBytes("data/savedgames/again.sav"), middle);
  EXPECT_EQ(People().size(), aboard);
  for (const auto& [id, interaction] : busy) {
    auto* character = dynamic_cast<CBoatCharacter*>(logic_->FindLiveObject(id));
    ASSERT_NE(character, nullptr) << id;
    EXPECT_EQ(character->GetState(), kStateInteracting) << id;
    EXPECT_EQ(character->Interactions().GetCurrentInteraction(), interaction) << id;
  }
  std::set<uint32_t> finished;
  for (float done = 0.0f; done < 60.0f && finished.size() < busy.size(); done += 0.033f) {
    world_->Tick(0.033f);
    for (const auto& [id, interaction] : busy) {
      auto* character = dynamic_cast<CBoatCharacter*>(logic_->FindLiveObject(id));
      if (character == nullptr || character->Interactions().GetCurrentInteraction() != interaction) finished.insert(id);
    }
  }
  EXPECT_EQ(finished.size(), busy.size());
}

// The worker's claim on a worn building keeps others away; a saved game
// holds it through the worker's target.
TEST_F(SampleShipPeopleTest, AMaintenanceClaimOutlivesTheSave) {
  const uint32_t pub = buildings_.at("Pub");
  auto* building = dynamic_cast<CPlaceableObject*>(logic_->FindLiveObject(pub));
  ASSERT_NE(building, nullptr);
  building->SetCondition(0.3f);
  uint32_t worker = kNoCharacter;
  for (float done = 0.0f; done < 60.0f && worker == kNoCharacter; done += 0.033f) {
    world_->Tick(0.033f);
    worker = MaintenanceClaimOf(pub);
  }
  ASSERT_NE(worker, kNoCharacter) << "a maintenance worker takes on the worn pub";
  EXPECT_NE(dynamic_cast<CMaintenanceGuy*>(logic_->FindLiveObject(worker)), nullptr);
  ASSERT_FALSE(SaveBytes("data/savedgames/claim.sav").empty());
  {
    platform::DebugCapture quiet;
    ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/claim.sav"));
  }
  logic_ = GetIngameLogic();
  world_->Tick(0.033f);
  EXPECT_EQ(MaintenanceClaimOf(pub), worker);
}

// A use of a guest point plays the point's begin, using and done sequences
// of the guest's keyed mesh in turn, then lets the guest go.
TEST_F(SampleShipPeopleTest, AUsePlaysItsSequencesInTurn) {
  std::map<uint32_t, std::vector<std::string>> played;  // guest -> sequences during its first use
  std::set<uint32_t> done;
  for (float time = 0.0f; time < 120.0f && done.empty(); time += 0.033f) {
    world_->Tick(0.033f);
    for (CBoatCharacter* character : People()) {
      if (dynamic_cast<CGuest*>(character) == nullptr || character->Mesh == nullptr) continue;
      std::vector<std::string>& names = played[character->GetId()];
      if (character->GetState() != kStateInteracting) {
        if (!names.empty()) done.insert(character->GetId());
        continue;
      }
      const AnimSequence* sequence = character->Mesh->OperandStack().GetCurrentSequence();
      const std::string name = sequence != nullptr ? sequence->name : "";
      if (names.empty() || names.back() != name) names.push_back(name);
    }
  }
  ASSERT_FALSE(done.empty()) << "a guest finished a use";
  const std::vector<std::string>& names = played[*done.begin()];
  EXPECT_NE(std::find(names.begin(), names.end(), "Idle"), names.end()) << testing::PrintToString(names);
  EXPECT_NE(std::find(names.begin(), names.end(), "reactHappy"), names.end()) << testing::PrintToString(names);
}

}  // namespace
}  // namespace sample_game
