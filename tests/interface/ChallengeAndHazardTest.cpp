/*
 * Tries the challenge and hazard rules on plain values first, then through a running interface on
 * an 800 x 600 screen. A challenge verdict depends on the level, the game's values and the
 * voyage's lap count, and comes out as a dialog text and as progress in the player profile. A
 * danger code goes through HandleDanger to the emergency button, the music and the time scale. The
 * profile and the screen openers are shared by the whole program, so the challenge fixture sets
 * them up before a test and puts them back after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "ingame/IngameScreens.h"
#include "screens/ingame/StatusRules.h"
#include "ship/PlayerProfile.h"

namespace {

using namespace interface_test;

// Fills in guests and happiness alone; the other values keep their defaults. Happiness is a
// fraction: 0.55 is shown to the player as 5.5.
ChallengeValues Values(int32_t guests, float happiness) {
  ChallengeValues v;
  v.guests = guests;
  v.guestHappiness = happiness;
  return v;
}

// Goals are tried where they are just met and just missed, so a change from "at least" to "more
// than" in a rule shows up here. Level 1, for example, is met by 50 guests and missed by 49.
TEST(ChallengeRules, EveryLevelsGoalAtItsBound) {
  struct Case {
    int32_t level;
    ChallengeValues values;
    bool met;
  };
  ChallengeValues staff;
  staff.staff = 50;
  staff.staffHappiness = 0.3f;
  ChallengeValues fewStaff = staff;
  fewStaff.staff = 49;
  // Level 7 adds the buildings to the cash: 150000 + 50000 reaches the 200000 goal, while one less
  // in cash gives 199999 and misses it.
  ChallengeValues rich;
  rich.buildingsValue = 150000;
  rich.shownCash = 50000.0;
  ChallengeValues poorer = rich;
  poorer.shownCash = 49999.0;
  // Level 5 wants happiness above 0.5, so 0.51 passes and 0.5 fails with the same cash. Levels 2
  // and 9 differ: they accept exactly 0.5.
  ChallengeValues happyCash = Values(0, 0.51f);
  happyCash.shownCash = 30000.0;
  ChallengeValues halfHappyCash = happyCash;
  halfHappyCash.guestHappiness = 0.5f;
  ChallengeValues famous;
  famous.reputation = 35.0f;
  ChallengeValues almost;
  almost.reputation = 34.99f;
  ChallengeValues fifty;
  fifty.reputation = 50.0f;
  const Case cases[] = {
      {1, Values(49, 0), false},        {1, Values(50, 0), true},        {2, Values(50, 0.5f), true},
      {2, Values(50, 0.49f), false},    {2, Values(49, 0.9f), false},    {3, almost, false},
      {3, famous, true},                {4, Values(99, 0), false},       {4, Values(100, 0), true},
      {5, halfHappyCash, false},        {5, happyCash, true},            {6, staff, true},
      {6, fewStaff, false},             {7, rich, true},                 {7, poorer, false},
      {8, Values(0, 0), false},         {8, poorer, true},               {9, Values(300, 0.5f), true},
      {9, Values(299, 0.5f), false},    {10, famous, false},             {10, fifty, true},
      {0, Values(500, 1.0f), false},    {11, Values(500, 1.0f), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ChallengeGoalMet(c.level, c.values), c.met) << "level " << c.level;
  // Pairs of a level and the lap count its verdict waits for; levels 1, 2 and 4 have 0.
  const std::pair<int32_t, uint32_t> gates[] = {{1, 0}, {2, 0}, {3, 3}, {4, 0}, {5, 2},
                                                {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}};
  for (const auto& [level, gate] : gates) EXPECT_EQ(ChallengeLapGate(level), gate) << level;
}

// Shown numbers are derived and cut down, not rounded: 99 guests make 49 couples, and 1000 in
// buildings plus 2500.7 in cash shows as 3500. Levels outside 1 to 10 give an empty text.
TEST(ChallengeRules, GoalsPanelTexts) {
  EXPECT_EQ(ChallengeGoalsText(4, Values(99, 0)), "Couples Goal: 50\nCurrent Couples: 49");
  EXPECT_EQ(ChallengeGoalsText(2, Values(12, 0.55f)),
            "Guests Goal: 50\nCurrent Guests: 12\nGuest Happiness Goal: 5\nCurrent Happiness: 5.5");
  ChallengeValues worth;
  worth.buildingsValue = 1000;
  worth.shownCash = 2500.7;
  EXPECT_EQ(ChallengeGoalsText(7, worth), "Networth Goal: 200000\nCurrent Networth: 3500");
  EXPECT_EQ(ChallengeGoalsText(0, worth), "");
  EXPECT_EQ(ChallengeGoalsText(11, worth), "");
}

class ChallengeEndTest : public ::testing::Test {
 protected:
  // The dialog opener is replaced by one that records the text, so a verdict can be read without a
  // real dialog. It also checks that each verdict's dialog leads back to the menu.
  ChallengeEndTest() : game_(800, 600) {
    GetIngameScreens().openGenericDialog = [this](CGameWorld&, const char* text, bool toMenu) {
      dialogs_.push_back(text);
      EXPECT_TRUE(toMenu);
      return true;
    };
    GetPlayerProfile().Reset();
    GetPlayerProfile().challengesCompleted = 0;
  }
  // The opener holds a pointer to this fixture, so it has to be cleared before the fixture goes.
  ~ChallengeEndTest() override {
    GetIngameScreens().openGenericDialog = nullptr;
    GetPlayerProfile().Reset();
  }
  InterfaceWorld game_;
  std::vector<std::string> dialogs_;
};

// Level 0 stands for a game that is no challenge: there is no verdict, no dialog and an empty
// goals readout.
TEST_F(ChallengeEndTest, OutsideTheChallengesNoVerdict) {
  ASSERT_TRUE(game_.Ready());
  game_.Level().challengeLevel = 0;
  EXPECT_FALSE(game_.Interface().CheckChallengeEnd());
  EXPECT_TRUE(dialogs_.empty());
  game_.Interface().RefreshStatus();
  EXPECT_EQ(game_.Interface().ReadoutText(bar_id::kGoals), "");
}

// A reputation of 35 already meets level 3's goal, so the lap alone holds the verdict back. The
// lap must equal the gate: lap 4 gives no verdict either, and only lap 3 does.
TEST_F(ChallengeEndTest, GatedLevelsWaitForTheirLap) {
  ASSERT_TRUE(game_.Ready());
  game_.Level().challengeLevel = 3;
  game_.Logic().Profile().reputation = 35.0f;
  for (uint32_t lap : {0u, 2u, 4u}) {
    game_.Logic().Voyage().lapCount = lap;
    EXPECT_FALSE(game_.Interface().CheckChallengeEnd()) << lap;
  }
  game_.Logic().Voyage().lapCount = 3;
  EXPECT_TRUE(game_.Interface().CheckChallengeEnd());
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0], kChallengeWonText);
  EXPECT_EQ(GetPlayerProfile().challengesCompleted, 3);
}

// A verdict is also reached when the goal is missed: the check returns true, but with the failure
// text and without touching the progress. A win raises the progress to its level, here from 5 to
// 8, and winning level 7 afterwards leaves it at 8.
TEST_F(ChallengeEndTest, FailureLeavesTheProgressAndAReplayKeepsIt) {
  ASSERT_TRUE(game_.Ready());
  game_.Level().challengeLevel = 1;
  EXPECT_TRUE(game_.Interface().CheckChallengeEnd());
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0], kChallengeFailedText);
  EXPECT_EQ(GetPlayerProfile().challengesCompleted, 0);
  GetPlayerProfile().challengesCompleted = 5;
  game_.Level().challengeLevel = 8;
  game_.Logic().Voyage().lapCount = 3;
  game_.Logic().Profile().cash = 60000.0;
  // The goals judge the shown cash, so the readout is brought up to date after the profile's cash
  // is changed and before the check.
  game_.Interface().UpdateCashReadout();
  EXPECT_TRUE(game_.Interface().CheckChallengeEnd());
  EXPECT_EQ(dialogs_.back(), kChallengeWonText);
  EXPECT_EQ(GetPlayerProfile().challengesCompleted, 8);
  game_.Level().challengeLevel = 7;
  game_.Logic().Voyage().lapCount = 2;
  game_.Logic().Profile().cash = 250000.0;
  game_.Interface().UpdateCashReadout();
  EXPECT_TRUE(game_.Interface().CheckChallengeEnd());
  EXPECT_EQ(GetPlayerProfile().challengesCompleted, 8) << "an earlier level does not lower it";
}

// Codes without a text return null, so a caller must check before using it.
TEST(HazardRules, WarningCodes) {
  for (int32_t code : {1, 2, 3, 4, 8}) EXPECT_NE(HazardWarningText(code), nullptr) << code;
  for (int32_t code : {0, 5, 6, 7, 9, -1}) EXPECT_EQ(HazardWarningText(code), nullptr) << code;
  EXPECT_STREQ(HazardWarningText(1), "Warning! Entering ICEBERG danger area!");
}

class HazardTest : public ::testing::Test {
 protected:
  HazardTest() : game_(800, 600) {}
  int32_t Emergency() { return StateOf(game_.Interface(), bar_id::kEmergency); }
  InterfaceWorld game_;
};

// The game runs at 4x first, so that the drop to 1x can be seen.
TEST_F(HazardTest, AWarningRaisesTheButtonOnceAndSlowsTheGame) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = game_.Interface();
  EXPECT_EQ(Emergency(), kUIStateInactive);
  game_.World().SetTimeScale(4.0f);
  face.HandleDanger(1, true);
  EXPECT_EQ(Emergency(), kUIStateNormal);
  EXPECT_TRUE(face.Messages().alertPending);
  EXPECT_EQ(face.Messages().alert, HazardWarningText(1));
  EXPECT_EQ(game_.World().GetTimeScale(), 1.0f);
  EXPECT_TRUE(face.IsWarningMusic());
  // Leaving the area while the button is up: the button stays, the music goes back.
  face.HandleDanger(0, true);
  EXPECT_EQ(Emergency(), kUIStateNormal);
  EXPECT_FALSE(face.IsWarningMusic());
  // Code 0 does not overwrite the last danger, so the area just left is still remembered.
  EXPECT_EQ(face.GetLastDanger(), 1);
}

// The steps share one interface, so each starts from the button and the remembered danger left by
// the one before. Code 1 in port must not be remembered, or the same code at sea in the next step
// would raise nothing.
TEST_F(HazardTest, SequencesOfCodes) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = game_.Interface();
  struct Step {
    int32_t danger;
    bool atSea;
    bool dismissBefore;  // the player clicks the emergency button away first
    bool raised;         // the emergency button stands after the step
  };
  const Step steps[] = {
      {7, true, false, false},  // a storm: silent
      {1, false, false, false}, // in port: nothing
      {1, true, false, true},   {1, true, true, false}, // the same area after the click: no second warning
      {2, true, false, true},   {8, true, true, true},  {3, true, true, true}, {4, true, true, true},
  };
  for (const Step& step : steps) {
    if (step.dismissBefore) {
      // The click takes effect in the update, so the button is gone before the next code arrives
      // and a raised button can only come from that code.
      Click(face, bar_id::kEmergency);
      face.Update(0.01f);
    }
    face.HandleDanger(step.danger, step.atSea);
    EXPECT_EQ(Emergency() == kUIStateNormal, step.raised) << step.danger;
  }
}

}  // namespace

namespace {

// The speed picture follows the time scale whoever sets it: F3 at sea shows
// 4x, and a warning, which slows the game to normal speed, shows 1x again.
TEST_F(HazardTest, TheSpeedPictureFollowsTheWarningsSlowDown) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = game_.Interface();
  // Press and release are both sent, so the key does not stay down for the updates that follow.
  platform::KeyStateChange(0x72, true, false);
  platform::KeyStateChange(0x72, false, false);
  face.Update(0.01f);
  face.Update(0.01f);
  EXPECT_EQ(game_.World().GetTimeScale(), 4.0f);
  EXPECT_EQ(face.GetSpeedFrame(), 2);
  face.HandleDanger(8, true);  // as at sea
  face.Update(0.01f);
  EXPECT_EQ(game_.World().GetTimeScale(), 1.0f);
  EXPECT_EQ(face.GetSpeedFrame(), 0);
  // Scales set elsewhere show by the same rule: 2 for 2x, anything above for the fastest.
  const std::pair<float, int> scales[] = {{2.0f, 1}, {2.9f, 1}, {3.0f, 2}, {32.0f, 2}, {1.0f, 0}, {0.5f, 2}};
  for (const auto& [scale, frame] : scales) {
    game_.World().SetTimeScale(scale);
    face.Update(0.01f);
    EXPECT_EQ(face.GetSpeedFrame(), frame) << scale;
  }
}

}  // namespace
