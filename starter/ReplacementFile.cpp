/*
 * Builds new contents under a temporary name and swaps them in by rename. Both fd_ and path_ are
 * set while writing, path_ alone after Finish, and neither once the file is committed or
 * discarded.
 */
#include "starter/ReplacementFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

ReplacementFile::ReplacementFile(const std::string& folder) {
  path_ = folder + "/.update-XXXXXX";
  // mkstemp writes the name it chose over the X's in path_ itself.
  fd_ = mkstemp(path_.data());
  if (fd_ < 0) path_.clear();
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (fd_ >= 0 && size > 0) {
    const ssize_t wrote = write(fd_, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return fd_ >= 0;
}

bool ReplacementFile::Finish(mode_t mode) {
  if (fd_ < 0) return false;
  // Both calls need the open descriptor. Syncing before the rename keeps the target name from
  // pointing at data that has not reached the disk.
  const bool flushed = fchmod(fd_, mode) == 0 && fsync(fd_) == 0;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (flushed && closed) return true;
  Discard();
  return false;
}

bool ReplacementFile::Commit(const std::string& target, mode_t mode) {
  if (Finish(mode) && std::rename(path_.c_str(), target.c_str()) == 0) {
    path_.clear();
    return true;
  }
  Discard();
  return false;
}

std::string ReplacementFile::Release() {
  std::string path;
  // A file still open is not handed out: the result is empty and the object keeps it.
  if (fd_ < 0) path.swap(path_);
  return path;
}

void ReplacementFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", and "a/b" gives "a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t ExistingModeOr(const std::string& path, mode_t fallback) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : fallback;
}
