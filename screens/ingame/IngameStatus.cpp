// The status the interface refreshes twice per second of unpaused game time:
// day, distance, cash and guests, the expense bookkeeping, the ticker with
// the most pressing complaint, the lamps, the history values and the
// challenge goals; the deck readout, the developer cash keys, the hazard
// warnings and the challenge's end test.
#include <cmath>
#include <cstdlib>

#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/SessionManager.h"
#include "framework/VirtualKeys.h"
#include "ingame/DeckPicture.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/ingame/KeyPoll.h"
#include "screens/ingame/StatusRules.h"
#include "ship/PlayerProfile.h"
#include "ship/StructureCatalogue.h"
#include "ui/UIButton.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/UITicker.h"
#include "ui/image/ArtSprite.h"

namespace {

// One part in 1200. At two refreshes per second, 1200 refreshes make up 600 seconds, so a daily
// bill of 1200 adds 1.0 to the running total per refresh.
constexpr double kExpenseShare = 0.0008333333333333334;
constexpr double kLowCash = 5000.0;
constexpr int kTickerRightMargin = 9;
// The next pass starts once less than this much of the text is left: a text 200 wide runs until
// scrollX falls below 10 - 200 = -190.
constexpr int kTickerRunOut = 10;
// The position in the table is the deck index, so '1' views deck 0 and '0' views deck 9.
constexpr uint32_t kDeckKeys[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
constexpr size_t kIncomeSeries = 0, kExpenseSeries = 1, kCashSeries = 2, kBuildingsSeries = 3;

}  // namespace

// A field holding several lines never matches and is written again at every call.
void CIngameInterface::ReplaceText(CUITextField* field, const std::string& text) {
  // A readout that already says it is left alone, so a refresh costs nothing.
  if (field == nullptr || (field->GetLines().size() == 1 && field->GetLines()[0] == text)) return;
  field->SetMaxLines(field->GetMaxLines());
  field->AddText(text.c_str());
}

// The array follows the order of the bar ids counted from kCash, so reordering those ids means
// reordering it too. The empty fifth slot and ids outside the array give an empty string.
std::string CIngameInterface::ReadoutText(int32_t which) const {
  const CUITextField* fields[] = {cashField_, dayField_, distanceField_, deckField_, nullptr, goalsField_, guestField_};
  // An id below kCash turns into a huge unsigned number, so the one upper bound check rejects both
  // ends.
  const size_t index = static_cast<size_t>(which - bar_id::kCash);
  const CUITextField* field = index < 7 ? fields[index] : nullptr;
  if (field == nullptr) return std::string();
  std::string text;
  for (const std::string& line : field->GetLines()) text += text.empty() ? line : "\n" + line;
  return text;
}

// shownCash_ moves only when the whole dollar amount changes, so it can trail the real cash by
// less than a dollar. The lamps, the history and the goals read this shown value, not the
// profile's.
void CIngameInterface::UpdateCashReadout() {
  // The keys are tested as held, not as newly pressed: the cash is added again at each call while
  // they stay down.
  if (CheatSwitch != 0 && KeyHeld(vk::kControl) && KeyHeld(vk::kShift) && KeyHeld(vk::kMultiply))
    logic_.Profile().AddCash(10000.0);
  const double cash = logic_.Profile().cash;
  if (std::floor(cash) == std::floor(shownCash_)) return;
  shownCash_ = cash;
  ReplaceText(cashField_, FormatText("Cash: $%.0f", cash));
}

void CIngameInterface::UpdateDeckSelection() {
  for (int32_t deck = 0; deck < 10; ++deck) {
    if (KeyPressedSinceLastQuery(kDeckKeys[deck])) logic_.Ship().ChangeDeck(deck, false);
  }
  // The viewed deck is read back from the ship, so a change made elsewhere reaches the readout
  // too. Loading a game sets shownDeck_ to -1, which forces a rewrite here.
  const int32_t index = logic_.Ship().GetViewedDeck();
  if (index == shownDeck_) return;
  shownDeck_ = index;
  const int32_t decks = static_cast<int32_t>(logic_.Ship().GetDeckCount());
  if (deckPicture_ != nullptr && deckPicture_->GetSprite() != nullptr)
    deckPicture_->GetSprite()->SetFrame(DeckPictureFrame(index, decks));
  ReplaceText(deckField_, FormatText("Deck %d", index + 1));
  DebugPrintf("Interface: viewing deck %d\n", index + 1);
}

void CIngameInterface::ResetChallengeCash() {
  if (!KeyHeld(vk::kControl) || !KeyHeld(vk::kShift) || !KeyHeld(vk::kDivide)) return;
  CGameWorld* world = GetGameWorld();
  const int32_t level = logic_.GetChallengeLevel();
  const std::string section = FormatText("Level%d", level);
  const std::string cash = GetIniText("data/challenge/levelinfo.ini", section.c_str(), "Cash", "1337");
  // The balance is replaced, not added to. Text that does not start with a number gives 0.
  logic_.Profile().cash = static_cast<double>(std::atoi(cash.c_str()));
  logic_.Ship().ResetBuildingConditions();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  if (session != nullptr) session->SendNotice(0, 2, "Everything reset for challenge start");
}

// ---------------------------------------------------------------- the refresh

void CIngameInterface::RefreshStatus() {
  // The order matters: the expenses accrue before the history closes their total, and the cash
  // readout comes before the lamps, history and goals, which use shownCash_. RunLamps follows the
  // ticker, so a low cash text waits for a later refresh.
  RefreshDay();
  RefreshDistance();
  AccrueExpenses();
  UpdateCashReadout();
  ReplaceText(guestField_, firstRefresh_ != 0 ? std::string("0") : FormatText("%d", logic_.Ship().CountGuests()));
  RefreshTicker();
  RunLamps();
  if (WholeInt32(statusClock_) % 600 == 5) AppendHistory();
  RefreshGoals();
}

void CIngameInterface::RefreshDay() {
  const int32_t day = DayOfStatusClock(statusClock_);
  // The field has room for two digits; from day 100 on it keeps its last text.
  if (day < 100) ReplaceText(dayField_, FormatText("Day %2d", day));
}

void CIngameInterface::RefreshDistance() {
  // The voyage is asked only when this interface's logic is the current one; otherwise, or without
  // a route, the readout says N/A.
  const CruiseRoute* route = GetIngameLogic() == &logic_ ? logic_.Voyage().GetRoute() : nullptr;
  ReplaceText(distanceField_, route != nullptr ? FormatText("%.2f", static_cast<double>(route->DistanceToNextPort())) : "N/A");
}

void CIngameInterface::AccrueExpenses() {
  const double daily = static_cast<double>(logic_.Ship().TotalStaffWages() + logic_.Ship().TotalOperatingCosts());
  // Only the total for the history grows here; no cash is taken.
  logic_.expenseTotal += daily * kExpenseShare;
}

// The count gives each text two passes. At 0 the text is set and the count becomes 1, at the next
// run-out the same text starts over and the count becomes 2, and then the ticker rests until
// something sets the count back to 0.
void CIngameInterface::RefreshTicker() {
  if (ticker_ == nullptr || ticker_->scrollX >= kTickerRunOut - ticker_->GetTextWidth()) return;
  TakeGuestComplaint();
  if (messages_.count >= 2) return;
  if (messages_.count == 0) {
    ticker_->SetText(NextTickerText(messages_).c_str());
    SetMessageLamps(true);
  }
  ticker_->scrollX = (494 - 163) - kTickerRightMargin;
  ++messages_.count;
}

void CIngameInterface::TakeGuestComplaint() {
  needs_.clear();
  logic_.Ship().MostPressingGuestNeed(&needs_);
  // The first need that has a message wins, so the order of the list decides; needs without one
  // are passed over.
  for (const GuestNeedSummary& need : needs_) {
    if (const char* message = GuestNeedMessage(need.need)) {
      TakeComplaint(messages_, message, need.pressingShare);
      return;
    }
  }
}

// A cycle of 15 on the status clock: at 18, m is 3. The cash lamps light at 3, if cash is low, and
// go out at 9, the time lamps run from 6 to 12, and 13 puts out the message lamps that the ticker
// lit.
void CIngameInterface::RunLamps() {
  const int32_t m = WholeInt32(statusClock_) % 15;
  if (m == 3 && shownCash_ < kLowCash) {
    SetCashLamps(true);
    messages_.message = kLowCashText;
    // Lets the ticker run the text anew, even if it has had its two passes.
    messages_.count = 0;
  }
  if (m == 6) SetTimeLamps(true);
  if (m == 9) SetCashLamps(false);
  if (m == 12) SetTimeLamps(false);
  if (m == 13) SetMessageLamps(false);
}

// Cash and buildings value are taken as they stand, while income and expenses cover the time since
// the last entry, hence the reset at the end. Adding 0.5 before the floor rounds to the nearest
// whole: 12.5 is stored as 13.
void CIngameInterface::AppendHistory() {
  auto& series = logic_.Profile().series;
  series[kCashSeries].push_back(static_cast<uint32_t>(WholeInt32(shownCash_)));
  series[kBuildingsSeries].push_back(static_cast<uint32_t>(logic_.Ship().BuildingsValue()));
  series[kIncomeSeries].push_back(static_cast<uint32_t>(WholeInt32(std::floor(logic_.incomeTotal + 0.5))));
  series[kExpenseSeries].push_back(static_cast<uint32_t>(WholeInt32(std::floor(logic_.expenseTotal + 0.5))));
  logic_.incomeTotal = 0.0;
  logic_.expenseTotal = 0.0;
}

void CIngameInterface::SetLampPair(int32_t left, int32_t right, bool on) {
  CUIManager* manager = Elements();
  if (manager == nullptr) return;
  // Each lamp is looked up by itself, so a missing one does not keep the other from changing.
  for (const int32_t id : {left, right}) {
    auto* lamp = dynamic_cast<CUISprite*>(manager->FindElement(id));
    if (lamp != nullptr && lamp->GetSprite() != nullptr) lamp->GetSprite()->SetFrame(on ? 1 : 0);
  }
}

// ---------------------------------------------------------------- challenge

namespace {

// The goals readout and the end test both use these values, so they judge the same figures, with
// cash as the readout last showed it.
ChallengeValues CurrentChallengeValues(CIngameLogic& logic, double shownCash) {
  ChallengeValues values;
  values.guests = static_cast<int32_t>(logic.Ship().CountGuests());
  values.staff = static_cast<int32_t>(logic.Ship().CountStaff());
  values.guestHappiness = logic.Ship().AverageGuestHappiness();
  values.staffHappiness = logic.Ship().AverageStaffHappiness();
  values.reputation = logic.Profile().reputation;
  values.buildingsValue = logic.Ship().BuildingsValue();
  values.shownCash = shownCash;
  return values;
}

}  // namespace

void CIngameInterface::RefreshGoals() {
  if (goalsField_ == nullptr) return;
  goalsField_->SetMaxLines(goalsField_->GetMaxLines());
  const std::string text = ChallengeGoalsText(logic_.GetChallengeLevel(), CurrentChallengeValues(logic_, shownCash_));
  if (!text.empty()) goalsField_->AddText(text.c_str());
}

// Returns whether the closing dialog opened, not whether the challenge was won; a win is saved
// even when no dialog appears. A gate of 0 sets no lap condition, any other value allows the test
// only while the lap count equals it.
bool CIngameInterface::CheckChallengeEnd() {
  const int32_t level = logic_.GetChallengeLevel();
  if (level < kFirstChallenge || level > kLastChallenge) return false;
  const uint32_t gate = ChallengeLapGate(level);
  if (gate != 0 && logic_.Voyage().lapCount != gate) return false;
  const bool won = ChallengeGoalMet(level, CurrentChallengeValues(logic_, shownCash_));
  CGameWorld* world = GetGameWorld();
  const auto& open = GetIngameScreens().openGenericDialog;
  const bool shown = world != nullptr && open && open(*world, won ? kChallengeWonText : kChallengeFailedText, true);
  if (won) {
    PlayerProfile& profile = GetPlayerProfile();
    // Replaying an earlier level keeps the progress already made.
    if (level > profile.challengesCompleted) profile.SetChallengesCompleted(level);
    profile.SaveChallengeProgress();
    RegisterFrontEndSound(kWinMusic);
    PlayFrontEndSound(kWinMusic);
  }
  DebugPrintf("Challenge %d: %s\n", level, won ? "won" : "failed");
  return shown;
}

// ---------------------------------------------------------------- hazards

void CIngameInterface::CallMusic(const char* routine) {
  if (logic_.IsMusicScriptLoaded()) logic_.CallMusicRoutine(routine);
}

// The danger must have a warning text, because a null pointer cannot be assigned to the alert
// string; HandleDanger checks this before calling.
void CIngameInterface::RaiseWarning(int32_t danger) {
  messages_.alert = HazardWarningText(danger);
  messages_.count = 0;
  messages_.alertPending = true;
  RegisterFrontEndSound(kHornSound);
  PlayFrontEndSound(kHornSound);
  // Takes the button out of its inactive state, which also holds back further warnings in
  // HandleDanger until it is inactive again.
  if (emergency_ != nullptr) emergency_->SetState(kUIStateNormal);
  logic_.SetTimeScale(1.0f);
  CallMusic(kWarningRoutine);
  DebugPrintf("Interface: hazard %d\n", danger);
}

void CIngameInterface::UpdateHazardWarning() {
  const CruiseRoute* route = logic_.Voyage().GetRoute();
  HandleDanger(route != nullptr ? route->CheckDanger() : 0, logic_.Voyage().state == CVoyage::kAtSea);
}

// A warning is raised only on a change of danger while the emergency button is inactive or absent.
// While the button is active lastDanger_ stays put, so a different danger that arises meanwhile is
// announced once the button goes inactive, and an unchanged one is not repeated. Away from the sea
// nothing changes, the music included.
void CIngameInterface::HandleDanger(int32_t danger, bool atSea) {
  if (!atSea) return;
  const bool warns = HazardWarningText(danger) != nullptr;
  if (emergency_ == nullptr || emergency_->GetState() == kUIStateInactive) {
    if (danger != lastDanger_ && warns) RaiseWarning(danger);
    lastDanger_ = danger;
  }
  if (warns) {
    // Remembers that a danger was present, so the normal routine is called once when it ends and
    // not at every call.
    warningMusic_ = 1;
  } else if (warningMusic_ != 0) {
    warningMusic_ = 0;
    CallMusic(kNormalRoutine);
  }
}
