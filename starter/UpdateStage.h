#pragma once
// The files of one update: each waits, complete and checked, in a temporary
// file beside its target until every file of the run has arrived; then all
// are put in place together, or none is. Whatever is not put in place is
// removed when the stage goes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "starter/ReplacementFile.h"

class UpdateStage {
 public:
  struct File {
    std::string temporary;
    std::string target;
    std::string label;  // what the status shows when it is put in place
  };

  UpdateStage() = default;
  ~UpdateStage();
  UpdateStage(const UpdateStage&) = delete;
  UpdateStage& operator=(const UpdateStage&) = delete;

  // Takes the written file; false (and the file dropped) when it cannot be
  // finished with its mode.
  bool Add(ReplacementFile& file, const std::string& target, mode_t mode, std::string label);
  const std::vector<File>& Files() const { return files_; }
  // Renames every file over its target. When one rename fails, the targets
  // already replaced get their old contents back (and new ones are removed)
  // before it returns false. The stage is empty afterwards either way.
  bool CommitAll();
  // Removes every file not yet put in place.
  void Discard();

 private:
  bool KeepOldCopies(std::vector<std::string>& backups) const;
  void RestoreOldCopies(size_t replaced, const std::vector<std::string>& backups) const;

  std::vector<File> files_;
};
