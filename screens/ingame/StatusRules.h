#pragma once
// The rules of the interface's status: the day counter, the guest-complaint
// messages, the hazard warnings and the ten challenge levels with their goals,
// verdict tests and lap gates.
#include <cstdint>
#include <string>

#include "level/ParamText.h"

// printf-style into a growing string: no readout is cut at a buffer's end.
template <typename... Values>
std::string FormatText(const char* format, Values... values) {
  std::string text;
  AppendFormat(text, format, values...);
  return text;
}
// The whole part of a value pulled into the 32-bit range (0 for NaN), for
// values a saved game or the cash keys may carry anywhere.
int32_t WholeInt32(double value);

// Day := trunc(trunc(clock) x 1/1200 + 1), in 32-bit floats.
int32_t DayOfStatusClock(float statusClock);
// The ticker's message for a guest need; null for kind 4 and kinds above 8.
const char* GuestNeedMessage(int32_t need);
// The warning of a danger code: 1, 2, 3, 4 and 8 warn; null for the others.
const char* HazardWarningText(int32_t danger);
inline constexpr const char* kHornSound = "data/sounds/general/ship_horn_alert.wav";
inline constexpr const char* kWarningRoutine = "DM_interlude";
inline constexpr const char* kNormalRoutine = "DM_ingame_normal";

// The ticker's two messages: the normal one and an alert shown once, framed.
struct TickerMessages {
  std::string message;
  std::string alert;
  bool alertPending = false;
  int32_t count = 0;  // how often the current message has been started
};
// A complaint held by `share` of the guests: above 0.7 it becomes the alert
// (or, with one pending, the message), above 0.1 the message.
void TakeComplaint(TickerMessages& messages, const char* complaint, float share);
// The text of the ticker's next start: the pending alert framed by "!!! ",
// which is then no longer pending, else the message.
std::string NextTickerText(TickerMessages& messages);

struct ChallengeValues {
  int32_t guests = 0;
  int32_t staff = 0;
  float guestHappiness = 0.0f;  // 0 to 1
  float staffHappiness = 0.0f;
  float reputation = 0.0f;
  int32_t buildingsValue = 0;
  double shownCash = 0.0;
};
inline constexpr int32_t kFirstChallenge = 1;
inline constexpr int32_t kLastChallenge = 10;
// The goals panel's text for a level; empty outside 1 to 10.
std::string ChallengeGoalsText(int32_t level, const ChallengeValues& values);
// Whether the level's goal is met; false outside 1 to 10.
bool ChallengeGoalMet(int32_t level, const ChallengeValues& values);
// The lap count at which a level is judged; 0 when it is judged at the first return.
uint32_t ChallengeLapGate(int32_t level);
inline constexpr const char* kChallengeFailedText =
    "You have failed to meet the challenge requirements, please go back and try again.";
inline constexpr const char* kChallengeWonText =
    "Congratulations!  You have just completed the challenge, now you can move onto the next one.";
inline constexpr const char* kWinMusic = "data/sounds/music/music_win.ogg";
