#pragma once
// Running the built programs in tests: each on an X server of its own, so
// parallel runs never share a screen or take each other's keyboard focus.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Generous: the programs may run under the sanitizers on a software renderer.
inline constexpr std::chrono::seconds kProgramPatience{60};

// Polls the condition every 50 ms until it holds or the patience runs out.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = kProgramPatience);

// The exit status; -1 when the process ends abnormally or not in time (it is then killed).
int WaitForExit(pid_t pid, std::chrono::milliseconds patience = kProgramPatience);

bool IsRunning(pid_t pid);

// The game folder whose programs the end-to-end tests run: the one named by
// SOLVANTIS_E2E_GAME_DIR (the release build's, which scripts/run.sh starts),
// otherwise the game folder of the test's own build.
std::filesystem::path GameFolder();

// A game folder of the caller's own at `to`, made from the one `from` as the
// build generated it: the programs hard-linked, each generated data file
// linked (a level's files copied, as the game and its editors write there in
// place), and empty folders for the saves and profiles. Nothing a player left
// in `from` (settings, saves, profiles, captures) is seen, and what the run
// writes (an autosave, the settings, a screenshot) stays in `to`.
// Answers `to`.
std::filesystem::path MakePrivateGameFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// A private Xvfb server, with the server's own font path unless one is
// given. Name() is empty when none could be started.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(int width = 1024, int height = 768, const std::string& fontPath = {});
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

// Starts a program with this process's environment, where each "NAME=value"
// of overrides replaces (or adds) its variable; its standard output and error
// go to `output` when one is named. -1 when it cannot start.
pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& overrides, const std::filesystem::path& output = {});

// Kills and reaps every given process that still runs.
void KillRunning(const std::vector<pid_t>& processes);

std::string ReadText(const std::filesystem::path& path);

}  // namespace testing_support
