/*
 * Starts child programs with posix_spawn and follows them by process id with waitpid and signals.
 * An id from StartProcess needs collecting through WaitForProcess or StopProcess, because an ended
 * child stays a zombie until it is waited for. Both collect through one helper that tells ended,
 * still running and gone apart.
 */
#include "platform/Spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Clock.h"
#include "platform/DebugSink.h"

extern char** environ;

namespace platform {
namespace {

constexpr uint32_t kStopGraceMs = 5000;
constexpr uint32_t kStopPollMs = 10;

enum class ReapResult { kEnded, kRunning, kGone };

ReapResult Reap(int processId, int* status, int flags) {
  for (;;) {
    const pid_t done = waitpid(processId, status, flags);
    if (done == processId) return ReapResult::kEnded;
    if (done == 0) return ReapResult::kRunning;
    // A signal can interrupt waitpid, so EINTR means wait again; other errors, such as no such
    // child, end the wait.
    if (errno != EINTR) return ReapResult::kGone;
  }
}

}  // namespace

int StartProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = -1;
  const int error = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    DebugSinkWrite("StartProcess: cannot start " + program + ": " + std::strerror(error) + "\n");
    return -1;
  }
  return static_cast<int>(child);
}

int WaitForProcess(int processId) {
  int status = 0;
  if (processId <= 0 || Reap(processId, &status, 0) != ReapResult::kEnded) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void StopProcess(int processId) {
  // kill with 0 would signal the caller's own process group, and with -1 every process it may
  // signal.
  if (processId <= 0) return;
  int status = 0;
  kill(processId, SIGTERM);
  // 5000 ms in steps of 10 ms gives the child 500 polls to end by itself.
  for (uint32_t waited = 0; waited < kStopGraceMs; waited += kStopPollMs) {
    if (Reap(processId, &status, WNOHANG) != ReapResult::kRunning) return;
    SleepMilliseconds(kStopPollMs);
  }
  kill(processId, SIGKILL);
  Reap(processId, &status, 0);
}

}  // namespace platform
