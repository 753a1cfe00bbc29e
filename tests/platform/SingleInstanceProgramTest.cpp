// Two programs of one folder (the game and the starter) each run once,
// independently of the other.
#include <gtest/gtest.h>

#include "platform/SingleInstance.h"
#include "support/TempDir.h"

namespace {

TEST(SingleInstanceProgramTest, EachProgramOfAFolderHasItsOwnInstance) {
  testing_support::TempDir folder;
  const std::string path = folder.Path().string();
  platform::SingleInstance game(path);
  platform::SingleInstance starter(path, "runzlm");
  ASSERT_TRUE(game.IsFirst());
  ASSERT_TRUE(starter.IsFirst()) << "the running game does not stop the starter";
  {
    platform::SingleInstance secondStarter(path, "runzlm");
    EXPECT_FALSE(secondStarter.IsFirst());
  }
  EXPECT_TRUE(starter.TakeRaiseRequest());
  EXPECT_FALSE(game.TakeRaiseRequest()) << "only the starter was asked to come forward";
  platform::SingleInstance sameAsGame(path, "solvantis");
  EXPECT_FALSE(sameAsGame.IsFirst()) << "the game's own name is the one-argument form";
}

}  // namespace
