/*
 * Turns raw game values into what the status display shows and into challenge verdicts. Complaints
 * go through TakeComplaint into a TickerMessages, which NextTickerText reads and partly resets;
 * the other functions keep no state. ChallengeGoalsText and ChallengeGoalMet hold the same goals
 * separately, once as text and once as tests, so a changed goal has to be changed in both.
 */
#include "screens/ingame/StatusRules.h"

#include <algorithm>
#include <cmath>

namespace {

double Networth(const ChallengeValues& v) { return static_cast<double>(v.buildingsValue) + v.shownCash; }

}  // namespace

// NaN is caught first because it would pass through the clamp, and casting it, or a value beyond
// the 32-bit range, to an integer is undefined. -2.7 gives -2 and 3e9 gives 2147483647.
int32_t WholeInt32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Days count from 1 and last 1200 clock units: 1199.9 is cut to 1199 and gives 1.999, day 1, while
// 1200 gives day 2.
int32_t DayOfStatusClock(float statusClock) {
  const float clock = std::trunc(statusClock);
  return WholeInt32(static_cast<double>(clock * 0.00083333335f + 1.0f));
}

const char* GuestNeedMessage(int32_t need) {
  switch (need) {
    case 0: return "Not enough places to shop.";
    case 1: return "Guests think there is not enough food.";
    case 2: return "Guests can't get enough to drink.";
    case 3: return "Guests can't find enough places to get some alcohol.";
    case 5: return "There is not enough entertainment.";
    case 6: return "There are not enough places to rest.";
    case 7: return "Guests are complaining that their rooms are dirty.";
    case 8: return "There are not enough bathrooms.";
    default: return nullptr;
  }
}

const char* HazardWarningText(int32_t danger) {
  switch (danger) {
    case 1: return "Warning! Entering ICEBERG danger area!";
    case 2: return "Warning! Rocks sighted!";
    case 3: return "Warning! Entering uncharted territory!";
    case 4: return "Warning! Underwater sonar detecting large movements!";
    case 8: return "Warning! Land sighted!";
    default: return nullptr;
  }
}

// The text goes into a std::string, so a null from GuestNeedMessage must be filtered out before
// the call. With an alert pending, a share of 0.8 replaces the message and leaves that alert
// alone; 0.1 or less changes nothing, the count included.
void TakeComplaint(TickerMessages& messages, const char* complaint, float share) {
  if (share > 0.7f && !messages.alertPending) {
    messages.alert = complaint;
    messages.alertPending = true;
    messages.count = 0;
  } else if (share > 0.1f) {
    messages.message = complaint;
    messages.count = 0;
  }
}

// Reading an alert uses it up, so call this once per start; the next call returns the normal
// message, which the alert never overwrote.
std::string NextTickerText(TickerMessages& messages) {
  if (!messages.alertPending) return messages.message;
  messages.alertPending = false;
  return "!!! " + messages.alert + " !!!";
}

std::string ChallengeGoalsText(int32_t level, const ChallengeValues& v) {
  // Happiness is stored as 0 to 1 and shown as 0 to 10. Rounding to one decimal can show a goal as
  // reached too early: 0.496 reads 5.0, yet fails the test against 0.5.
  const double guestHappiness = static_cast<double>(v.guestHappiness * 10.0f);
  const double staffHappiness = static_cast<double>(v.staffHappiness * 10.0f);
  const double reputation = static_cast<double>(v.reputation);
  switch (level) {
    case 1: return FormatText("Guests Goal: 50\nCurrent Guests: %d", v.guests);
    case 2:
      return FormatText("Guests Goal: 50\nCurrent Guests: %d\nGuest Happiness Goal: 5\nCurrent Happiness: %.1f", v.guests,
                    guestHappiness);
    case 3: return FormatText("Reputation Goal: 35\nCurrent Reputation: %.1f", reputation);
    case 4: return FormatText("Couples Goal: 50\nCurrent Couples: %d", v.guests / 2);
    case 5:
      return FormatText("Guest Happiness Goal: 5\nCurrent Happiness: %.1f\nCash Goal: 30000\nCurrent Cash: %d",
                    guestHappiness, WholeInt32(v.shownCash));
    case 6:
      return FormatText("Staff Goal: 50\nCurrent Staff: %d\nStaff Happiness Goal: 3\nCurrent Happiness: %.1f", v.staff,
                    staffHappiness);
    case 7: return FormatText("Networth Goal: 200000\nCurrent Networth: %d", WholeInt32(Networth(v)));
    case 8: return FormatText("Networth Goal: 50000\nCurrent Networth: %d", WholeInt32(Networth(v)));
    case 9:
      return FormatText("Guests Goal: 300\nCurrent Guests: %d\nGuest Happiness Goal: 5\nCurrent Happiness: %.1f", v.guests,
                    guestHappiness);
    case 10: return FormatText("Reputation Goal: 50\nCurrent Reputation: %.1f", reputation);
    default: return std::string();
  }
}

bool ChallengeGoalMet(int32_t level, const ChallengeValues& v) {
  switch (level) {
    case 1: return v.guests >= 50;
    case 2: return v.guestHappiness >= 0.5f && v.guests >= 50;
    case 3: return v.reputation >= 35.0f;
    // The 50 couples of the goals text: guests / 2 first reaches 50 at 100 guests, as 99 / 2 is
    // 49.
    case 4: return v.guests >= 100;
    // Happiness must exceed 0.5 here; exactly 0.5 is enough for levels 2 and 9 only.
    case 5: return v.guestHappiness > 0.5f && v.shownCash >= 30000.0;
    case 6: return v.staffHappiness >= 0.3f && v.staff >= 50;
    case 7: return Networth(v) >= 200000.0;
    case 8: return Networth(v) >= 50000.0;
    case 9: return v.guestHappiness >= 0.5f && v.guests >= 300;
    case 10: return v.reputation >= 50.0f;
    default: return false;
  }
}

uint32_t ChallengeLapGate(int32_t level) {
  switch (level) {
    case 3: case 8: case 9: case 10: return 3;
    case 5: case 6: case 7: return 2;
    default: return 0;
  }
}
