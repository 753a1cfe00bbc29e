#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#include "platform/DebugSink.h"

namespace platform {
namespace {

size_t FolderKey(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
  return std::hash<std::string>{}(error ? folder : canonical.string());
}

// An abstract socket name (no file) unique to the user and the lock file: the
// lock's path names the program, the runtime folder and the game folder.
std::string SocketName(const std::string& program, const std::string& lockPath) {
  const size_t hash = std::hash<std::string>{}(lockPath);
  char name[96];
  std::snprintf(name, sizeof(name), "%.40s-%u-%zx", program.c_str(), static_cast<unsigned>(getuid()), hash);
  return name;
}

// The user's own runtime folder: the lock must not need a writable game folder
// (a read-only install still runs once). Without XDG_RUNTIME_DIR, a private
// folder of the user's under /tmp.
std::filesystem::path RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0' && std::filesystem::is_directory(runtime)) return runtime;
  const std::filesystem::path fallback = "/tmp/solvantis-" + std::to_string(getuid());
  mkdir(fallback.c_str(), 0700);
  struct stat info {};
  if (lstat(fallback.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return {};
  return fallback;
}

socklen_t FillAddress(const std::string& name, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // sun_path[0] stays NUL: the abstract namespace.
  const size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// A child forked while the game runs (the toolkit forks one to show a message
// box) would share the lock's open file, and with it the lock, for as long as
// it lives: a box left by a killed game would keep every later start out. The
// children close the descriptors the instances hold; the lock stays the
// parent's alone and ends with it.
// Each slot holds a descriptor + 1; 0 is a free slot.
std::array<std::atomic<int>, 8> g_held{};

void CloseHeldInChild() {
  for (std::atomic<int>& slot : g_held) {
    const int held = slot.load();
    if (held > 0) close(held - 1);
  }
}

void Hold(int fd) {
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, CloseHeldInChild); });
  for (std::atomic<int>& slot : g_held) {
    int expected = 0;
    if (slot.compare_exchange_strong(expected, fd + 1)) return;
  }
  DebugSinkWrite("SingleInstance: too many descriptors held\n");
}

void Release(int fd) {
  for (std::atomic<int>& slot : g_held) {
    int expected = fd + 1;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

}  // namespace

SingleInstance::SingleInstance(const std::string& folder) : SingleInstance(folder, "solvantis") {}

SingleInstance::SingleInstance(const std::string& folder, const std::string& program) {
  const std::filesystem::path runtime = RuntimeFolder();
  if (runtime.empty()) {
    DebugSinkWrite("SingleInstance: no private runtime folder for the lock\n");
    return;
  }
  char key[32];
  std::snprintf(key, sizeof(key), "-%zx.lock", FolderKey(folder));
  const std::string path = (runtime / (program + key)).string();
  const std::string name = SocketName(program, path);
  lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) {
    DebugSinkWrite("SingleInstance: cannot open '" + path + "': " + std::strerror(errno) + "\n");
    return;
  }
  if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lockFd_);
    lockFd_ = -1;
    if (error == EWOULDBLOCK) {
      first_ = false;
      AskToRaise(name);
    } else {
      DebugSinkWrite("SingleInstance: cannot lock '" + path + "': " + std::strerror(error) + "\n");
    }
    return;
  }
  Hold(lockFd_);
  Listen(name);
}

SingleInstance::~SingleInstance() {
  for (const int fd : {listenFd_, lockFd_}) {
    if (fd < 0) continue;
    Release(fd);
    close(fd);
  }
}

void SingleInstance::Listen(const std::string& name) {
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return;
  sockaddr_un address;
  const socklen_t length = FillAddress(name, address);
  if (bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(listenFd_, 4) != 0) {
    DebugSinkWrite(std::string("SingleInstance: cannot listen: ") + std::strerror(errno) + "\n");
    close(listenFd_);
    listenFd_ = -1;
    return;
  }
  Hold(listenFd_);
}

void SingleInstance::AskToRaise(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_un address;
  const socklen_t length = FillAddress(name, address);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    const char request = 'R';
    [[maybe_unused]] const ssize_t sent = send(fd, &request, 1, MSG_NOSIGNAL);
  }
  close(fd);
}

bool SingleInstance::TakeRaiseRequest() {
  if (listenFd_ < 0) return false;
  bool asked = false;
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return asked;
    asked = true;
    close(fd);
  }
}

}  // namespace platform
