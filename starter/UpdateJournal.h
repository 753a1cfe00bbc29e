#pragma once
// The record of an update's commit while its files are renamed into place:
// written, flushed, before the first rename, and removed after the last. A
// start of the starter or the fixer that finds it finishes the commit (or,
// when the commit was being undone, undoes it) and then removes whatever
// temporary ".update-" file a run cut short left below the folder.
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kUpdateJournalFile[] = ".update-journal";
inline constexpr char kUpdateTemporaryPrefix[] = ".update-";

enum class JournalMode { kCommit, kRollBack };

// Paths relative to the journal's folder; backup is empty for a file that
// had no old copy.
struct JournalEntry {
  std::string temporary;
  std::string target;
  std::string backup;
};

// Replaces the folder's journal as a whole and flushes it and the folder.
bool WriteUpdateJournal(const std::string& folder, JournalMode mode, const std::vector<JournalEntry>& entries);
void RemoveUpdateJournal(const std::string& folder);

// The journal's contents; false for a missing, oversized or malformed one,
// or one that names a place outside the folder or a temporary that is not one.
bool ReadUpdateJournal(const std::string& folder, JournalMode& mode, std::vector<JournalEntry>& entries);
// The same for the journal's text.
bool ParseUpdateJournal(std::string_view text, JournalMode& mode, std::vector<JournalEntry>& entries);

// What a start does before anything else: finishes or undoes a commit cut
// short, then sweeps stale temporaries.
void RecoverInterruptedUpdate(const std::string& folder);
