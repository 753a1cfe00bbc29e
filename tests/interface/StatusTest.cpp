/*
 * Checks the in-game status bar at two levels: first the plain rule functions for day, complaints,
 * ticker text and number conversion, then a whole interface running in a small game world. An
 * interface test sets the clock, the cash or a key, calls RefreshStatus, UpdateCashReadout or
 * Update, and reads the result back from readouts, lamp frames, ticker or world. The profile, the
 * status clock and the message record keep their state between calls, so a row of a case table can
 * depend on the rows before it. Tests pick a refresh with SetStatusClock, because RefreshStatus
 * itself leaves the clock where it is.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "ingame/SampleGame.h"
#include "ship/CruiseRoute.h"
#include "screens/ingame/StatusRules.h"
#include "ui/UISprite.h"
#include "ui/UITicker.h"
#include "ui/image/ArtSprite.h"

namespace {

using namespace interface_test;

// The day is the clock divided by 1200, cut to a whole number, plus one: 1199.9 gives 0 + 1 = 1
// and 118800 gives 99 + 1 = 100. A boundary value already belongs to the new day.
TEST(StatusRules, DayCountsTwelveHundredRefreshes) {
  const std::pair<float, int32_t> cases[] = {{0.0f, 1},      {1199.0f, 1},   {1199.9f, 1},   {1200.0f, 2},
                                             {2399.0f, 2},   {118799.0f, 99}, {118800.0f, 100}};
  for (const auto& [clock, day] : cases) EXPECT_EQ(DayOfStatusClock(clock), day) << clock;
}

// Up to and including 0.1 a complaint is dropped, and above that it replaces the ordinary message.
// Above 0.7 it becomes an alert kept apart from that message, which is why 0.71 leaves "old" in
// place. While an alert is already pending, as in the last row, the new complaint goes to the
// ordinary message instead.
TEST(StatusRules, ComplaintsByShareOfGuests) {
  struct Case {
    float share;
    bool alertBefore;
    const char* message;  // expected message text
    bool alertAfter;
  };
  const Case cases[] = {
      {0.05f, false, "old", false}, {0.1f, false, "old", false},  {0.11f, false, "food", false},
      {0.5f, false, "food", false}, {0.7f, false, "food", false}, {0.71f, false, "old", true},
      {0.8f, true, "food", true},
  };
  for (const Case& c : cases) {
    TickerMessages messages;
    messages.message = "old";
    messages.alertPending = c.alertBefore;
    messages.count = 1;
    TakeComplaint(messages, "food", c.share);
    EXPECT_EQ(messages.message, c.message) << c.share;
    EXPECT_EQ(messages.alertPending, c.alertAfter) << c.share;
    // The count goes back to 0 for every complaint taken, even at 0.71, where the ordinary message
    // is unchanged.
    const bool taken = c.share > 0.1f;
    EXPECT_EQ(messages.count, taken ? 0 : 1) << c.share;
  }
  TickerMessages alert;
  TakeComplaint(alert, "Guests can't get enough to drink.", 0.8f);
  // Fetching the alert text also uses the alert up, so the next call falls back to the ordinary
  // message.
  EXPECT_EQ(NextTickerText(alert), "!!! Guests can't get enough to drink. !!!");
  alert.message = "plain";
  EXPECT_EQ(NextTickerText(alert), "plain") << "an alert is shown once";
}

TEST(StatusRules, NeedsWithAndWithoutMessages) {
  // A need without a text gives null, both between the known numbers (4) and outside them (-1,
  // 100), so callers have to test the pointer.
  for (int32_t need : {4, 9, -1, 100}) EXPECT_EQ(GuestNeedMessage(need), nullptr) << need;
  EXPECT_STREQ(GuestNeedMessage(8), "There are not enough bathrooms.");
  EXPECT_STREQ(GuestNeedMessage(0), "Not enough places to shop.");
}

class StatusTest : public ::testing::Test {
 protected:
  StatusTest() : game_(800, 600) {}
  CIngameInterface& Face() { return game_.Interface(); }
  // Gives -1 when the element is missing, is no sprite or has no picture. The lamp table expects 0
  // or 1, so a lamp that can't be found fails there instead of passing as dark.
  int LampFrame(int32_t id) {
    auto* lamp = dynamic_cast<CUISprite*>(Face().Elements()->FindElement(id));
    return lamp != nullptr && lamp->GetSprite() != nullptr ? lamp->GetSprite()->frameIndex : -1;
  }
  InterfaceWorld game_;
};

// No refresh is called here: once Ready() holds, the readouts are already filled and the welcome
// text has begun its first run, hence the count of 1.
TEST_F(StatusTest, TheFirstRefreshWelcomesAndCountsNoGuests) {
  ASSERT_TRUE(game_.Ready());
  EXPECT_EQ(Face().ReadoutText(CIngameInterface::kGuestReadout), "0");
  EXPECT_EQ(Face().ReadoutText(bar_id::kDay), "Day  1");
  ASSERT_NE(Face().GetTicker(), nullptr);
  ASSERT_TRUE(Face().GetTicker()->GetText().has_value());
  EXPECT_EQ(*Face().GetTicker()->GetText(), kWelcomeText);
  EXPECT_EQ(Face().Messages().count, 1);
  EXPECT_EQ(Face().ReadoutText(bar_id::kDeckAndGuests), "Deck 1");
}

// The text is rounded, but the decision to rewrite it compares whole dollars with the fraction cut
// off. 1234.1 and 1234.56 both cut to 1234, so "$1235" stays; 1233.9 cuts to 1233, so the text is
// rewritten and rounds to "$1234".
TEST_F(StatusTest, CashReadoutRoundsAndWaitsForAWholeDollar) {
  ASSERT_TRUE(game_.Ready());
  game_.Logic().Profile().cash = 1234.56;
  Face().UpdateCashReadout();
  EXPECT_EQ(Face().ReadoutText(bar_id::kCash), "Cash: $1235");
  game_.Logic().Profile().cash = 1234.1;
  Face().UpdateCashReadout();
  EXPECT_EQ(Face().ReadoutText(bar_id::kCash), "Cash: $1235") << "same whole dollar: not rewritten";
  // The remembered amount is the one last written, not the one last seen, so small changes can't
  // creep past a whole dollar unnoticed.
  EXPECT_EQ(Face().GetShownCash(), 1234.56);
  game_.Logic().Profile().cash = 1233.9;
  Face().UpdateCashReadout();
  EXPECT_EQ(Face().ReadoutText(bar_id::kCash), "Cash: $1234");
}

TEST_F(StatusTest, DayReadoutStopsAtDayNinetyNine) {
  ASSERT_TRUE(game_.Ready());
  // The order matters: 118800 is day 100, which is not written, so the last row still sees the
  // "Day 99" left by the row before. Days below ten are padded to two places.
  const std::pair<float, const char*> cases[] = {{1200.0f, "Day  2"}, {118799.0f, "Day 99"}, {118800.0f, "Day 99"}};
  for (const auto& [clock, text] : cases) {
    Face().SetStatusClock(clock);
    Face().RefreshStatus();
    EXPECT_EQ(Face().ReadoutText(bar_id::kDay), text) << clock;
  }
}

// The lamps follow the refresh count modulo 15; the cash lamps only while cash is low.
TEST_F(StatusTest, LampCycle) {
  ASSERT_TRUE(game_.Ready());
  struct Case {
    float clock;
    double cash;
    int cashLamp, timeLamp, messageLamp;
  };
  // Clock 18 is step 3 of the cycle again, as in the first row, but cash of 5000 no longer counts
  // as low and the cash lamps stay dark.
  const Case cases[] = {
      {3.0f, 4999.0, 1, 0, 1}, {6.0f, 4999.0, 1, 1, 1}, {9.0f, 4999.0, 0, 1, 1},
      {12.0f, 4999.0, 0, 0, 1}, {13.0f, 4999.0, 0, 0, 0}, {18.0f, 5000.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    game_.Logic().Profile().cash = c.cash;
    Face().SetStatusClock(c.clock);
    Face().RefreshStatus();
    EXPECT_EQ(LampFrame(bar_id::kCashLampL), c.cashLamp) << c.clock;
    EXPECT_EQ(LampFrame(bar_id::kCashLampR), c.cashLamp) << c.clock;
    EXPECT_EQ(LampFrame(bar_id::kTimeLampL), c.timeLamp) << c.clock;
    EXPECT_EQ(LampFrame(bar_id::kMessageLampR), c.messageLamp) << c.clock;
  }
  // Cash is back at 5000 in the last row, yet the low-cash text set earlier still stands.
  EXPECT_EQ(Face().Messages().message, kLowCashText);
}

TEST_F(StatusTest, HistoryTwiceADay) {
  ASSERT_TRUE(game_.Ready());
  auto& series = game_.Logic().Profile().series;
  const size_t before = series[0].size();
  game_.Logic().incomeTotal = 12.4;
  game_.Logic().expenseTotal = 7.5;
  // Entries fall at clock 5 and then every 600 refreshes: 605, 1205. The second number is the
  // total appended so far, not the number added by that row.
  const std::pair<float, size_t> cases[] = {{4.0f, 0}, {5.0f, 1}, {6.0f, 1}, {604.0f, 1}, {605.0f, 2}, {1205.0f, 3}};
  for (const auto& [clock, appended] : cases) {
    // Set only just before the first entry, so that series[2] must pick up the cash of that very
    // refresh.
    if (clock == 5.0f) game_.Logic().Profile().cash = 3000.0;
    Face().SetStatusClock(clock);
    Face().RefreshStatus();
    for (const auto& list : series) EXPECT_EQ(list.size(), before + appended) << clock;
  }
  EXPECT_EQ(series[0][before], 12u);  // income, rounded
  EXPECT_EQ(series[1][before], 8u);   // expenses, rounded
  EXPECT_EQ(series[2][before], 3000u);
  EXPECT_EQ(game_.Logic().incomeTotal, 0.0);
}

// The distance readout while the level runs this game's logic, and "N/A"
// once the level has none.
TEST_F(StatusTest, TheDistanceIsShownOnlyWhileTheLevelRunsTheGame) {
  ASSERT_TRUE(game_.Ready());
  CruiseRoute* route = game_.Logic().Voyage().GetRoute();
  ASSERT_NE(route, nullptr);
  route->SetShipPosition(300.0f, 200.0f);  // at sea, away from the port
  ASSERT_GT(route->DistanceToNextPort(), 0.0f);
  char atSea[32];
  std::snprintf(atSea, sizeof atSea, "%.2f", static_cast<double>(route->DistanceToNextPort()));
  // The same pointer goes back in after the null row, so this test relies on SetLogic leaving the
  // old logic alive.
  BoatLevelLogic* logic = game_.Level().GetLogic();
  const struct {
    BoatLevelLogic* levelLogic;
    std::string readout;
  } cases[] = {{logic, atSea}, {nullptr, "N/A"}, {logic, atSea}};
  for (const auto& c : cases) {
    game_.Level().SetLogic(c.levelLogic);
    Face().RefreshStatus();
    EXPECT_EQ(Face().ReadoutText(bar_id::kDistance), c.readout) << (c.levelLogic != nullptr ? "the game's level" : "no logic");
  }
  game_.Level().SetLogic(logic);
}

// The sample ship, its structures and crew, with the interface the program installs.
class SampleStatusTest : public sample_game::SampleGameTest {
 protected:
  SampleStatusTest() { InstallIngameInterface(); }
  // Clears the installed maker again, so that tests run later don't get this interface.
  ~SampleStatusTest() override { InstallIngameInterfaceMaker(nullptr); }
  CIngameInterface& Face() { return *dynamic_cast<CIngameInterface*>(logic_->GetInterface()); }
  double Daily() {
    return static_cast<double>(logic_->Ship().TotalStaffWages() + logic_->Ship().TotalOperatingCosts());
  }
};

// Each refresh books 1/1200 of a day's wages and running costs, so a day of
// refreshes books one whole day; the twice-daily history takes what the same
// refresh booked before it empties the accumulator.
TEST_F(SampleStatusTest, ADayOfRefreshesBooksOneDaysWagesAndRunningCosts) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  // The pub brings running costs and the janitor brings wages, so both parts of Daily() are above
  // zero and neither can drop out unnoticed.
  ASSERT_NE(Build("Pub", TVector(-18.0f, 0.0f, sample_game::kHoldDeckHeight)), nullptr);
  ASSERT_NE(Hire<CBoatCharacter>("Janitor", TVector(-5.0f, -2.0f, sample_game::kHoldDeckHeight)), nullptr);
  ASSERT_GT(logic_->Ship().TotalOperatingCosts(), 0);
  ASSERT_GT(logic_->Ship().TotalStaffWages(), 0);
  const double day = Daily();
  const struct {
    int refreshes;
    double booked;  // in days
  } cases[] = {{0, 0.0}, {1, 1.0 / 1200.0}, {600, 0.5}, {1200, 1.0}, {1201, 1201.0 / 1200.0}};
  for (const auto& c : cases) {
    logic_->expenseTotal = 0.0;
    Face().SetStatusClock(1.0f);  // away from the history's refreshes
    for (int i = 0; i < c.refreshes; ++i) Face().RefreshStatus();
    // The tolerance scales with the day's amount because 1200 small additions pile up rounding
    // errors.
    EXPECT_NEAR(logic_->expenseTotal, c.booked * day, 1e-9 * day) << c.refreshes;
  }
  auto& expenses = logic_->Profile().series[1];
  const size_t before = expenses.size();
  // Keeps half a refresh's share below 1. With a day of 1200 the total starts at 10.5 - 0.5 = 10,
  // which would be stored as 10; the refresh books 1 first, and 11 is stored.
  ASSERT_LT(day, 2400.0);
  // half a refresh's share short of rounding up: only the refresh's own booking tips it
  logic_->expenseTotal = 10.5 - day / 2400.0;
  Face().SetStatusClock(5.0f);
  Face().RefreshStatus();
  ASSERT_EQ(expenses.size(), before + 1);
  EXPECT_EQ(expenses.back(), 11u);
  EXPECT_EQ(logic_->expenseTotal, 0.0);
}

// A text starts at 331 - 9 = 322 and has run out once scrollX reaches minus its width. Setting
// that position by hand stands for a full run, and the next refresh then repeats the text, takes
// the waiting one or leaves the ticker empty.
TEST_F(StatusTest, TheTickerRunsEachMessageTwice) {
  ASSERT_TRUE(game_.Ready());
  CUITicker* ticker = Face().GetTicker();
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(ticker->scrollX, 331 - 9);
  Face().ShowMessage("Ahoy");
  Face().RefreshStatus();
  EXPECT_EQ(*ticker->GetText(), kWelcomeText) << "the running text goes on";
  ticker->scrollX = -ticker->GetTextWidth();
  Face().RefreshStatus();
  EXPECT_EQ(*ticker->GetText(), "Ahoy");
  ticker->scrollX = -ticker->GetTextWidth();
  Face().RefreshStatus();
  EXPECT_EQ(Face().Messages().count, 2);
  EXPECT_EQ(ticker->scrollX, 331 - 9);
  ticker->scrollX = -ticker->GetTextWidth();
  Face().RefreshStatus();
  EXPECT_EQ(ticker->scrollX, -ticker->GetTextWidth()) << "twice, then the ticker stays empty";
}

TEST_F(StatusTest, PauseStopsTheClockAndShowsTheCaptions) {
  ASSERT_TRUE(game_.Ready());
  Face().TogglePause();
  EXPECT_TRUE(game_.Logic().paused);
  EXPECT_EQ(StateOf(Face(), bar_id::kPauseCaption), kUIStateNormal);
  EXPECT_EQ(StateOf(Face(), bar_id::kPauseHint), kUIStateNormal);
  for (int i = 0; i < 50; ++i) Face().Update(0.1f);
  EXPECT_EQ(Face().GetStatusClock(), 0.0f);
  // The key is down and up again before Update runs, so the press itself has to be remembered
  // until the next update.
  platform::KeyStateChange('P', true, false);
  platform::KeyStateChange('P', false, false);
  Face().Update(0.1f);
  EXPECT_FALSE(game_.Logic().paused);
  EXPECT_EQ(StateOf(Face(), bar_id::kPauseCaption), kUIStateInactive);
  // With the update above this makes twelve steps of 0.1. The clock reads exactly 2 rather than
  // 1.2 because it counts refreshes, not seconds.
  for (int i = 0; i < 11; ++i) Face().Update(0.1f);
  EXPECT_EQ(Face().GetStatusClock(), 2.0f);
}

TEST_F(StatusTest, GameSpeedKeysAndButton) {
  ASSERT_TRUE(game_.Ready());
  auto press = [](uint32_t key) {
    platform::KeyStateChange(key, true, false);
    platform::KeyStateChange(key, false, false);
  };
  struct Case {
    uint32_t key;
    float scale;
  };
  // Three keys set a fixed speed, while 0x73 doubles the current one. It comes after 0x70 so that
  // doubling from 1 gives 2.
  const Case cases[] = {{0x71, 2.0f}, {0x72, 4.0f}, {0x70, 1.0f}, {0x73, 2.0f}};
  for (const Case& c : cases) {
    press(c.key);
    Face().Update(0.01f);
    EXPECT_EQ(game_.World().GetTimeScale(), c.scale) << c.key;
  }
  game_.World().SetTimeScale(128.0f);
  press(0x73);
  Face().Update(0.01f);
  EXPECT_EQ(game_.World().GetTimeScale(), 256.0f);
  press(0x73);
  Face().Update(0.01f);
  EXPECT_EQ(game_.World().GetTimeScale(), 256.0f) << "256 stays";
  // Back to speed 1 first, because the button steps on from the current speed: 1 to 2, 2 to 4, 4
  // to 1.
  press(0x70);
  Face().Update(0.01f);
  for (float expected : {2.0f, 4.0f, 1.0f}) {
    Click(Face(), bar_id::kGameSpeed);
    Face().Update(0.01f);
    EXPECT_EQ(game_.World().GetTimeScale(), expected);
  }
}

TEST_F(StatusTest, EscOpensOneExitConfirmation) {
  ASSERT_TRUE(game_.Ready());
  // Taken before the key press, so the check counts only the layer that the confirmation adds.
  const size_t layers = game_.World().GetLayers().size();
  platform::KeyStateChange(0x1B, true, false);
  platform::KeyStateChange(0x1B, false, false);
  Face().Update(0.01f);
  EXPECT_EQ(IngameModalFlag(), 1u);
  EXPECT_EQ(game_.World().GetLayers().size(), layers + 1);
  platform::KeyStateChange(0x1B, true, false);
  platform::KeyStateChange(0x1B, false, false);
  Face().Update(0.01f);
  EXPECT_EQ(game_.World().GetLayers().size(), layers + 1) << "the open confirmation takes Esc";
}

}  // namespace

namespace {

// The fraction is cut towards zero, values beyond the range stop at its ends and NaN gives 0. The
// limits must be applied before the cast, since converting an out-of-range double to an integer is
// undefined in C++.
TEST(StatusRules, WholeNumbersStayInTheThirtyTwoBitRange) {
  const std::pair<double, int32_t> cases[] = {
      {1234.9, 1234},          {-1.5, -1},
      {2147483647.0, 2147483647}, {2147483648.0, 2147483647},
      {-2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN},
      {1e300, 2147483647},     {std::nan(""), 0},
  };
  for (const auto& [value, whole] : cases) EXPECT_EQ(WholeInt32(value), whole) << value;
  EXPECT_EQ(DayOfStatusClock(3.4e38f), 2147483647);
}

// No readout is cut at a buffer's end, and a clock or cash far out of the
// usual range leaves the readouts whole.
TEST_F(StatusTest, LargeValuesAreWrittenWhole) {
  ASSERT_TRUE(game_.Ready());
  game_.Logic().Profile().cash = 1e30;
  Face().UpdateCashReadout();
  // The amount alone has 31 digits and the whole text 38 characters; the digits after the first 17
  // or so show the exact value of the double nearest to 1e30.
  EXPECT_EQ(Face().ReadoutText(bar_id::kCash), "Cash: $1000000000000000019884624838656");
  const std::string day = Face().ReadoutText(bar_id::kDay);
  Face().SetStatusClock(3.0e38f);
  Face().RefreshStatus();
  EXPECT_EQ(Face().ReadoutText(bar_id::kDay), day) << "from day 100 on the day stays";
}

// Ctrl, Shift and NumPad-/ held together put the cash back to the level's
// start, "1337" without a level file; two of the three do nothing.
TEST_F(StatusTest, TheChallengeCashKeysNeedAllThree) {
  ASSERT_TRUE(game_.Ready());
  const std::vector<uint32_t> held[] = {{0x11, 0x10}, {0x11, 0x6F}, {0x10, 0x6F}, {0x11, 0x10, 0x6F}};
  for (const std::vector<uint32_t>& keys : held) {
    game_.Logic().Profile().cash = 50.0;
    // These keys stay down during Update, unlike the single presses elsewhere, because the
    // combination depends on keys being held. They are released afterwards so the next row starts
    // with none.
    for (uint32_t key : keys) platform::KeyStateChange(key, true, false);
    Face().Update(0.01f);
    for (uint32_t key : keys) platform::KeyStateChange(key, false, false);
    EXPECT_EQ(game_.Logic().Profile().cash, keys.size() == 3 ? 1337.0 : 50.0) << keys.size();
  }
}

// The sway button turns the ship's sway off and on again.
TEST_F(StatusTest, TheSwayButtonToggles) {
  ASSERT_TRUE(game_.Ready());
  // The button is a push button: each click flips the target, while its own state returns to
  // normal.
  for (float expected : {1.0f, 0.0f, 1.0f}) {
    Click(Face(), bar_id::kSway);
    Face().Update(0.01f);
    EXPECT_EQ(game_.Logic().swayTarget, expected);
    EXPECT_EQ(StateOf(Face(), bar_id::kSway), kUIStateNormal);
  }
}

// The lamps and the speed picture keep the frame the interface gave them
// however long the frames run (the deck picture's frames: DeckPictureTest).
TEST_F(StatusTest, PickedFramesStay) {
  ASSERT_TRUE(game_.Ready());
  // Puts the cash lamps on frame 1, so a sprite falling back to frame 0 would be noticed.
  Face().SetCashLamps(true);
  const int32_t sprites[] = {bar_id::kCashLampL, bar_id::kCashLampR, bar_id::kTimeLampL, bar_id::kMessageLampR,
                             bar_id::kGameSpeedPicture};
  std::vector<int> frames;
  for (int32_t id : sprites) frames.push_back(LampFrame(id));
  EXPECT_EQ(frames[0], 1);
  for (int i = 0; i < 7; ++i) Face().Update(0.05f);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(LampFrame(sprites[i]), frames[i]) << sprites[i];
}

}  // namespace
