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
#include "people/Staff.h"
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
      ASSERT_NE(Build(type, TVector(x, 0.0f, kHoldDeckHeight)), nullptr) << type;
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

}  // namespace
}  // namespace sample_game
