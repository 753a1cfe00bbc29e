// The built starter under the test's X display: one instance per folder, the
// hand-over to the fixer, and an orderly end when asked to close.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::IsRunning;
using testing_support::WaitFor;
using testing_support::WaitForExit;

class StarterProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.Name().empty()) << "no Xvfb server could be started";
    const fs::path built = testing_support::GameFolder() / "runzlm";
    ASSERT_TRUE(fs::exists(built)) << built << " is not built";
    // The starter works in its own folder, so it runs from a copy in a fresh one.
    program_ = folder_.Path() / "runzlm";
    fs::copy_file(built, program_);
    fs::create_directories(folder_.Path() / "data/ui/updater");
    fs::copy_file(testing_support::GameFolder() / "data/ui/updater/main.bin",
                  folder_.Path() / "data/ui/updater/main.bin");
  }
  void TearDown() override { testing_support::KillRunning(started_); }

  pid_t Start(const std::vector<std::string>& words = {}) {
    fs::create_directories(folder_.Path() / "runtime");
    const pid_t pid = testing_support::Spawn(
        program_, words,
        {"DISPLAY=" + display_.Name(), "SOLVANTIS_DEBUG_LOG=" + (folder_.Path() / "debug.log").string(),
         "XDG_RUNTIME_DIR=" + (folder_.Path() / "runtime").string()});
    if (pid > 0) started_.push_back(pid);
    return pid;
  }
  // The running starter holds its lock in the private runtime folder.
  bool HoldsItsLock() const {
    for (const auto& entry : fs::directory_iterator(folder_.Path() / "runtime")) {
      if (entry.path().extension() == ".lock") return true;
    }
    return false;
  }

  // A stand-in fixer that leaves a mark when it runs.
  void InstallFixer() {
    const fs::path fixer = folder_.Path() / "zlmfixer";
    std::ofstream(fixer) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/fixer-ran\"\n";
    fs::permissions(fixer, fs::perms::owner_all);
  }
  bool FixerRan() const { return fs::exists(folder_.Path() / "fixer-ran"); }

  testing_support::TempDir folder_;
  testing_support::VirtualDisplay display_;
  fs::path program_;
  std::vector<pid_t> started_;
};

TEST_F(StarterProgramTest, SecondStartExitsAtOnceAndTheFirstClosesInOrder) {
  const pid_t first = Start();
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([&] { return HoldsItsLock(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(IsRunning(first));
  EXPECT_EQ(WaitForExit(Start()), 0);
  EXPECT_TRUE(IsRunning(first));
  kill(first, SIGTERM);
  EXPECT_EQ(WaitForExit(first), 0);
  std::ifstream log(folder_.Path() / "debug.log");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text.find("cannot show its picture"), std::string::npos) << text;
  EXPECT_EQ(text.find("refused"), std::string::npos) << "the sample art set loads: " << text;
}

TEST_F(StarterProgramTest, PresentFixerTakesOverBeforeAnyWindow) {
  InstallFixer();
  EXPECT_EQ(WaitForExit(Start()), 255) << "exit code -1";
  EXPECT_TRUE(WaitFor([&] { return FixerRan(); }));
}

TEST_F(StarterProgramTest, StartFromTheFixerDoesNotHandOverAgain) {
  InstallFixer();
  const pid_t starter = Start({"_execl", "two"});
  ASSERT_GT(starter, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(IsRunning(starter));
  EXPECT_FALSE(FixerRan());
  kill(starter, SIGTERM);
  EXPECT_EQ(WaitForExit(starter), 0);
}

}  // namespace
