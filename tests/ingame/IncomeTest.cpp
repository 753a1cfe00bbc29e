// The money the guests bring in on the sample ship: the fares of the booked
// cabins, paid as the ship leaves port, go into the cash, into the income
// gathered for the statistics' history and into the income of the cruise.
#include <gtest/gtest.h>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "ingame/SampleGame.h"
#include "ship/GuestRoom.h"
#include "ship/PlaceableObject.h"

namespace sample_game {
namespace {

class IncomeTest : public SampleGameTest {
 protected:
  void SetUp() override {
    SampleGameTest::SetUp();
    logic_->Profile().cash = 1e6;
    logic_->Voyage().state = CVoyage::kDocked;
  }
};

TEST_F(IncomeTest, TheBookedCabinsFaresArePaidAsTheShipLeavesTheFirstPort) {
  auto* cabin = dynamic_cast<CGuestRoom*>(Build("TwinPortal", TVector(-12.0f, 0.0f, kHoldDeckHeight)));
  ASSERT_NE(cabin, nullptr);
  auto* free = dynamic_cast<CGuestRoom*>(Build("TwinPortal", TVector(-4.0f, 0.0f, kHoldDeckHeight)));
  ASSERT_NE(free, nullptr);
  cabin->SetBookedFare(540.0f);
  // Left over from the cruise before: a new one begins as the ship sets sail
  // from the first port.
  logic_->EarnIncome(75.0);
  const double before = logic_->Profile().cash;
  world_->Tick(0.033f);
  logic_->Voyage().portIndex = 1;
  logic_->Voyage().state = CVoyage::kCourseSelection;
  world_->Tick(0.033f);
  EXPECT_EQ(logic_->Voyage().state, static_cast<uint32_t>(CVoyage::kLeavingPort));
  EXPECT_FALSE(cabin->GetOwners().empty()) << "the booking party boarded";
  EXPECT_TRUE(free->GetOwners().empty());
  EXPECT_DOUBLE_EQ(logic_->Profile().cash - before, 540.0);
  EXPECT_DOUBLE_EQ(logic_->GetCruiseIncome(), 540.0);
  EXPECT_DOUBLE_EQ(logic_->incomeTotal, 75.0 + 540.0);
}

// The sample ship's guests come aboard on the lower deck, settle in their
// cabin there and climb the stairs to a bar on the sun deck, where the
// bartender hired with it serves them and what they pay is income.
TEST_F(IncomeTest, GuestsClimbToTheBarOnTheSunDeckAndPayThere) {
  auto* cabin = dynamic_cast<CGuestRoom*>(Build("TwinPortal", TVector(-12.0f, 0.0f, kHoldDeckHeight)));
  ASSERT_NE(cabin, nullptr);
  CPlaceableObject* pub = nullptr;
  // the first clear place along the sun deck
  for (float x : {-10.0f, -6.0f, -2.0f, 2.0f}) {
    if (pub == nullptr) pub = Build("Pub", TVector(x, 0.0f, kSunDeckHeight));
  }
  ASSERT_NE(pub, nullptr);
  logic_->CompleteBuildings();
  EXPECT_EQ(pub->GetStaff().size(), 1u) << "the bartender comes with the bar";
  cabin->SetBookedFare(540.0f);
  world_->Tick(0.033f);
  logic_->Voyage().portIndex = 1;
  logic_->Voyage().state = CVoyage::kCourseSelection;
  world_->Tick(0.033f);
  ASSERT_FALSE(cabin->GetOwners().empty()) << "the booking party boarded";
  const double afterFares = logic_->incomeTotal;
  bool served = false;
  for (float seconds = 0.0f; seconds < 120.0f && !served; seconds += 0.033f) {
    world_->Tick(0.033f);
    served = !pub->CollectCustomers().empty() && logic_->incomeTotal > afterFares;
  }
  EXPECT_TRUE(served) << "a guest at the bar paid";
}

// The price a guest pays at a structure reaches the logic through the
// structures' services, as the people's interactions pay it; the upkeep a
// structure costs is no income.
TEST_F(IncomeTest, WhatAGuestPaysAtAStructureIsIncomeAndUpkeepIsNot) {
  const double before = logic_->Profile().cash;
  GetPlacedStructureServices().AddGuestPayment(10.0);
  GetPlacedStructureServices().AddCash(-4.0);
  EXPECT_DOUBLE_EQ(logic_->Profile().cash - before, 6.0);
  EXPECT_DOUBLE_EQ(logic_->incomeTotal, 10.0);
  EXPECT_DOUBLE_EQ(logic_->GetCruiseIncome(), 10.0);
}

TEST_F(IncomeTest, SettingSailForALaterPortKeepsTheCruisesIncome) {
  logic_->EarnIncome(75.0);
  world_->Tick(0.033f);
  logic_->Voyage().portIndex = 2;
  logic_->Voyage().state = CVoyage::kCourseSelection;
  world_->Tick(0.033f);
  EXPECT_DOUBLE_EQ(logic_->GetCruiseIncome(), 75.0);
}

// A game saved at course selection and loaded there sees no new course
// selection at its first update: the cruise's income stays, even at the
// port whose sailing begins a new cruise.
TEST_F(IncomeTest, ALogicRecordLoadedAtCourseSelectionKeepsTheCruisesIncome) {
  for (const uint32_t port : {1u, 2u}) {
    SCOPED_TRACE(port);
    logic_->Voyage().portIndex = port;
    logic_->Voyage().state = CVoyage::kCourseSelection;
    logic_->EarnIncome(75.0);
    const double income = logic_->GetCruiseIncome();
    ByteWriter saved;
    logic_->Serialize(saved);
    logic_->Voyage().state = CVoyage::kDocked;
    world_->Tick(0.033f);
    ByteReader in(saved.Buffer().data(), saved.Buffer().size());
    ASSERT_TRUE(logic_->Deserialize(in));
    ASSERT_EQ(logic_->Voyage().state, static_cast<uint32_t>(CVoyage::kCourseSelection));
    world_->Tick(0.033f);
    EXPECT_DOUBLE_EQ(logic_->GetCruiseIncome(), income);
  }
}

}  // namespace
}  // namespace sample_game
