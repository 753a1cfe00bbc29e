#pragma once
// The files of one update: each waits, complete, checked and flushed, in a
// temporary file beside its target until every file of the run has arrived;
// then all are put in place together, or none is. With a journal folder the
// commit is recorded there first, so that a start after a crash in the middle
// finishes it (RecoverInterruptedUpdate). Whatever is not put in place is
// removed when the stage goes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "starter/ReplacementFile.h"
#include "starter/UpdateJournal.h"

// Names the step of a commit at which the program stops itself (SIGSTOP),
// so that a test can kill it there.
inline constexpr char kStopBeforeCommitStepVariable[] = "SOLVANTIS_STOP_BEFORE_COMMIT_STEP";

class UpdateStage {
 public:
  struct File {
    std::string temporary;
    std::string target;
    std::string label;  // what the status shows when it is put in place
    bool placed = false;
  };

  UpdateStage() = default;
  // The folder every staged file lies below, where the commit's journal goes.
  void SetJournalFolder(std::string folder) { journalFolder_ = std::move(folder); }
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
  bool Journal(JournalMode mode, const std::vector<std::string>& backups) const;
  void SyncTargetFolders() const;
  void RestoreOldCopies(size_t replaced, const std::vector<std::string>& backups) const;

  std::vector<File> files_;
  std::string journalFolder_;
};
