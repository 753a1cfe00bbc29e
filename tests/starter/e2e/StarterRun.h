#pragma once
// Runs copies of the built starter programs in a fresh folder under the test's
// X display, each with the folder's own debug log, and ends what it started.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/TempDir.h"

extern char** environ;

namespace starter_e2e {

namespace fs = std::filesystem;

inline constexpr auto kPatience = std::chrono::seconds(120);

inline bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The exit status, or -1 when the process does not end in time or not normally.
inline int WaitForExit(pid_t pid) {
  int status = 0;
  if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool IsRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The built program of that name (runzlm, zlmfixer) in the build's game folder.
inline fs::path BuiltProgram(const char* name) {
  return fs::path(platform::ExecutableDirectory()).parent_path() / "game" / name;
}

class StarterFolder {
 public:
  StarterFolder() {
    program_ = folder_.Path() / "runzlm";
    fs::copy_file(BuiltProgram("runzlm"), program_);
    fs::create_directories(folder_.Path() / "data/ui/updater");
    fs::copy_file(fs::path(SOLVANTIS_SOURCE_DIR) / "data/ui/updater/main.bin",
                  folder_.Path() / "data/ui/updater/main.bin");
  }
  ~StarterFolder() {
    for (const pid_t pid : started_) {
      if (IsRunning(pid)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  StarterFolder(const StarterFolder&) = delete;
  StarterFolder& operator=(const StarterFolder&) = delete;

  const fs::path& Path() const { return folder_.Path(); }
  const fs::path& Program() const { return program_; }
  std::string Log() const { return ReadAll(folder_.Path() / "debug.log"); }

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

 private:
  testing_support::TempDir folder_;
  fs::path program_;
  std::vector<pid_t> started_;
};

}  // namespace starter_e2e
