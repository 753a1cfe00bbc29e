// The program's starter on the sample content: a new game on the sample ship,
// a saved game loaded under its name with the page's settings, and the
// refusals that leave the menu running.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ingame/SampleGame.h"
#include "platform/MessageBox.h"
#include "screens/frontend/BoatCourseFiles.h"
#include "screens/frontend/GameStarter.h"
#include "render/TextureResources.h"
#include "ship/CruiseRoute.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UIResourceCache.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSprite.h"

namespace {

// The menu's world: no game runs until the starter makes one.
class GameStarterTest : public sample_game::SampleGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(sample_game::kShipFile)) << "the sample content is built by the game_data target";
  }
  // A game played and saved; the menu then runs in a fresh world.
  void SaveAGameAndLeaveIt(const std::string& file) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(SaveWholeGame(*world_, file));
    MakeWorld();
  }
  CIngameLogic* Logic() {
    CBoatLevel* level = Level();
    return level != nullptr ? dynamic_cast<CIngameLogic*>(level->GetLogic()) : nullptr;
  }
  platform::MessageBoxCapture boxes_;
};

TEST_F(GameStarterTest, ANewGameStartsOnTheChosenShipAndCourse) {
  CGameSessionStarter starter(*world_);
  NewGameChoice choice{sample_game::kShipFile, sample_game::kRouteFile, 2, 1};
  StartedGameSettings settings;
  settings.cash = 777.0;
  platform::DebugCapture quiet;
  ASSERT_TRUE(starter.StartNewGame(choice, settings));
  ASSERT_NE(Logic(), nullptr);
  EXPECT_EQ(Logic()->Ship().GetShipFile(), sample_game::kShipFile);
  EXPECT_EQ(Level()->shipSize, 2u);
  EXPECT_EQ(Level()->routeNumber, 1u);
  EXPECT_EQ(Logic()->Profile().cash, 777.0);
  EXPECT_TRUE(boxes_.Messages().empty());
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// The loading screen's progress bar: the frame it shows, -1 without the screen.
int LoadProgressFrame(CGameWorld& world) {
  for (CGameActionLayer* layer : world.GetLayers()) {
    auto* screen = dynamic_cast<CUIActionLayer*>(layer);
    CUIManager* manager = screen != nullptr ? GetLayerUIManager(*screen) : nullptr;
    auto* progress = manager != nullptr ? dynamic_cast<CUISprite*>(manager->FindElement(1)) : nullptr;
    auto* courses = manager != nullptr ? dynamic_cast<CUISprite*>(manager->FindElement(2)) : nullptr;
    if (progress != nullptr && courses != nullptr && progress->GetSprite() != nullptr) {
      return progress->GetSprite()->frameIndex;
    }
  }
  return -1;
}

// The menu's world with the toolkit's screens and fonts, as the program has it.
class GameStarterScreensTest : public GameStarterTest {
 protected:
  void AddServices(WorldServiceFactories& services) override { InstallUIServices(services); }
};

// Both ways into a game ask for the local player's avatar once, and the
// message line takes the game's font: Arial 24, colour 0xFFFFFF00, bold,
// without a shadow. A new game's loading screen ends at its last step, 5.
TEST_F(GameStarterScreensTest, StartingOrLoadingAsksForTheAvatarAndSetsTheMessageFont) {
  MakeWorld();
  platform::DebugCapture log;
  CGameSessionStarter starter(*world_);
  ASSERT_TRUE(starter.StartNewGame({sample_game::kShipFile, sample_game::kRouteFile, 0, 1}, {}));
  EXPECT_EQ(Occurrences(log.Text(), "CPlayer: Handling Request Avatar\n"), 1u);
  EXPECT_EQ(LoadProgressFrame(*world_), 5);
  CUIResourceCache* fonts = GetUIResourceCache();
  ASSERT_NE(fonts, nullptr);
  EXPECT_GE(fonts->FindFont(1, "Arial", 24, 0xFFFFFF00u, true, false, false, 0, 0, 0, 0), 0);
  EXPECT_LT(fonts->FindFont(1, "Arial", 24, 0xFFFFFFu, false, false, true, 1, 1, 0, 0), 0);
  ASSERT_TRUE(SaveWholeGame(*world_, "data/savedgames/asks.sav"));
  MakeWorld();
  CGameSessionStarter loader(*world_);
  ASSERT_TRUE(loader.LoadSavedGame("data/savedgames/asks.sav", {}));
  EXPECT_EQ(Occurrences(log.Text(), "CPlayer: Handling Request Avatar\n"), 2u);
}

// Each course of the sample content, started as the boat and course page
// starts it on the first boat that offers it: the game runs on its route,
// and every leg steered straight from port to port arrives.
class CourseStartTest : public GameStarterTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  // The first boat whose ship file offers the course; -1 when none does.
  static int BoatOffering(int32_t course) {
    for (int boat = 0; boat < kBoatCount; ++boat) {
      const std::vector<int32_t> courses = ReadInstantActionCourses(DescribedShipFileOfBoat(boat));
      if (std::find(courses.begin(), courses.end(), course) != courses.end()) return boat;
    }
    return -1;
  }
};

TEST_P(CourseStartTest, TheCourseStartsOnItsRouteAndEveryLegArrives) {
  const int32_t course = GetParam();
  const int boat = BoatOffering(course);
  ASSERT_GE(boat, 0) << "no ship offers course " << course;
  // The route's map layers are images the game loads as it starts.
  RegisterTextureLoaders(*world_->GetResourceRegistry());
  CGameSessionStarter starter(*world_);
  const NewGameChoice choice{StartShipFileOfBoat(boat), GetRouteFile(course - 1), static_cast<uint32_t>(boat),
                             static_cast<uint32_t>(course)};
  platform::DebugCapture quiet;
  ASSERT_TRUE(starter.StartNewGame(choice, {}));
  ASSERT_NE(Logic(), nullptr);
  EXPECT_EQ(Level()->routeNumber, static_cast<uint32_t>(course));
  CruiseRoute* route = Logic()->Voyage().GetRoute();
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->GetName(), CourseNameOf(course));
  ASSERT_NE(route->textures.land, nullptr) << "the route's land, which the ship can run aground on";
  const ShipSailing ship = Logic()->GetShipSailing();
  const auto ports = static_cast<int32_t>(route->GetPorts().size());
  ASSERT_GE(ports, 2);
  for (int32_t leg = 1; leg <= ports; ++leg) {
    route->fuel = route->StartLeg(leg % ports) * ship.fuelConsumption;
    RouteResult result = kRouteSailing;
    for (int tick = 0; tick < 100000 && result == kRouteSailing; ++tick) result = route->Advance(0.1f, ship);
    EXPECT_EQ(result, kRouteArrived) << "leg " << leg;
  }
  EXPECT_TRUE(boxes_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(EachSampleCourse, CourseStartTest, ::testing::Values(1, 2, 3, 4));

TEST_F(GameStarterTest, AMissingShipStartsNothingAndSaysSo) {
  CGameSessionStarter starter(*world_);
  NewGameChoice choice{"data/ships/nowhere.ini", sample_game::kRouteFile, 0, 1};
  EXPECT_FALSE(starter.StartNewGame(choice, {}));
  ASSERT_EQ(boxes_.Messages().size(), 1u);
  EXPECT_EQ(boxes_.Messages()[0].text, kStartFailedText);
}

TEST_F(GameStarterTest, ASavedGameLoadsUnderItsNameWithThePagesSettings) {
  SaveAGameAndLeaveIt("data/savedgames/voyage.sav");
  CGameSessionStarter starter(*world_);
  StartedGameSettings settings;
  settings.cash = 50000.0;
  settings.challengeLevel = 3;
  settings.saveName = "voyage";
  platform::DebugCapture quiet;
  ASSERT_TRUE(starter.LoadSavedGame("data/savedgames/voyage.sav", settings));
  ASSERT_NE(Logic(), nullptr);
  EXPECT_STREQ(Level()->savedGameName, "voyage");
  EXPECT_EQ(Level()->challengeLevel, 3);
  EXPECT_EQ(Logic()->Profile().cash, 50000.0);
}

// The failed load writes no cash into a game that is not there.
TEST_F(GameStarterTest, AMissingOrBrokenSavedGameIsRefusedAndTheMenuIsTold) {
  dir_.Write("data/savedgames/broken.sav", "not a saved game");
  CGameSessionStarter starter(*world_);
  StartedGameSettings settings;
  settings.cash = 1.0;
  for (const char* path : {"data/savedgames/missing.sav", "data/savedgames/broken.sav"}) {
    EXPECT_FALSE(starter.LoadSavedGame(path, settings)) << path;
  }
  EXPECT_EQ(boxes_.Messages().size(), 2u);
}

}  // namespace
