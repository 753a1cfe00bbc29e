// A voyage played in the game program, from the script beside this file: a
// new game on the sample ship, rooms booked, the ship sailed and steered to
// the next port, the welcome dialog closed and the game saved under a typed
// name; and one run aground, its movie and message, back to the main menu.
// Every screenshot lands in captures/voyage/<script>/.
#include <gtest/gtest.h>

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
  testing_support::PlayRunner runner(program, fs::path("captures/voyage") / fs::path(script).stem(), work);
  return runner.Run(steps);
}

TEST(VoyageProgramTest, BooksSailsArrivesAndSavesUnderATypedName) {
  testing_support::TempDir work;
  EXPECT_EQ(RunScript("voyage.txt", work.Path()), "");
}

TEST(VoyageProgramTest, AShipRunAgroundEndsTheGameWithItsMovieAndMessage) {
  testing_support::TempDir work;
  EXPECT_EQ(RunScript("endgame.txt", work.Path()), "");
}

}  // namespace
