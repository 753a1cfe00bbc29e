// The built game program under the test's X display: it opens its window,
// runs frames, lets a second start raise it and exit at once, and quits in
// order when asked to close.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Generous: the program runs under the sanitizers on a software renderer.
constexpr auto kPatience = std::chrono::seconds(60);

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// Waits for the process to end; -1 when it does not end in time or not normally.
int WaitForExit(pid_t pid) {
  int status = 0;
  const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    program_ = fs::path(platform::ExecutableDirectory()).parent_path() / "game" / "solvantis";
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
  }
  void TearDown() override {
    // A check that failed half-way leaves no program running.
    for (const pid_t pid : started_) {
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }

  // Starts the program with its debug output in logName.
  pid_t Start(const std::string& logName) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("SOLVANTIS_DEBUG_LOG=", 0) == 0 || variable.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
          variable.rfind("ASAN_OPTIONS=", 0) == 0) {
        continue;
      }
      variables.push_back(variable);
    }
    variables.push_back("SOLVANTIS_DEBUG_LOG=" + (temp_.Path() / logName).string());
    variables.push_back("XDG_CONFIG_HOME=" + (temp_.Path() / "config").string());
    // The window system's libraries keep memory for the whole process, which
    // the leak checker cannot tell from ours at exit; the game's own code is
    // leak-checked by the unit tests.
    variables.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string path = program_.string();
    char* arguments[] = {path.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }

  std::string Log(const std::string& name) const { return ReadText(temp_.Path() / name); }
  bool LogHas(const std::string& name, const std::string& text) const {
    return Log(name).find(text) != std::string::npos;
  }

  testing_support::TempDir temp_;
  fs::path program_;
  std::vector<pid_t> started_;
};

TEST_F(ProgramTest, OpensItsWindowRunsFramesRaisesForASecondStartAndQuitsInOrder) {
  const pid_t first = Start("first.log");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([&] { return LogHas("first.log", "Solvantis: first frame\n"); })) << Log("first.log");
  EXPECT_TRUE(LogHas("first.log", "Solvantis: window 800 x 600\n"));

  // A second start while the first runs asks it for its window and ends at once.
  const pid_t second = Start("second.log");
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second), 0);
  EXPECT_TRUE(LogHas("second.log", "Solvantis: already running; asked the running game to show its window\n"))
      << Log("second.log");
  EXPECT_FALSE(LogHas("second.log", "Solvantis: window"));
  EXPECT_TRUE(WaitFor([&] { return LogHas("first.log", "Solvantis: a second start asked for the window\n"); }))
      << Log("first.log");

  // The quit request a window close gives.
  kill(first, SIGTERM);
  EXPECT_EQ(WaitForExit(first), 0) << Log("first.log");
  const std::string log = Log("first.log");
  EXPECT_NE(log.find("Program should quit normally now...\n"), std::string::npos) << log;
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(log, frames, std::regex("Solvantis: ([0-9]+) frames\n"))) << log;
  EXPECT_GT(std::stoul(frames[1].str()), 0u);

  // The install folder is the program's own folder.
  const std::string registry = ReadText(temp_.Path() / "config" / "solvantis" / "registry.ini");
  EXPECT_NE(registry.find("InstallDirectory=" + program_.parent_path().string()), std::string::npos) << registry;
}

}  // namespace
