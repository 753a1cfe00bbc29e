// The whole game as a player plays it, from the scripts beside this file: the
// release program on a display of its own, driven with injected input only.
// Every screenshot lands in captures/<script>/, and a contact sheet of them
// all in captures/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/PlayScript.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs tests/game/e2e/<name>.txt; empty on success, else what failed.
std::string PlayScriptNamed(const std::string& name) {
  const fs::path program = testing_support::GameFolder() / "solvantis";
  if (!fs::exists(program)) return program.string() + " is not built";
  std::vector<testing_support::PlayStep> steps;
  std::string error;
  const fs::path script = fs::path(SOLVANTIS_SOURCE_DIR) / "tests/game/e2e" / (name + ".txt");
  if (!testing_support::ParsePlayScript(testing_support::ReadText(script), steps, error, script.parent_path()))
    return error;

  testing_support::TempDir work;
  const auto started = std::chrono::steady_clock::now();
  std::string fault;
  {
    testing_support::PlayRunner runner(program, "captures/" + name, work.Path());
    fault = runner.Run(steps);
    if (!testing_support::WriteContactSheet(runner.Shots(), "captures/" + name + "-contact-sheet.bmp") && fault.empty())
      fault = "the contact sheet could not be written";
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::printf("%s: %zu steps in %lld s\n", name.c_str(), steps.size(), static_cast<long long>(seconds.count()));
  return fault;
}

TEST(PlayThroughTest, ThePlayersPathRunsFromTheSplashScreensToTheEnd) { EXPECT_EQ(PlayScriptNamed("playthrough"), ""); }

TEST(PlayThroughTest, TheStatisticsWindowsBookingsAndSailingFollow) { EXPECT_EQ(PlayScriptNamed("sailing"), ""); }

TEST(PlayThroughTest, KeysInPortOpenNothingAndGuestsPayAtTheBar) { EXPECT_EQ(PlayScriptNamed("port"), ""); }

TEST(PlayThroughTest, TheInGameWindowsOpenFromTheMenusAndThePeopleOnBoard) { EXPECT_EQ(PlayScriptNamed("windows"), ""); }

TEST(PlayThroughTest, ABuildingIsSoldTheDeckPopupPagedAndAGuestsPagesShown) {
  EXPECT_EQ(PlayScriptNamed("buildings"), "");
}

TEST(PlayThroughTest, ACareerIsSavedLoadedAndSailedToItsResult) { EXPECT_EQ(PlayScriptNamed("career"), ""); }

TEST(PlayThroughTest, TheFirstChallengeIsPlayedToItsVerdict) { EXPECT_EQ(PlayScriptNamed("challenge"), ""); }

TEST(PlayThroughTest, TheDeveloperKeysAndTheParameterEditorWorkOnTheLevel) { EXPECT_EQ(PlayScriptNamed("developer"), ""); }

TEST(PlayThroughTest, AGameWithGuestsAndCrewRunsLongAtTheTopSpeedWithoutGrowing) { EXPECT_EQ(PlayScriptNamed("soak"), ""); }

TEST(PlayThroughTest, TheBarsMenusPauseSpeedKeysAndExitConfirmationAnswerThePlayer) {
  EXPECT_EQ(PlayScriptNamed("interface"), "");
}

}  // namespace
