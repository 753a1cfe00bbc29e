// The built starter under the test's X display: one instance per folder, the
// hand-over to the fixer, and an orderly end when asked to close.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <thread>

#include "starter/e2e/StarterRun.h"

namespace {

using namespace starter_e2e;

// Each test gets a fresh StarterFolder holding its own copy of runzlm, starts it there and judges
// it by exit status, lock file, log and the mark a fake fixer leaves. InstallFixer must come
// before Start, since the starter's choice to hand over is what is tested.
class StarterProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(BuiltProgram("runzlm"))) << "runzlm is not built";
    // Built only after the check above, because the StarterFolder constructor copies runzlm and
    // throws when it is missing.
    folder_ = std::make_unique<StarterFolder>();
    ASSERT_TRUE(folder_->HasDisplay()) << "no Xvfb server could be started";
  }

  pid_t Start(const std::vector<std::string>& words = {}) { return folder_->Start(words); }

  // A stand-in fixer that leaves a mark when it runs.
  void InstallFixer() {
    const fs::path fixer = folder_->Path() / "zlmfixer";
    std::ofstream(fixer) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/fixer-ran\"\n";
    fs::permissions(fixer, fs::perms::owner_all);
  }
  bool FixerRan() const { return fs::exists(folder_->Path() / "fixer-ran"); }

  std::unique_ptr<StarterFolder> folder_;
};

TEST_F(StarterProgramTest, SecondStartExitsAtOnceAndTheFirstClosesInOrder) {
  const pid_t first = Start();
  ASSERT_GT(first, 0);
  // The second start must find the lock already held, or the two would race for it.
  ASSERT_TRUE(WaitFor([&] { return folder_->HoldsALock(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(IsRunning(first));
  EXPECT_EQ(WaitForExit(Start()), 0);
  EXPECT_TRUE(IsRunning(first));
  kill(first, SIGTERM);
  EXPECT_EQ(WaitForExit(first), 0);
  const std::string text = folder_->Log();
  EXPECT_EQ(text.find("cannot show its picture"), std::string::npos) << text;
  EXPECT_EQ(text.find("refused"), std::string::npos) << "the sample art set loads: " << text;
}

TEST_F(StarterProgramTest, PresentFixerTakesOverBeforeAnyWindow) {
  InstallFixer();
  // A parent sees only the low eight bits of an exit code, so -1 arrives as 255.
  EXPECT_EQ(WaitForExit(Start()), 255) << "exit code -1";
  // The mark may appear after the starter has ended, hence the polling.
  EXPECT_TRUE(WaitFor([&] { return FixerRan(); }));
}

TEST_F(StarterProgramTest, StartFromTheFixerDoesNotHandOverAgain) {
  InstallFixer();
  const pid_t starter = Start({"_execl", "two"});
  ASSERT_GT(starter, 0);
  // Absence cannot be polled for, so a fixed wait gives a wrong hand-over time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(IsRunning(starter));
  EXPECT_FALSE(FixerRan());
  kill(starter, SIGTERM);
  EXPECT_EQ(WaitForExit(starter), 0);
}

}  // namespace
