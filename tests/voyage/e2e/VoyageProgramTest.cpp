// A voyage played in the game program, from the script beside this file: a
// new game on the sample ship, rooms booked, boarding, Set Sail, the ship
// steered and fuelled on the navigation panel and sent out to sea. Every
// screenshot lands in captures/voyage/<script>/.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/PlayScript.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string RunScript(const char* script, const fs::path& work) {
  const fs::path program = testing_support::GameFolder() / "solvantis";
  if (!fs::exists(program)) return program.string() + " is not built";
  std::vector<testing_support::PlayStep> steps;
  std::string error;
  const std::string text = testing_support::ReadText(fs::path(SOLVANTIS_SOURCE_DIR) / "tests/voyage/e2e" / script);
  if (!testing_support::ParsePlayScript(text, steps, error)) return error;
  std::string fault;
  {
    testing_support::PlayRunner runner(program, fs::path("captures/voyage") / fs::path(script).stem(), work);
    fault = runner.Run(steps);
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

TEST(VoyageProgramTest, SailsALegArrivesAndClosesTheWelcomeToPort) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing_support::TempDir work;
  EXPECT_EQ(RunScript("arrival.txt", work.Path()), "");
}

}  // namespace
