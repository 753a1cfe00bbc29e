#pragma once
// Runs copies of the starter programs of the game folder in a fresh folder, on
// an X server of the folder's own, each with the folder's own debug log and
// runtime folder, and ends what it started.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/Signature.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace starter_e2e {

namespace fs = std::filesystem;
using testing_support::IsRunning;

// An update over FTP takes longer than a start.
inline constexpr auto kPatience = std::chrono::seconds(120);

// The X server's fonts: its built-in ones only (no core fonts, which the
// toolkit's own boxes need) unless SOLVANTIS_E2E_FONT_PATH names a font path
// (CI runs these tests once more with the core fonts there).
inline std::string DisplayFontPath() {
  const char* chosen = std::getenv("SOLVANTIS_E2E_FONT_PATH");
  return chosen != nullptr && *chosen != '\0' ? chosen : "built-ins";
}

// The running program's peak resident memory since it started (its own,
// not what it shared with the test before exec), or -1.
inline long PeakResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

inline bool WaitFor(const std::function<bool()>& condition) { return testing_support::WaitFor(condition, kPatience); }
inline int WaitForExit(pid_t pid) { return testing_support::WaitForExit(pid, kPatience); }

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program of that name (runzlm, zlmfixer) in the game folder under test.
inline fs::path BuiltProgram(const char* name) { return testing_support::GameFolder() / name; }

// Whether the process has stopped itself (SIGSTOP) and waits there.
inline bool IsStopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name = line.rfind(')');
  return name != std::string::npos && line.compare(name, 3, ") T") == 0;
}

// A file's bytes as a snapshot shows them: a short one as it is, a longer
// one by its SHA-256 (a failed comparison then prints in moments).
inline std::string SnapshotOf(const std::string& bytes) {
  if (bytes.size() <= 256) return bytes;
  const platform::Sha256Digest digest = platform::Sha256(bytes.data(), bytes.size());
  std::string text = std::to_string(bytes.size()) + " bytes, SHA-256 ";
  char pair[3];
  for (const uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// Every file and link below the folder with its bytes (a link by where it
// points), leaving out what the run itself writes there: its log, its
// runtime folder and the window tree the test reads.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).string();
    if (name == "debug.log" || name == "window-tree.txt" || name.rfind("runtime", 0) == 0) continue;
    if (it->is_symlink()) {
      files[name] = "-> " + fs::read_symlink(it->path()).string();
      it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      files[name] = SnapshotOf(ReadAll(it->path()));
    } else {
      files[name] = "folder";
    }
  }
  return files;
}

class StarterFolder {
 public:
  StarterFolder() : display_(1024, 768, DisplayFontPath()) {
    program_ = folder_.Path() / "runzlm";
    fs::copy_file(BuiltProgram("runzlm"), program_);
    fs::create_directories(folder_.Path() / "data/ui/updater");
    fs::create_directories(folder_.Path() / "runtime");
    fs::copy_file(testing_support::GameFolder() / "data/ui/updater/main.bin",
                  folder_.Path() / "data/ui/updater/main.bin");
    fs::create_directories(folder_.Path() / "data/fonts");
    fs::copy_file(testing_support::GameFolder() / "data/fonts/DejaVuSans.ttf",
                  folder_.Path() / "data/fonts/DejaVuSans.ttf");
  }
  ~StarterFolder() { testing_support::KillRunning(started_); }
  StarterFolder(const StarterFolder&) = delete;
  StarterFolder& operator=(const StarterFolder&) = delete;

  bool HasDisplay() const { return !display_.Name().empty(); }
  // Whether the last close found the status box on screen and answered it.
  bool StatusBoxShown() const { return statusBoxShown_; }
  const fs::path& Path() const { return folder_.Path(); }
  const fs::path& Program() const { return program_; }
  std::string Log() const { return ReadAll(folder_.Path() / "debug.log"); }
  // The running starter holds its lock in the folder's private runtime folder.
  bool HoldsALock() const {
    for (const auto& entry : fs::directory_iterator(folder_.Path() / "runtime")) {
      if (entry.path().extension() == ".lock") return true;
    }
    return false;
  }

  // The line of the window tree for the top-level window of that title
  // ("0x... "title": (...)  WxH+x+y  +X+Y"), found by a walk of the tree
  // (xdotool's name search does not read a name stored as UTF-8, as the
  // status box's is); empty when the display shows none.
  std::string WindowTreeLine(const std::string& title) const {
    const fs::path tree = folder_.Path() / "window-tree.txt";
    // The output is added to what the file holds: each walk starts afresh.
    fs::remove(tree);
    testing_support::WaitForExit(testing_support::Spawn("/usr/bin/xwininfo", {"-root", "-tree"},
                                                        {"DISPLAY=" + display_.Name()}, tree));
    std::ifstream in(tree);
    for (std::string line; std::getline(in, line);) {
      const size_t id = line.find("0x");
      if (id != std::string::npos && line.find(" \"" + title + "\": ", id) != std::string::npos) {
        return line.substr(id);
      }
    }
    return {};
  }
  std::string StatusBoxWindow() const {
    const std::string line = WindowTreeLine("Update Status");
    return line.substr(0, line.find(' '));
  }
  // Where the window of that title lies on the screen; false when it is not shown.
  bool WindowOrigin(const std::string& title, int& x, int& y) const {
    const std::string line = WindowTreeLine(title);
    const size_t plus = line.rfind(" +");
    return plus != std::string::npos && std::sscanf(line.c_str() + plus, " +%d+%d", &x, &y) == 2;
  }
  const std::string& DisplayName() const { return display_.Name(); }

  // Closes a starter whose update has ended, as a person does: its window is
  // closed (the program takes SIGTERM as its window's close) and its status
  // box, where the display can show one, answered with Return. The exit
  // status, -1 when it does not end. Only a program that ends writes what it
  // leaves at exit (the line counts of a coverage build among them). The
  // program's peak resident memory goes to peakKilobytes when asked.
  int CloseAfterUpdate(pid_t pid, long* peakKilobytes = nullptr) {
    if (peakKilobytes != nullptr) *peakKilobytes = PeakResidentKilobytes(pid);
    kill(pid, SIGTERM);
    int status = 0;
    const bool ended = WaitFor([&] {
      if (waitpid(pid, &status, WNOHANG) == pid) return true;
      const std::string box = StatusBoxWindow();
      if (!box.empty()) {
        statusBoxShown_ = true;
        testing_support::WaitForExit(testing_support::Spawn("/usr/bin/xdotool", {"key", "--window", box, "Return"},
                                                            {"DISPLAY=" + display_.Name()}));
      }
      return false;
    });
    if (ended) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }

  // Clicks the left button at x, y of the window of that title (its client
  // area); false when the window is not shown.
  bool ClickInWindow(const std::string& title, int x, int y) const {
    int left = 0;
    int top = 0;
    if (!WindowOrigin(title, left, top)) return false;
    return testing_support::WaitForExit(testing_support::Spawn(
               "/usr/bin/xdotool",
               {"mousemove", std::to_string(left + x), std::to_string(top + y), "click", "1"},
               {"DISPLAY=" + display_.Name()})) == 0;
  }

  // `environment` adds "NAME=value" words to the program's environment.
  pid_t Start(const std::vector<std::string>& words = {}, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> overrides{"DISPLAY=" + display_.Name(),
                                       "SOLVANTIS_DEBUG_LOG=" + (folder_.Path() / "debug.log").string(),
                                       "XDG_RUNTIME_DIR=" + (folder_.Path() / "runtime").string()};
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    const pid_t pid = testing_support::Spawn(program_, words, overrides);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }

 private:
  testing_support::TempDir folder_;
  testing_support::VirtualDisplay display_;
  fs::path program_;
  std::vector<pid_t> started_;
  bool statusBoxShown_ = false;
};

}  // namespace starter_e2e
