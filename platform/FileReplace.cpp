#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace platform {
namespace {

ReplaceStepWatch& Watch() {
  static ReplaceStepWatch watch;
  return watch;
}

// 0 when the step may run, else the errno it fails with.
int Injected(ReplaceStep step) { return Watch() ? Watch()(step) : 0; }

// Runs the step's call unless the watch fails it; answers its errno or 0.
template <typename Call>
int RunStep(ReplaceStep step, Call call) {
  if (const int injected = Injected(step)) return injected;
  return call() ? 0 : errno;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t wrote = write(fd, data.data(), data.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    if (wrote == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

int OpenBeside(const std::string& path, const std::string& suffix, std::string& temporary) {
  if (suffix.empty()) {
    temporary = path + ".XXXXXX";
    return mkostemp(temporary.data(), O_CLOEXEC);
  }
  temporary = path + suffix;
  return open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The rename lives in the folder's own data: without this a power cut can
// bring the old name back, or an empty file under the new one.
int SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = std::filesystem::current_path();
  return RunStep(ReplaceStep::kSyncFolder, [&] {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
  });
}

}  // namespace

WriteFault WriteFaultOf(int error) {
  switch (error) {
    case 0: return WriteFault::kNone;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteFault::kNoSpace;
    case EACCES:
    case EPERM:
    case EROFS: return WriteFault::kNotWritable;
    default: return WriteFault::kOther;
  }
}

FileReplaceResult ReplaceFile(const std::string& path, std::string_view bytes, const std::string& temporarySuffix) {
  FileReplaceResult result;
  std::string temporary;
  int fd = -1;
  result.error = RunStep(ReplaceStep::kCreate, [&] { return (fd = OpenBeside(path, temporarySuffix, temporary)) >= 0; });
  if (result.error != 0) return result;
  struct stat existing {};
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  result.error = RunStep(ReplaceStep::kWrite, [&] { return fchmod(fd, mode) == 0 && WriteAll(fd, bytes); });
  if (result.error == 0) result.error = RunStep(ReplaceStep::kSyncFile, [&] { return fsync(fd) == 0; });
  if (close(fd) != 0 && result.error == 0) result.error = errno;
  result.writing = result.error != 0;
  if (result.error == 0) {
    result.error = RunStep(ReplaceStep::kRename, [&] { return rename(temporary.c_str(), path.c_str()) == 0; });
  }
  if (result.error != 0) {
    unlink(temporary.c_str());
    return result;
  }
  // The file is in place; a folder that cannot be flushed (some file systems
  // refuse it) does not make the write a failure.
  SyncFolderOf(path);
  return result;
}

ReplaceStepWatch SetReplaceStepWatch(ReplaceStepWatch watch) {
  ReplaceStepWatch previous = std::move(Watch());
  Watch() = std::move(watch);
  return previous;
}

}  // namespace platform
