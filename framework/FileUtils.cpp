/*
 * Sends formatted diagnostics to the platform's debug sink and reads files into heap buffers
 * closed by a NUL. LoadFile resolves the path, opens and checks the file, seeks, then reads the
 * byte count it worked out from the file's size; a failure at any step gives a null result. A
 * scoped owner holds the descriptor, so the early returns close it too.
 */
#include "framework/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/DebugSink.h"
#include "platform/Path.h"

void DebugPrintf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (written < 0) return;
  // vsnprintf returns the length the full text would have had: a 3000-character result is cut here
  // to the 1023 that are in the buffer.
  const size_t length = static_cast<size_t>(written) < sizeof(buffer) ? static_cast<size_t>(written) : sizeof(buffer) - 1;
  platform::DebugSinkWrite(std::string_view(buffer, length));
}

void GetWorkingDirectory(std::string& out) {
  std::error_code error;
  out = std::filesystem::current_path(error).string();
}

namespace {

class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

void ReportOpenFailure(const char* path) {
  std::string directory;
  GetWorkingDirectory(directory);
  platform::DebugSinkWrite("Error Loading File: '");
  platform::DebugSinkWrite(path);
  platform::DebugSinkWrite("' - Check Path and File Exists!\n");
  platform::DebugSinkWrite("Current Working Directory: ");
  platform::DebugSinkWrite(directory + "\n");
}

bool ReadExactly(int fd, char* out, size_t count) {
  while (count > 0) {
    const ssize_t got = read(fd, out, count);
    // A read broken off by a signal is repeated; end of file before count bytes is a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

FileBuffer LoadFile(const char* path, uint32_t* sizeOut, uint32_t offset, uint32_t maxSize) {
  if (path == nullptr) return nullptr;
  const std::string resolved = platform::ResolvePath(path);
  ScopedFd file(open(resolved.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ReportOpenFailure(path);
    return nullptr;
  }
  const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
  if (offset != 0 && lseek(file.Get(), offset, SEEK_SET) < 0) {
    DebugPrintf("Bad Seek Position! %s, %d\n", path, static_cast<int>(offset));
    return nullptr;
  }
  if (offset > fileSize) return nullptr;
  const uint64_t available = fileSize - offset;
  // A 100-byte file read from offset 40 with a maxSize of 200 gives 60 bytes.
  const uint64_t count = maxSize < available ? maxSize : available;

  // The extra byte holds the NUL and keeps the request above zero for an empty file.
  FileBuffer buffer(static_cast<char*>(std::malloc(count + 1)));
  if (!buffer || !ReadExactly(file.Get(), buffer.get(), count)) return nullptr;
  buffer[count] = '\0';
  if (sizeOut != nullptr) *sizeOut = static_cast<uint32_t>(count);
  return buffer;
}
