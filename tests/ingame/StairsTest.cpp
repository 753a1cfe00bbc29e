// The ships' stairs: people walk from the deck they board on to every other
// deck they can use, and so reach what the player builds up there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ingame/SampleGame.h"
#include "ship/DeckPath.h"

namespace sample_game {
namespace {

struct ShipStairs {
  const char* name;
  const char* shipFile;
  TVector boarding;             // on the deck people come aboard on
  std::vector<TVector> upDeck;  // a point on each higher deck
};

const ShipStairs kShips[] = {
    {"Coaster", "data/ships/smallship.ini", TVector(-10.0f, 0.0f, kHoldDeckHeight), {TVector(-10.0f, 0.0f, kSunDeckHeight)}},
    {"Liner", "data/ships/BigShip.ini", TVector(-20.0f, 0.0f, 4.2f), {TVector(-38.0f, 0.0f, 7.6f), TVector(-10.0f, 0.0f, 10.8f)}},
};

class StairsTest : public SampleGameTest, public ::testing::WithParamInterface<ShipStairs> {
 protected:
  void SetUp() override {
    platform::SeedRandom(2024);
    NewGameRequest request;
    request.shipFile = GetParam().shipFile;
    request.routeFile = kRouteFile;
    request.routeNumber = 1;
    platform::DebugCapture quiet;
    logic_ = StartNewGame(*world_, request);
    ASSERT_NE(logic_, nullptr);
  }
};

TEST_P(StairsTest, EveryHigherDeckCanBeWalkedToAndBack) {
  const ShipStairs& ship = GetParam();
  for (const TVector& up : ship.upDeck) {
    std::vector<TVector> there;
    std::vector<TVector> back;
    platform::DebugCapture quiet;
    EXPECT_TRUE(FindPath(ship.boarding, up, there, 1e9f)) << up.z;
    EXPECT_TRUE(FindPath(up, ship.boarding, back, 1e9f)) << up.z;
  }
}

void PrintTo(const ShipStairs& ship, std::ostream* out) { *out << ship.name; }

std::string ShipName(const ::testing::TestParamInfo<ShipStairs>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Ships, StairsTest, ::testing::ValuesIn(kShips), ShipName);

}  // namespace
}  // namespace sample_game
