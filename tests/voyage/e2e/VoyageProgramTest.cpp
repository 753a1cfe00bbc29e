// Voyages played in the game program, each from a script beside this file:
// the start of a cruise (rooms booked, boarding, Set Sail, the navigation
// panel), a whole leg to the next port and its welcome, and a game saved from
// the exit menu and loaded back. Every screenshot lands in
// captures/voyage/<script>/.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ingame/SampleGame.h"
#include "screens/ingame/IngameInterface.h"
#include "support/PlayScript.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Where the screenshots go: under the test's working folder as the test
// program starts, whatever folder a fixture moves to later.
const fs::path kCapturesRoot = fs::absolute("captures/voyage");

std::string RunScript(const char* script, const fs::path& work, std::vector<testing_support::Screenshot>* shots = nullptr) {
  const fs::path program = testing_support::GameFolder() / "solvantis";
  if (!fs::exists(program)) return program.string() + " is not built";
  std::vector<testing_support::PlayStep> steps;
  std::string error;
  const fs::path folder = fs::path(SOLVANTIS_SOURCE_DIR) / "tests/voyage/e2e";
  const std::string text = testing_support::ReadText(folder / script);
  if (!testing_support::ParsePlayScript(text, steps, error, folder)) return error;
  std::string fault;
  {
    testing_support::PlayRunner runner(program, kCapturesRoot / fs::path(script).stem(), work);
    fault = runner.Run(steps);
    if (shots != nullptr) *shots = runner.Shots();
  }
  // What the program wrote on its way out tells why it did not end well.
  const std::string output = testing_support::ReadText(work / "output.txt");
  if (!fault.empty()) fault += "\nprogram output ends:\n" + output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  return fault;
}

TEST(VoyageProgramTest, BooksRoomsBoardsAndSetsSail) {
  // As in the front end's run: the level's view leaks camera frusta once the
  // ship has left port (spatial/CameraFrustum.cpp), which is not this run's to judge.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing_support::TempDir work;
  EXPECT_EQ(RunScript("voyage.txt", work.Path()), "");
}

// The share of the map's box (the navigation panel's right side in the
// 800 x 600 window) whose pixels the test counts as the colour.
template <typename Colour>
double MapShare(const testing_support::Screenshot& shot, Colour colour) {
  int hits = 0;
  int all = 0;
  for (int y = 70; y < 560 && y < shot.height; y += 2) {
    for (int x = 270; x < 770 && x < shot.width; x += 2) {
      const uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      hits += colour(r, g, b) ? 1 : 0;
      ++all;
    }
  }
  return all != 0 ? static_cast<double>(hits) / all : 0.0;
}

TEST(VoyageProgramTest, SailsALegArrivesAndClosesTheWelcomeToPort) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing_support::TempDir work;
  std::vector<testing_support::Screenshot> shots;
  EXPECT_EQ(RunScript("arrival.txt", work.Path(), &shots), "");
  // The second screenshot is the navigation panel: its map shows the sea of
  // the route's channel and the land around it, not an empty box.
  ASSERT_GE(shots.size(), 2u);
  const double sea = MapShare(shots[1], [](int r, int g, int b) { return b > r + 40 && b > g; });
  const double land = MapShare(shots[1], [](int r, int g, int b) { return g > r + 30 && g > b + 30; });
  EXPECT_GT(sea, 0.1);
  EXPECT_GT(land, 0.1);
}

TEST(VoyageProgramTest, RunsAgroundAndReturnsToTheMainMenu) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing_support::TempDir work;
  EXPECT_EQ(RunScript("aground.txt", work.Path()), "");
}

// The game the program saved is read back by the game's own loader, in a
// world started as the front end starts one.
class VoyageSaveTest : public sample_game::SampleGameTest {};

TEST_F(VoyageSaveTest, SavesFromTheExitMenuUnderTheTypedName) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing_support::TempDir work;
  EXPECT_EQ(RunScript("save.txt", work.Path()), "");
  // The runner's own game folder, where the program saved.
  const fs::path saved = work.Path() / "game/data/savedgames/voy7.sav";
  ASSERT_TRUE(fs::exists(saved));
  std::error_code error;
  fs::copy_file(saved, "data/savedgames/voy7.sav", fs::copy_options::overwrite_existing, error);
  // The program saved its menu bar with the game: the loader makes it again
  // through the interface's maker, installed as the program installs it.
  InstallIngameInterface();
  EXPECT_TRUE(LoadWholeGame(*world_, "data/savedgames/voy7.sav"));
  CIngameLogic* loaded = GetIngameLogic();
  ASSERT_NE(loaded, nullptr);
  // The sample game's opening cash, as the program saved it while docked.
  EXPECT_DOUBLE_EQ(loaded->Profile().cash, 20000.0);
}

}  // namespace
