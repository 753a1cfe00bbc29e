/*
 * Keeps a text journal of an update's renames and uses it at the next start to complete or reverse
 * a commit that was cut short. The text is a mode line followed by one tab-separated line per
 * file, and its entries are acted on only when the whole text parses. RecoverInterruptedUpdate
 * ties the parts together: it reads the journal, calls Finish or Undo, sweeps leftover temporaries
 * and removes the journal last, so an interruption during recovery leaves the journal for another
 * attempt.
 */
#include "starter/UpdateJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "framework/FileUtils.h"
#include "platform/ConfinedFolder.h"
#include "platform/Path.h"
#include "starter/ReplacementFile.h"
#include "starter/VersionList.h"

namespace {

constexpr uint32_t kMaxJournalSize = 4u << 20;
constexpr char kCommitLine[] = "commit";
constexpr char kRollBackLine[] = "rollback";
// The sweep reaches as deep as a listed file may lie.
constexpr size_t kMaxSweepDepth = kMaxUpdateFolderDepth;

// Judges the last path component alone: "sub/.update-ab12" counts, "sub/map.dat" does not. The
// journal shares the prefix and is excluded, or the sweep would delete it.
bool IsTemporaryName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.rfind(kUpdateTemporaryPrefix, 0) == 0 && name != kUpdateJournalFile;
}

// Splits the line at its first two tabs. A line that ends right after the second tab has an empty
// backup, which marks a target that did not exist before.
bool ParseEntry(std::string_view line, JournalEntry& entry) {
  const size_t first = line.find('\t');
  const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (second == std::string_view::npos) return false;
  entry.temporary = std::string(line.substr(0, first));
  entry.target = std::string(line.substr(first + 1, second - first - 1));
  entry.backup = std::string(line.substr(second + 1));
  // These paths will be renamed and unlinked, so each must stay below the folder, and a target may
  // not itself look like a temporary, which the sweep would remove.
  return IsTemporaryName(entry.temporary) && platform::IsConfinedPath(entry.temporary) &&
         platform::IsConfinedPath(entry.target) && !IsTemporaryName(entry.target) &&
         (entry.backup.empty() || (IsTemporaryName(entry.backup) && platform::IsConfinedPath(entry.backup)));
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A missing temporary means its rename took place before the interruption, so it is skipped;
// running this twice gives the same result.
void Finish(const std::string& folder, const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& entry : entries) {
    const std::string temporary = folder + "/" + entry.temporary;
    if (Exists(temporary) && std::rename(temporary.c_str(), (folder + "/" + entry.target).c_str()) != 0) {
      DebugPrintf("UpdateJournal: cannot put %s in place\n", entry.target.c_str());
    }
  }
}

// A backup is renamed over its target. If the target was not replaced yet, both names are links to
// the same file and rename leaves them alone; the sweep then removes the backup. Without a backup,
// a missing temporary means the new file reached its target, so the target is deleted, while a
// temporary still there means nothing was placed.
void Undo(const std::string& folder, const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& entry : entries) {
    const std::string target = folder + "/" + entry.target;
    const std::string backup = folder + "/" + entry.backup;
    if (!entry.backup.empty() && Exists(backup)) {
      if (std::rename(backup.c_str(), target.c_str()) != 0) DebugPrintf("UpdateJournal: cannot restore %s\n", target.c_str());
    } else if (entry.backup.empty() && !Exists(folder + "/" + entry.temporary)) {
      unlink(target.c_str());
    }
  }
}

// Regular files only, and no link is followed: the sweep stays in the folder.
void SweepTemporaries(const std::string& folder, size_t depth) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> folders;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (name == "." || name == ".." || fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && IsTemporaryName(name)) {
      DebugPrintf("UpdateJournal: removing the stale %s/%s\n", folder.c_str(), name.c_str());
      unlinkat(dirfd(dir), name.c_str(), 0);
    } else if (S_ISDIR(info.st_mode) && depth < kMaxSweepDepth) {
      folders.push_back(folder + "/" + name);
    }
  }
  // Closed before descending, so the recursion holds one directory open at a time.
  closedir(dir);
  for (const std::string& child : folders) SweepTemporaries(child, depth + 1);
}

}  // namespace

bool WriteUpdateJournal(const std::string& folder, JournalMode mode, const std::vector<JournalEntry>& entries) {
  std::string text = std::string(mode == JournalMode::kCommit ? kCommitLine : kRollBackLine) + "\n";
  for (const JournalEntry& entry : entries) text += entry.temporary + "\t" + entry.target + "\t" + entry.backup + "\n";
  ReplacementFile file(folder);
  // The folder is flushed too, since the journal's new name is a directory entry that must be on
  // disk before the first target is renamed.
  return file.Write(text.data(), text.size()) && file.Commit(folder + "/" + kUpdateJournalFile, 0644) &&
         platform::FolderHandle::Open(folder).Sync();
}

void RemoveUpdateJournal(const std::string& folder) {
  unlink((folder + "/" + kUpdateJournalFile).c_str());
  platform::FolderHandle::Open(folder).Sync();
}

bool ReadUpdateJournal(const std::string& folder, JournalMode& mode, std::vector<JournalEntry>& entries) {
  entries.clear();
  // Most starts find none: that is no error to report.
  if (!Exists(folder + "/" + kUpdateJournalFile)) return false;
  uint32_t size = 0;
  const FileBuffer data = LoadFile((folder + "/" + kUpdateJournalFile).c_str(), &size, 0, kMaxJournalSize);
  return data != nullptr && ParseUpdateJournal(std::string_view(data.get(), size), mode, entries);
}

bool ParseUpdateJournal(std::string_view text, JournalMode& mode, std::vector<JournalEntry>& entries) {
  entries.clear();
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A last line without its line feed marks a truncated text, which is refused whole.
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kCommitLine && line != kRollBackLine) return false;
      mode = line == kCommitLine ? JournalMode::kCommit : JournalMode::kRollBack;
      first = false;
      continue;
    }
    JournalEntry entry;
    // On failure the entries read so far stay in the vector, so callers must go by the return
    // value.
    if (!ParseEntry(line, entry)) return false;
    entries.push_back(std::move(entry));
  }
  // False here only for an empty text; a mode line with no entries is accepted.
  return !first;
}

void RecoverInterruptedUpdate(const std::string& folder) {
  JournalMode mode = JournalMode::kCommit;
  std::vector<JournalEntry> entries;
  if (ReadUpdateJournal(folder, mode, entries)) {
    DebugPrintf("UpdateJournal: %s the update that was cut short\n", mode == JournalMode::kCommit ? "finishing" : "undoing");
    if (mode == JournalMode::kCommit) {
      Finish(folder, entries);
    } else {
      Undo(folder, entries);
    }
  } else if (Exists(folder + "/" + kUpdateJournalFile)) {
    DebugPrintf("UpdateJournal: %s/%s is unreadable; the update it records is left as it is\n", folder.c_str(),
                kUpdateJournalFile);
  }
  // Has to follow Finish or Undo, which still need the temporaries and backups it deletes.
  SweepTemporaries(folder, 0);
  if (Exists(folder + "/" + kUpdateJournalFile)) RemoveUpdateJournal(folder);
}
