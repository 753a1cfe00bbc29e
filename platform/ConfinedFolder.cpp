/*
 * Walks folder names down from an open root, opening each relative to the descriptor before it, so
 * no step resolves the whole path again. A handle owns its descriptor, and moving a child into the
 * current handle closes the parent. OpenFileIn then opens a last name in the folder reached.
 */
#include "platform/ConfinedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int OpenChild(int parent, const std::string& name, bool create, bool& madeIt) {
  int fd = openat(parent, name.c_str(), kFolderFlags);
  madeIt = false;
  if (fd < 0 && errno == ENOENT && create) {
    madeIt = mkdirat(parent, name.c_str(), 0755) == 0;
    // EEXIST means someone else made the name between the two calls. It is opened with the same
    // flags, so a link or a plain file there still fails.
    if (madeIt || errno == EEXIST) fd = openat(parent, name.c_str(), kFolderFlags);
  }
  return fd;
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle FolderHandle::Open(const std::string& path) {
  return FolderHandle(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool FolderHandle::Sync() const { return fd_ >= 0 && fsync(fd_) == 0; }

FolderHandle OpenFolderBeneath(const FolderHandle& root, const std::vector<std::string>& folders, bool create,
                               std::vector<std::string>* made) {
  if (!root) return FolderHandle();
  // A duplicate, because the walk closes each descriptor it leaves and the root's must stay open.
  FolderHandle current(dup(root.Descriptor()));
  std::string below;
  for (const std::string& name : folders) {
    if (!current || !IsPlainName(name)) return FolderHandle();
    bool madeIt = false;
    current = FolderHandle(OpenChild(current.Descriptor(), name, create, madeIt));
    // For the folders "a" and "b" this is "a", then "a/b".
    below += below.empty() ? name : "/" + name;
    if (madeIt && made != nullptr) made->push_back(below);
  }
  return current;
}

int OpenFileIn(const FolderHandle& folder, const std::string& name) {
  if (!folder || !IsPlainName(name)) return -1;
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; the type check below then turns
  // it away.
  const int fd = openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace platform
