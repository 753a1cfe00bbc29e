// The challenge page lists the levels of levelinfo.ini and starts each from
// its prepared saved game: every listed level's save loads whole, on its
// ship, as that level, with the structures its description places; and the
// generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include <string>

#include "framework/IniReader.h"
#include "ingame/GameShutdown.h"
#include "ingame/SampleGame.h"
#include "ship/SavedGame.h"
#include "screens/frontend/ChallengePage.h"
#include "tools/content/challenge/ChallengeContent.h"
#include "tools/content/output/ContentOutput.h"

namespace {

const std::filesystem::path kDescriptions = std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tools/content/challenge";

std::string Described(int level, const char* key) {
  const std::string text = ReadSourceText(kDescriptions / "challenges.ini");
  char value[256] = {};
  IniGetValue(("Level" + std::to_string(level)).c_str(), key, "", value, sizeof value, text.c_str());
  return value;
}

size_t CountBuildings(CIngameLogic& logic) {
  size_t count = 0;
  for (CAnimatedObject* object : logic.GetLevelObjects()) count += dynamic_cast<CPlaceableObject*>(object) != nullptr;
  return count;
}

class ChallengeSaveTest : public sample_game::SampleGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kLevelInfoFile)) << "the sample content is built by the game_data target";
  }
};

TEST_F(ChallengeSaveTest, EveryListedLevelLoadsOnItsShipWithItsStructures) {
  const int count = ChallengeLevelCount();
  ASSERT_EQ(count, 10);
  for (int level = 1; level <= count; ++level) {
    SCOPED_TRACE(ChallengeLevelName(level));
    // Each level starts from the menu, after the game before it has ended.
    MakeWorld();
    platform::DebugCapture debug;
    ASSERT_TRUE(LoadWholeGame(*world_, ChallengeSavePath(level))) << debug.Text();
    auto* logic = dynamic_cast<CIngameLogic*>(Level()->GetLogic());
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(Level()->challengeLevel, level);
    EXPECT_EQ(logic->Ship().GetShipFile(), Described(level, "ShipFile"));
    EXPECT_EQ(logic->Profile().cash, ChallengeStartingCash(level));
    EXPECT_EQ(CountBuildings(*logic), std::stoul(Described(level, "NumBuildings")));
    EXPECT_EQ(GuestCharacterTypes().size(), 13u) << "the guest types are read once per game";
    EXPECT_FALSE(debug.Contains("not found")) << debug.Text();
    ShutDownGame(*world_);
  }
}

TEST_F(ChallengeSaveTest, TheGeneratorWritesTheSameSavesAgain) {
  world_.reset();  // the generator starts the games in worlds of its own
  std::vector<std::string> written;
  ASSERT_TRUE(WriteChallengeContent(kDescriptions, dir_.Path() / "data", written));
  ASSERT_EQ(written.size(), 10u);
  for (const std::string& file : written) {
    EXPECT_EQ(sample_game::ReadWhole("data/" + file),
              sample_game::ReadWhole((testing_support::BuiltGameFolder() / "data" / file).string()))
        << file;
  }
}

// A level the generator cannot prepare as described fails the run and
// writes no save: the page would otherwise start a broken game.
TEST(ChallengeContentTest, ALevelItCannotPrepareFailsTheRun) {
  struct Case {
    const char* name;
    const char* description;
  };
  const Case cases[] = {
      {"no ship file", "ShipFile = data/ships/none.ini\nRouteFile = data/objects/routes/CoralRing.ini\n"},
      {"no route file", "ShipFile = data/ships/smallship.ini\nRouteFile = data/objects/routes/none.ini\n"},
      {"a place the ship refuses",
       "ShipFile = data/ships/smallship.ini\nRouteFile = data/objects/routes/CoralRing.ini\nNumBuildings = 1\n"
       "Building1 = TwinPortal, 500, 0, 3.2\n"},
      {"an unknown structure",
       "ShipFile = data/ships/smallship.ini\nRouteFile = data/objects/routes/CoralRing.ini\nNumBuildings = 1\n"
       "Building1 = Lighthouse, -12, 0, 3.2\n"},
  };
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::CopyBuiltData(dir.Path() / "data"));
  for (const Case& c : cases) {
    dir.Write("data/challenge/levelinfo.ini", "[LevelInfo]\nNumLevels=1\n");
    dir.Write("sources/challenges.ini", std::string("[Level1]\n") + c.description);
    std::error_code error;
    std::filesystem::remove(dir.Path() / "data/challenge/challenge1.sav", error);
    std::vector<std::string> written;
    EXPECT_FALSE(WriteChallengeContent(dir.Path() / "sources", dir.Path() / "data", written)) << c.name;
    EXPECT_TRUE(written.empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data/challenge/challenge1.sav")) << c.name;
  }
}

}  // namespace
