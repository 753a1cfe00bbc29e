#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

// A folder that cannot be written, named for this process: its lock lives in
// the user's shared runtime folder, where other test processes take theirs.
std::string UnwritableFolder() { return "/nonexistent/solvantis-folder-" + std::to_string(getpid()); }

TEST(SingleInstanceTest, SecondStartInTheSameFolderAsksTheFirstToRaise) {
  testing_support::TempDir folder;
  platform::SingleInstance first(folder.Path().string());
  ASSERT_TRUE(first.IsFirst());
  EXPECT_FALSE(first.TakeRaiseRequest());
  {
    platform::SingleInstance second(folder.Path().string());
    EXPECT_FALSE(second.IsFirst());
    EXPECT_FALSE(second.TakeRaiseRequest());
  }
  EXPECT_TRUE(first.TakeRaiseRequest());
  EXPECT_FALSE(first.TakeRaiseRequest());
}

// A game that forked a child (as the toolkit does to show a message box) and
// was killed with it still open: the child must not keep the lock, or no
// later start would get a window until the stray box is closed.
TEST(SingleInstanceTest, TheLockDiesWithTheGameNotWithItsForkedChild) {
  testing_support::TempDir folder;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    platform::SingleInstance instance(folder.Path().string());
    if (!instance.IsFirst()) _exit(1);
    const pid_t box = fork();
    if (box == 0) {
      alarm(30);  // the box outlives the game, but not the test
      pause();
      _exit(0);
    }
    [[maybe_unused]] const ssize_t sent = write(ready[1], &box, sizeof(box));
    pause();
    _exit(0);
  }
  close(ready[1]);
  pid_t box = 0;
  ASSERT_EQ(read(ready[0], &box, sizeof(box)), static_cast<ssize_t>(sizeof(box)));
  close(ready[0]);
  ASSERT_GT(box, 0);
  {
    platform::SingleInstance whileRunning(folder.Path().string());
    EXPECT_FALSE(whileRunning.IsFirst());
  }
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  ASSERT_EQ(kill(box, 0), 0) << "the box ended with the game";
  {
    platform::SingleInstance next(folder.Path().string());
    EXPECT_TRUE(next.IsFirst());
  }
  kill(box, SIGKILL);
}

TEST(SingleInstanceTest, OtherFoldersAndLaterStartsAreIndependent) {
  testing_support::TempDir one;
  testing_support::TempDir two;
  {
    platform::SingleInstance first(one.Path().string());
    platform::SingleInstance other(two.Path().string());
    EXPECT_TRUE(first.IsFirst());
    EXPECT_TRUE(other.IsFirst());
  }
  // The lock goes with the instance.
  platform::SingleInstance again(one.Path().string());
  EXPECT_TRUE(again.IsFirst());
}

TEST(SingleInstanceTest, UnwritableFolderDoesNotStopTheGame) {
  platform::SingleInstance instance(UnwritableFolder());
  EXPECT_TRUE(instance.IsFirst());
  EXPECT_FALSE(instance.TakeRaiseRequest());
}

// The lock lives outside the game folder, so a read-only install still runs once.
TEST(SingleInstanceTest, UnwritableFolderStillRunsOnce) {
  platform::SingleInstance first(UnwritableFolder());
  ASSERT_TRUE(first.IsFirst());
  platform::SingleInstance second(UnwritableFolder());
  EXPECT_FALSE(second.IsFirst());
  EXPECT_TRUE(first.TakeRaiseRequest());
}

TEST(SingleInstanceTest, TheGameFolderGetsNoLockFile) {
  testing_support::TempDir folder;
  platform::SingleInstance instance(folder.Path().string());
  ASSERT_TRUE(instance.IsFirst());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The instance is the user's runtime folder with the game folder: a second
// session of the same user (another runtime folder) runs its own game.
TEST(SingleInstanceTest, EachRuntimeFolderHasItsOwnInstance) {
  testing_support::TempDir game;
  testing_support::TempDir one;
  testing_support::TempDir two;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", one.Path().c_str(), 1);
  platform::SingleInstance first(game.Path().string());
  setenv("XDG_RUNTIME_DIR", two.Path().c_str(), 1);
  platform::SingleInstance other(game.Path().string());
  EXPECT_TRUE(first.IsFirst());
  EXPECT_TRUE(other.IsFirst());
  {
    platform::SingleInstance second(game.Path().string());
    EXPECT_FALSE(second.IsFirst());
  }
  EXPECT_TRUE(other.TakeRaiseRequest());
  EXPECT_FALSE(first.TakeRaiseRequest()) << "only the instance of the same runtime folder is asked";
  if (saved) {
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
