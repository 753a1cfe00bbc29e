// The whole game as a player plays it, from the script beside this file: the
// release program on a display of its own, driven with injected input only.
// Every screenshot lands in captures/playthrough/, and a contact sheet of
// them all in captures/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/PlayScript.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayThroughTest, ThePlayersPathRunsFromTheSplashScreensToTheEnd) {
  const fs::path program = testing_support::GameFolder() / "solvantis";
  ASSERT_TRUE(fs::exists(program)) << program << " is not built";
  std::vector<testing_support::PlayStep> steps;
  std::string error;
  ASSERT_TRUE(testing_support::ParsePlayScript(
      testing_support::ReadText(fs::path(SOLVANTIS_SOURCE_DIR) / "tests/game/e2e/playthrough.txt"), steps, error))
      << error;

  testing_support::TempDir work;
  const auto started = std::chrono::steady_clock::now();
  std::string fault;
  {
    testing_support::PlayRunner runner(program, "captures/playthrough", work.Path());
    fault = runner.Run(steps);
    EXPECT_TRUE(testing_support::WriteContactSheet(runner.Shots(), "captures/playthrough-contact-sheet.bmp"));
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::printf("play-through: %zu steps in %lld s\n", steps.size(), static_cast<long long>(seconds.count()));
  EXPECT_EQ(fault, "");
}

}  // namespace
