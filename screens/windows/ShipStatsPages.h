#pragma once
// The thirteen pages of the ship statistics window, composed from the figures
// of the running game taken at the moment a page is asked for.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ship/PlayerProfile.h"
#include "ship/Ship.h"

inline constexpr int32_t kShipStatsPageCount = 13;

// Everything the pages show, as the game holds it.
struct ShipStatsFacts {
  std::string shipName;
  int32_t challengeLevel = 0;
  int32_t routeIndex = 0;
  float reputation = 0.0f;
  float guestHappiness = 0.0f;  // 0 to 1
  float staffHappiness = 0.0f;
  std::string playerName;
  float playerCash = 0.0f;
  std::array<bool, kShipClassCount> ownedShips{};  // small, medium, fancy, big
  std::array<CompetitorRecord, kCompetitorCount> competitors;
  std::vector<std::string> guestNames;  // in any order
  GuestNeedValues needs{};
  PersonalityTraits traits{};
  std::vector<GuestCommentSummary> complaints;  // lightest first
  std::vector<std::string> staffNames;  // in any order
  int32_t staffCount = 0;
  int32_t staffWages = 0;
  int32_t buildingCount = 0, buildingResale = 0, buildingOperating = 0, buildingAverage = 0;
  std::vector<std::string> buildingNames;  // in any order
  double cash = 0.0;
  int32_t networth = 0;
  int32_t cruiseIncome = 0;
  int32_t dailyExpense = 0;
  std::vector<uint32_t> incomeHistory, expenseHistory, cashHistory, networthHistory;
  std::string courseDescription;
  std::string nextPort;
  float distanceToPort = 0.0f;
};

struct ShipStatsPage {
  std::string title;
  std::string text;               // the body, broken into rows by the list
  std::vector<std::string> rows;  // pages 1 and 5: one row per name
};

const char* ShipStatsPageTitle(int32_t page);
// "data/ships/....ini" for the ship index.
const char* ShipFileForIndex(int32_t shipIndex);
// The ship name of a ship file's [SHIPINFO], cut to 31 characters.
std::string ReadShipName(const char* shipFile);
// An empty page (no title) for a page outside 0 to 12.
ShipStatsPage ComposeShipStatsPage(int32_t page, const ShipStatsFacts& facts);
// The ranking of page 0: competitors by cash, the player in its place.
std::string ComposeRanking(const ShipStatsFacts& facts);

class CIngameLogic;
class CBoatLevel;
// The figures of the running game.
ShipStatsFacts GatherShipStatsFacts(CIngameLogic& logic, const CBoatLevel* level);
