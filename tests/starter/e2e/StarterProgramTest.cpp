// The built starter under the test's X display: one instance per folder, the
// hand-over to the fixer, and an orderly end when asked to close.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(60);

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The exit status, or -1 when the process does not end in time or not normally.
int WaitForExit(pid_t pid) {
  int status = 0;
  if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

class StarterProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const fs::path built = fs::path(platform::ExecutableDirectory()).parent_path() / "game" / "runzlm";
    ASSERT_TRUE(fs::exists(built)) << built << " is not built";
    // The starter works in its own folder, so it runs from a copy in a fresh one.
    program_ = folder_.Path() / "runzlm";
    fs::copy_file(built, program_);
    fs::create_directories(folder_.Path() / "data/ui/updater");
    fs::copy_file(fs::path(SOLVANTIS_SOURCE_DIR) / "data/ui/updater/main.bin",
                  folder_.Path() / "data/ui/updater/main.bin");
  }
  void TearDown() override {
    for (const pid_t pid : started_) {
      if (IsRunning(pid)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }

  pid_t Start(std::vector<std::string> words = {}) {
    std::vector<std::string> variables{"ASAN_OPTIONS=detect_leaks=0",
                                       "SOLVANTIS_DEBUG_LOG=" + (folder_.Path() / "debug.log").string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("ASAN_OPTIONS=", 0) != 0 && variable.rfind("SOLVANTIS_DEBUG_LOG=", 0) != 0) {
        variables.push_back(variable);
      }
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string path = program_.string();
    std::vector<char*> arguments{path.data()};
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, arguments.data(), environment.data()), 0);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }

  // A stand-in fixer that leaves a mark when it runs.
  void InstallFixer() {
    const fs::path fixer = folder_.Path() / "zlmfixer";
    std::ofstream(fixer) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/fixer-ran\"\n";
    fs::permissions(fixer, fs::perms::owner_all);
  }
  bool FixerRan() const { return fs::exists(folder_.Path() / "fixer-ran"); }

  testing_support::TempDir folder_;
  fs::path program_;
  std::vector<pid_t> started_;
};

TEST_F(StarterProgramTest, SecondStartExitsAtOnceAndTheFirstClosesInOrder) {
  const pid_t first = Start();
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(folder_.Path() / "runzlm.lock"); }));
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
