// The whole game as a player plays it, from the scripts beside this file: the
// release program on a display of its own, driven with injected input only.
// Every screenshot lands in captures/<script>/, and a contact sheet of them
// all in captures/. The long soak runs apart (tests/soak/e2e).
#include <gtest/gtest.h>

#include "support/PlayScript.h"

namespace {

std::string PlayScriptNamed(const std::string& name) {
  return testing_support::RunPlayScript(name, testing_support::GameFolder());
}

TEST(PlayThroughTest, ThePlayersPathRunsFromTheSplashScreensToTheEnd) { EXPECT_EQ(PlayScriptNamed("playthrough"), ""); }

TEST(PlayThroughTest, TheCreditsLeaveNothingBehindAndTheOptionsPageShowsItsChoices) {
  EXPECT_EQ(PlayScriptNamed("frontend"), "");
}

// The build menu on a second screen size, where the interface stands lower.
TEST(PlayThroughTest, OnALargerScreenTheBuildMenuBuysWhatItShows) {
  EXPECT_EQ(testing_support::RunPlayScript("larger-screen", testing_support::GameFolder(), 1280, 960), "");
}

TEST(PlayThroughTest, TheStatisticsWindowsBookingsAndSailingFollow) { EXPECT_EQ(PlayScriptNamed("sailing"), ""); }

TEST(PlayThroughTest, KeysInPortOpenNothingAndGuestsPayAtTheBar) { EXPECT_EQ(PlayScriptNamed("port"), ""); }

TEST(PlayThroughTest, TheInGameWindowsOpenFromTheMenusAndThePeopleOnBoard) { EXPECT_EQ(PlayScriptNamed("windows"), ""); }

TEST(PlayThroughTest, ABuildingIsSoldTheDeckPopupPagedAndAGuestsPagesShown) {
  EXPECT_EQ(PlayScriptNamed("buildings"), "");
}

TEST(PlayThroughTest, ACareerIsSavedLoadedAndSailedToItsResult) { EXPECT_EQ(PlayScriptNamed("career"), ""); }

TEST(PlayThroughTest, TheFirstChallengeIsPlayedToItsVerdict) { EXPECT_EQ(PlayScriptNamed("challenge"), ""); }

TEST(PlayThroughTest, TheDeveloperKeysAndTheParameterEditorWorkOnTheLevel) { EXPECT_EQ(PlayScriptNamed("developer"), ""); }

TEST(PlayThroughTest, CheatsBringAGuestAboardAndATugTowsTheShipOutOfFuelIntoPort) {
  EXPECT_EQ(PlayScriptNamed("cheats"), "");
}

TEST(PlayThroughTest, TheBarsMenusPauseSpeedKeysAndExitConfirmationAnswerThePlayer) {
  EXPECT_EQ(PlayScriptNamed("interface"), "");
}

}  // namespace
