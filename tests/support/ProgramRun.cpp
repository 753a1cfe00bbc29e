/*
 * Starts the programs of a test run, waits for them and ends them, and prepares the folder they
 * run in. A virtual display launches its own X server and learns its number through a pipe, while
 * other programs get a merged environment and can log to a file. Every started process is a direct
 * child, so waiting for it also reaps it, and its exit status can be collected only once.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "support/BuiltContent.h"

extern char** environ;

namespace testing_support {
namespace {

std::string VariableName(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// Reads the display number Xvfb writes once it accepts connections.
std::string ReadDisplayNumber(int fd) {
  // The digits count only once the newline arrives; end of file or the 20 second deadline gives an
  // empty string. The 200 ms poll lets the deadline be checked while the server is silent.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, 200) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return {};
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last check after the deadline, so even a patience of zero tests the condition once.
  return condition();
}

// The child's exit code, or -1 both when a signal ended it and when it outlived `patience` and was
// killed here. `pid` must be a child not yet reaped.
int WaitForExit(pid_t pid, std::chrono::milliseconds patience) {
  int status = 0;
  if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An ended child is reaped here and its status dropped, so a caller that needs the exit code must
// use WaitForExit instead.
bool IsRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

std::filesystem::path GameFolder() {
  const char* chosen = std::getenv("SOLVANTIS_E2E_GAME_DIR");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  // An executable directory of build/tests gives build/game.
  return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
}

VirtualDisplay::VirtualDisplay(int width, int height, const std::string& fontPath) {
  int ready[2];
  if (pipe(ready) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(ready[1]);
  std::vector<std::string> words{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  if (!fontPath.empty()) words.insert(words.end(), {"-fp", fontPath});
  std::vector<char*> arguments;
  // These pointers lead into `words`, which must not change until the spawn is done.
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  const int started = posix_spawnp(&server_, "Xvfb", &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a server that dies early shows up as end of file instead
  // of a wait for the full deadline.
  close(ready[1]);
  if (started != 0) server_ = -1;
  const std::string number = server_ > 0 ? ReadDisplayNumber(ready[0]) : std::string();
  close(ready[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // Without this check a server_ of -1 would make kill signal every process the user may signal.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  if (WaitForExit(server_, std::chrono::seconds(10)) == -1) waitpid(server_, nullptr, WNOHANG);
}

pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& overrides, const std::filesystem::path& output) {
  std::vector<std::string> variables = overrides;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    bool replaced = false;
    // An override replaces the inherited variable of the same name: DISPLAY=:7 drops DISPLAY=:0.
    for (const std::string& chosen : overrides) replaced = replaced || VariableName(chosen) == VariableName(variable);
    if (!replaced) variables.push_back(variable);
  }
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string path = program.string();
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the open, so that errors land in the same file as the output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = -1;
  const int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

void KillRunning(const std::vector<pid_t>& processes) {
  for (const pid_t pid : processes) {
    if (!IsRunning(pid)) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A missing file reads as empty text.
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path MakePrivateGameFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(to / "data/savedgames", error);
  fs::create_directories(to / "data/profiles", error);
  for (const char* file : {"solvantis", "runzlm", "zlmfixer"}) {
    // A hard link has a path of its own in the new folder, where a symbolic link would resolve
    // back to `from`. It needs both folders on one filesystem.
    if (fs::exists(from / file) && !fs::exists(to / file)) fs::create_hard_link(from / file, to / file, error);
  }
  for (const std::string& name : BuiltDataFiles(from)) {
    const fs::path source = from / "data" / name, target = to / "data" / name;
    // Looks at the link itself, so even a dangling one counts as present and is left alone.
    if (fs::exists(fs::symlink_status(target, error))) continue;
    fs::create_directories(target.parent_path(), error);
    if (name.starts_with("levels/")) {
      // Levels are copied, so a change to one stays in this folder; a write through the links
      // below would reach the source.
      fs::copy_file(source, target, error);
    } else {
      // The link stores `source` as given, so `from` should be absolute.
      fs::create_symlink(source, target, error);
    }
  }
  return to;
}

}  // namespace testing_support
