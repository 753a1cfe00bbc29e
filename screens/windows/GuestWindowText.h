#pragma once
// What the guest statistics window says about a passenger: its head picture
// and its six pages.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ship/Ship.h"

struct GuestFacts {
  std::string fullName;
  PersonalityTraits traits{};
  std::string personalityName;
  GuestNeedValues needs{};
  float money = 0.0f;
  float mood = 0.0f;  // 0 to 1
  std::vector<std::pair<uint32_t, std::string>> relatives;  // kind, full name (existing ones only)
  std::vector<std::string> comments;                        // oldest first
  std::string chattingWith;  // empty: nobody
  std::string goingTo;       // the building's friendly name; empty: nowhere
};

// The frame of "HeadPics" for the guest type; -1 leaves the picture as it is.
int32_t GuestHeadFrame(const std::string& uniqueName);

// onRefresh: the window's refresh labels happiness "1-10", its update "0-10".
std::string GuestInformationText(const GuestFacts& facts, bool onRefresh);
std::string GuestNeedsText(const GuestFacts& facts);
std::string GuestPersonalityText(const GuestFacts& facts);
std::string GuestRelationsText(const GuestFacts& facts);
std::string GuestCommentsText(const GuestFacts& facts);
std::string GuestActionText(const GuestFacts& facts);
