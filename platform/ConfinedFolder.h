#pragma once
// Folders below the installation opened by descriptor, one component at a
// time and never through a symbolic link, so that a path from outside the
// program cannot lead out of the game folder through a link that lies in it.
#include <string>
#include <vector>

namespace platform {

class FolderHandle {
 public:
  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // The folder at a trusted path (the game folder itself); empty when it is
  // not a folder.
  static FolderHandle Open(const std::string& path);
  explicit operator bool() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Flushes the folder's entries (names created, renamed or removed) to disk.
  bool Sync() const;

 private:
  explicit FolderHandle(int fd) : fd_(fd) {}
  friend FolderHandle OpenFolderBeneath(const FolderHandle&, const std::vector<std::string>&, bool,
                                        std::vector<std::string>*);
  int fd_ = -1;
};

// The folder reached from root through the folder names (none empty, "." or
// ".."), each opened without following a symbolic link; missing folders are
// made when `create` is set (each one's path below root added to `made`, when
// given). Empty when a component is a link, not a folder, not a plain name,
// or cannot be made.
FolderHandle OpenFolderBeneath(const FolderHandle& root, const std::vector<std::string>& folders, bool create,
                               std::vector<std::string>* made = nullptr);

// The regular file `name` of the folder opened for reading, not through a
// link; -1 otherwise. The caller closes it.
int OpenFileIn(const FolderHandle& folder, const std::string& name);

}  // namespace platform
