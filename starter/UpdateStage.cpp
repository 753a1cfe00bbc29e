/*
 * Puts a set of finished temporary files in place as one transaction. Add takes over each file;
 * CommitAll links the old contents to backup names, writes the journal, renames each temporary
 * over its target, and on a failed rename goes back through the backups. The backups vector runs
 * parallel to files_, an empty string standing for a target that did not exist. Discard, also
 * called by the destructor, deletes the temporaries that were not placed.
 */
#include "starter/UpdateStage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/FileUtils.h"
#include "platform/ConfinedFolder.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A second name for the target's current contents, so the target itself is
// never missing while it is replaced.
bool LinkOldCopy(const std::string& target, std::string& backup) {
  // The backup lies beside the target because hard links cannot cross file systems, and its prefix
  // lets the start-up sweep find it.
  backup = FolderOf(target) + "/.update-old-XXXXXX";
  const int fd = mkstemp(backup.data());
  if (fd < 0) return false;
  close(fd);
  // mkstemp only served to pick an unused name; link refuses an existing one, so the placeholder
  // must go first.
  unlink(backup.c_str());
  if (link(target.c_str(), backup.c_str()) == 0) return true;
  DebugPrintf("UpdateStage: cannot keep the old copy of %s\n", target.c_str());
  return false;
}

// The path below the folder, or empty when it lies elsewhere.
std::string RelativeTo(const std::string& folder, const std::string& path) {
  // The slash keeps siblings out: for "/game", "/game/a.dat" gives "a.dat" while "/game2/a.dat"
  // gives nothing.
  const std::string prefix = folder + "/";
  return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : std::string();
}

// The crash tests stop the program at a chosen step of the commit (the
// rename of that number, or the count of files for the journal's removal)
// and kill it there; without the variable nothing happens.
void StopHereWhenAsked(size_t step) {
  static const char* const chosen = std::getenv(kStopBeforeCommitStepVariable);
  if (chosen != nullptr && std::to_string(step) == chosen) raise(SIGSTOP);
}

void RemoveAll(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!path.empty()) unlink(path.c_str());
  }
}

}  // namespace

UpdateStage::~UpdateStage() { Discard(); }

bool UpdateStage::Add(ReplacementFile& file, const std::string& target, mode_t mode, std::string label) {
  if (!file.Finish(mode)) return false;
  files_.push_back(File{file.Release(), target, std::move(label), false});
  return true;
}

bool UpdateStage::KeepOldCopies(std::vector<std::string>& backups) const {
  backups.assign(files_.size(), std::string());
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!Exists(files_[i].target)) continue;
    if (!LinkOldCopy(files_[i].target, backups[i])) {
      // LinkOldCopy leaves a name behind even on failure; cleared, it is not mistaken for a
      // backup.
      backups[i].clear();
      RemoveAll(backups);
      return false;
    }
  }
  return true;
}

void UpdateStage::RestoreOldCopies(size_t replaced, const std::vector<std::string>& backups) const {
  for (size_t i = 0; i < replaced; ++i) {
    if (backups[i].empty()) {
      unlink(files_[i].target.c_str());
    } else if (std::rename(backups[i].c_str(), files_[i].target.c_str()) != 0) {
      DebugPrintf("UpdateStage: cannot restore %s\n", files_[i].target.c_str());
    }
  }
}

bool UpdateStage::Journal(JournalMode mode, const std::vector<std::string>& backups) const {
  if (journalFolder_.empty()) return true;
  std::vector<JournalEntry> entries;
  for (size_t i = 0; i < files_.size(); ++i) {
    JournalEntry entry{RelativeTo(journalFolder_, files_[i].temporary), RelativeTo(journalFolder_, files_[i].target),
                       backups[i].empty() ? std::string() : RelativeTo(journalFolder_, backups[i])};
    // The last test catches a backup that exists but lies outside the folder; recorded as empty,
    // it would make an undo take the target for a new file and delete it.
    if (entry.temporary.empty() || entry.target.empty() || (entry.backup.empty() != backups[i].empty())) {
      DebugPrintf("UpdateStage: %s lies outside %s\n", files_[i].target.c_str(), journalFolder_.c_str());
      return false;
    }
    entries.push_back(std::move(entry));
  }
  if (WriteUpdateJournal(journalFolder_, mode, entries)) return true;
  DebugPrintf("UpdateStage: cannot write the journal in %s\n", journalFolder_.c_str());
  return false;
}

void UpdateStage::SyncTargetFolders() const {
  std::vector<std::string> folders;
  for (const File& file : files_) {
    const std::string folder = FolderOf(file.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) platform::FolderHandle::Open(folder).Sync();
}

bool UpdateStage::CommitAll() {
  std::vector<std::string> backups;
  // Nothing has been renamed at this point, so a failure only needs the spare links and
  // temporaries removed.
  if (!KeepOldCopies(backups) || !Journal(JournalMode::kCommit, backups)) {
    RemoveAll(backups);
    Discard();
    return false;
  }
  size_t replaced = 0;
  for (; replaced < files_.size(); ++replaced) {
    StopHereWhenAsked(replaced);
    if (std::rename(files_[replaced].temporary.c_str(), files_[replaced].target.c_str()) != 0) break;
    files_[replaced].placed = true;
  }
  const bool done = replaced == files_.size();
  // replaced is now the index of the file that failed: if the second of three renames fails it is
  // 1, and only file 0 needs restoring.
  if (!done) {
    DebugPrintf("UpdateStage: cannot put %s in place\n", files_[replaced].target.c_str());
    // Recorded before any target is restored, so that a start after a crash here undoes the rest
    // instead of finishing the commit.
    Journal(JournalMode::kRollBack, backups);
    RestoreOldCopies(replaced, backups);
  }
  // The renames must reach the disk before the journal goes; otherwise a power loss could lose
  // some of them with no record left.
  SyncTargetFolders();
  StopHereWhenAsked(files_.size());
  // The restored copies have moved back already; the rest are spare names.
  RemoveAll(backups);
  if (!journalFolder_.empty()) RemoveUpdateJournal(journalFolder_);
  Discard();
  return done;
}

void UpdateStage::Discard() {
  for (const File& file : files_) {
    if (!file.placed) unlink(file.temporary.c_str());
  }
  files_.clear();
}
