#pragma once
// A new file written beside the one it will replace (created exclusively with
// mkstemp) and renamed over it only when it is complete, so a reader sees the
// old file or the new one, never part of either. Dropped unless committed.
#include <sys/types.h>

#include <cstddef>
#include <string>

class ReplacementFile {
 public:
  // The temporary file lies in `folder`.
  explicit ReplacementFile(const std::string& folder);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }
  bool Write(const void* data, size_t size);
  // Gives the file its mode, flushes and closes it; it stays at Path().
  bool Finish(mode_t mode);
  // Gives the file its mode, flushes it and renames it to target.
  bool Commit(const std::string& target, mode_t mode);
  // Hands the finished file's path to the caller, who then removes or
  // renames it; the object forgets it.
  std::string Release();

 private:
  void Discard();
  std::string path_;
  int fd_ = -1;
};

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path);
// The permission bits of an existing file, else fallback.
mode_t ExistingModeOr(const std::string& path, mode_t fallback);
