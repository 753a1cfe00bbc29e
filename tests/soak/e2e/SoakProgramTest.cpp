// One game left running for a simulated hour at the highest time scale with
// its crew and guests, under this build's sanitizers: the program of this
// build's own game folder, whichever folder the other program runs are given.
// It runs apart from the play-throughs with a limit of its own, and is the
// first test the suite starts, so the hour passes beside the rest.
#include <gtest/gtest.h>

#include "support/BuiltContent.h"
#include "support/PlayScript.h"

namespace {

TEST(SoakTest, AGameWithGuestsAndCrewRunsAnHourAtTheTopSpeedWithoutGrowing) {
  EXPECT_EQ(testing_support::RunPlayScript("soak", testing_support::BuiltGameFolder()), "");
}

}  // namespace
