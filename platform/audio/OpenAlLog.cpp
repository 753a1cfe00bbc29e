#include "platform/audio/OpenAlLog.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/DebugSink.h"

namespace platform {
namespace {

void ForwardLines(int fd) {
  std::string line;
  char buffer[512];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof(buffer));
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      line += buffer[i];
      if (buffer[i] != '\n') continue;
      DebugSinkWrite("OpenAL: " + line);
      line.clear();
    }
  }
  close(fd);
}

// OpenAL writes its log through a stdio stream it never flushes; a pipe would
// hold the lines until the process ends. A pseudo-terminal makes the stream
// line-buffered, so every line reaches the sink as it is written.
int OpenLogTerminal(std::string& path) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  const char* name = (grantpt(master) == 0 && unlockpt(master) == 0) ? ptsname(master) : nullptr;
  if (name == nullptr) {
    close(master);
    return -1;
  }
  path = name;
  // Raw: no echo and no line-ending translation of what OpenAL writes.
  const int follower = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode {};
  if (follower >= 0 && tcgetattr(follower, &mode) == 0) {
    cfmakeraw(&mode);
    tcsetattr(follower, TCSANOW, &mode);
  }
  // The follower stays open for the whole run, so the reader never sees an
  // early end when OpenAL closes its stream.
  return master;
}

void Route() {
  const char* chosen = std::getenv("ALSOFT_LOGFILE");
  if (chosen != nullptr && *chosen != '\0') return;
  std::string path;
  const int master = OpenLogTerminal(path);
  if (master < 0) return;
  setenv("ALSOFT_LOGFILE", path.c_str(), 1);
  std::thread(ForwardLines, master).detach();
}

}  // namespace

void RouteOpenAlLogToDebugSink() {
  static std::once_flag once;
  std::call_once(once, Route);
}

}  // namespace platform
