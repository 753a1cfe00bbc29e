/*
 * Runs the update stage and its journal on real temporary folders and then compares names and
 * contents. A replacement is written to a temporary file, added to the stage with its target, and
 * stays out of sight until CommitAll, which puts the new files in place or restores the old ones.
 * The journal tests build by hand what a commit cut short leaves on disk and let
 * RecoverInterruptedUpdate finish or undo it. The rest cover the sweep of stale temporaries and
 * the journals that ReadUpdateJournal refuses.
 */
#include "starter/UpdateStage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/DebugSink.h"
#include "starter/UpdateJournal.h"
#include "starter/VersionList.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A missing file reads as empty too, so the tests check absence with exists or by the names in the
// folder.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The ReplacementFile ends with this helper while the commit comes later, so Add has to take the
// temporary over; otherwise there would be nothing left to rename.
void Stage(UpdateStage& stage, const TempDir& dir, const std::string& name, const std::string& contents) {
  ReplacementFile file(dir.Path().string());
  ASSERT_TRUE(file.Write(contents.data(), contents.size()));
  ASSERT_TRUE(stage.Add(file, (dir.Path() / name).string(), 0644, name));
}

// Counts names that start with a dot as well, so a forgotten temporary or backup shows up.
// Subfolders count as one entry and are not entered.
size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(UpdateStageTest, PutsEveryFileInPlaceTogether) {
  TempDir dir;
  dir.Write("a.txt", "old a");
  UpdateStage stage;
  Stage(stage, dir, "a.txt", "new a");
  Stage(stage, dir, "b.txt", "new b");
  EXPECT_EQ(ReadAll(dir.Path() / "a.txt"), "old a") << "nothing changes before the commit";
  ASSERT_TRUE(stage.CommitAll());
  EXPECT_EQ(ReadAll(dir.Path() / "a.txt"), "new a");
  EXPECT_EQ(ReadAll(dir.Path() / "b.txt"), "new b");
  EXPECT_EQ(EntryCount(dir.Path()), 2u) << "no temporary or old copy is left";
}

// The second file cannot be put in place: the first gets its old contents
// back, the new file that had no old copy goes, and nothing else is left.
TEST(UpdateStageTest, AFailedRenameRestoresWhatWasAlreadyReplaced) {
  TempDir dir;
  dir.Write("a.txt", "old a");
  dir.Write("c.txt", "old c");
  platform::DebugCapture capture;
  UpdateStage stage;
  // The order makes the test: a file without an old copy, then one that replaces an old copy, then
  // the one that will fail. Both kinds of undo are needed that way.
  Stage(stage, dir, "b.txt", "new b");
  Stage(stage, dir, "a.txt", "new a");
  Stage(stage, dir, "c.txt", "new c");
  // Index 2 is c.txt. Without its temporary the last rename fails, when b.txt and a.txt are
  // already in place.
  ASSERT_EQ(unlink(stage.Files()[2].temporary.c_str()), 0);
  EXPECT_FALSE(stage.CommitAll());
  EXPECT_EQ(ReadAll(dir.Path() / "a.txt"), "old a");
  EXPECT_EQ(ReadAll(dir.Path() / "c.txt"), "old c");
  EXPECT_FALSE(fs::exists(dir.Path() / "b.txt"));
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
  EXPECT_TRUE(capture.Contains("UpdateStage: cannot put"));
}

TEST(UpdateStageTest, ATargetThatIsAFolderFailsBeforeAnythingChanges) {
  TempDir dir;
  dir.Write("a.txt", "old a");
  fs::create_directory(dir.Path() / "folder");
  platform::DebugCapture capture;
  {
    // The inner scope destroys the stage before the count, because its temporaries may stay until
    // then. a.txt is staged first, so it would be replaced if the folder were noticed only at its
    // own rename.
    UpdateStage stage;
    Stage(stage, dir, "a.txt", "new a");
    Stage(stage, dir, "folder", "a file");
    EXPECT_FALSE(stage.CommitAll());
  }
  EXPECT_EQ(ReadAll(dir.Path() / "a.txt"), "old a");
  EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(UpdateStageTest, AStageDroppedUncommittedLeavesNothing) {
  TempDir dir;
  {
    UpdateStage stage;
    Stage(stage, dir, "a.txt", "new a");
  }
  EXPECT_EQ(EntryCount(dir.Path()), 0u);
}

// Lists files and folders as paths relative to the folder, which is why "sub" appears on its own
// below. Sorted, because the iterator gives no fixed order.
std::vector<std::string> NamesBelow(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A commit of three files (two replace old ones, one is new) as the stage
// leaves it on disk when it is killed after `renamed` of its renames.
struct CutShortCommit {
  explicit CutShortCommit(size_t renamed, JournalMode mode) {
    dir.Write("a.txt", "old a");
    dir.Write("sub/c.txt", "old c");
    // Each entry is temporary, target and backup. An empty backup means that the target did not
    // exist before, so undoing it means removing the target.
    const std::vector<JournalEntry> entries = {{".update-a1", "a.txt", ".update-old-a1"},
                                               {"sub/.update-b1", "sub/b.txt", ""},
                                               {"sub/.update-c1", "sub/c.txt", "sub/.update-old-c1"}};
    for (const JournalEntry& entry : entries) {
      dir.Write(entry.temporary, "new " + entry.target);
      // A hard link gives the old contents a second name. Renaming the temporary over a.txt then
      // replaces only that name, and .update-old-a1 still reads "old a".
      if (!entry.backup.empty()) fs::create_hard_link(dir.Path() / entry.target, dir.Path() / entry.backup);
    }
    // Written before the renames, as the stage does it. EXPECT is used because gtest's ASSERT
    // macros cannot return from a constructor.
    EXPECT_TRUE(WriteUpdateJournal(dir.Path().string(), mode, entries));
    // With renamed = 2, a.txt and sub/b.txt are new while sub/c.txt is still old and its temporary
    // waits.
    for (size_t i = 0; i < renamed; ++i) fs::rename(dir.Path() / entries[i].temporary, dir.Path() / entries[i].target);
  }
  TempDir dir;
};

TEST(UpdateJournalTest, ACommitCutShortAtAnyRenameIsFinishedAtTheNextStart) {
  // Includes both ends: 0 is a journal with no rename done, 3 is every rename done with the
  // journal and backups still there.
  for (size_t renamed = 0; renamed <= 3; ++renamed) {
    SCOPED_TRACE(renamed);
    CutShortCommit commit(renamed, JournalMode::kCommit);
    // With renamed = 1 the temporary of a.txt is already gone, so recovery must take a missing
    // temporary as a finished rename and go on with the others.
    RecoverInterruptedUpdate(commit.dir.Path().string());
    EXPECT_EQ(ReadAll(commit.dir.Path() / "a.txt"), "new a.txt");
    EXPECT_EQ(ReadAll(commit.dir.Path() / "sub/b.txt"), "new sub/b.txt");
    EXPECT_EQ(ReadAll(commit.dir.Path() / "sub/c.txt"), "new sub/c.txt");
    // The full list of names also proves that journal, backups and temporaries are gone.
    EXPECT_EQ(NamesBelow(commit.dir.Path()), (std::vector<std::string>{"a.txt", "sub", "sub/b.txt", "sub/c.txt"}));
  }
}

TEST(UpdateJournalTest, AnUndoCutShortAtAnyRenameIsFinishedAtTheNextStart) {
  for (size_t renamed = 0; renamed <= 3; ++renamed) {
    SCOPED_TRACE(renamed);
    CutShortCommit commit(renamed, JournalMode::kRollBack);
    RecoverInterruptedUpdate(commit.dir.Path().string());
    EXPECT_EQ(ReadAll(commit.dir.Path() / "a.txt"), "old a");
    EXPECT_EQ(ReadAll(commit.dir.Path() / "sub/c.txt"), "old c");
    // sub/b.txt had no old copy, so it must go: from renamed = 2 on it is the target that is
    // removed, before that only its temporary.
    EXPECT_EQ(NamesBelow(commit.dir.Path()), (std::vector<std::string>{"a.txt", "sub", "sub/c.txt"}));
  }
}

// The stage writes its journal before the first rename and removes it after
// the last, leaving nothing of either behind.
TEST(UpdateJournalTest, TheStageJournalsItsCommitInTheGameFolder) {
  TempDir dir;
  dir.Write("a.txt", "old a");
  UpdateStage stage;
  // The journal is opt-in: the stage tests above commit without naming a folder for it.
  stage.SetJournalFolder(dir.Path().string());
  ReplacementFile file(dir.Path().string());
  ASSERT_TRUE(file.Write("new a", 5));
  ASSERT_TRUE(stage.Add(file, (dir.Path() / "a.txt").string(), 0644, "a.txt"));
  ASSERT_TRUE(stage.CommitAll());
  EXPECT_EQ(ReadAll(dir.Path() / "a.txt"), "new a");
  EXPECT_EQ(NamesBelow(dir.Path()), std::vector<std::string>{"a.txt"});
}

// Temporaries a run cut short left go at the next start, at every depth the
// update reaches and no further; nothing is removed through a link or that
// is not one of them.
TEST(UpdateJournalTest, StaleTemporariesAreSweptInsideTheFolderOnly) {
  TempDir dir;
  TempDir outside;
  outside.Write(".update-theirs", "outside");
  dir.Write(".update-Xy12ab", "half a download");
  dir.Write("keep.update-1", "not a temporary");
  std::string deepest;
  // Builds a path of exactly kMaxUpdateFolderDepth folders. The temporary in the last of them must
  // still be swept, and the one a folder deeper must stay.
  for (size_t i = 0; i < kMaxUpdateFolderDepth; ++i) deepest += "d/";
  dir.Write(deepest + ".update-deep", "deep");
  dir.Write(deepest + "d/.update-too-deep", "past the depth an update reaches");
  fs::create_directory_symlink(outside.Path(), dir.Path() / "link");
  platform::DebugCapture capture;
  // There is no journal here, so the sweep has to run without one.
  RecoverInterruptedUpdate(dir.Path().string());
  EXPECT_FALSE(fs::exists(dir.Path() / ".update-Xy12ab"));
  EXPECT_FALSE(fs::exists(dir.Path() / (deepest + ".update-deep")));
  EXPECT_TRUE(fs::exists(dir.Path() / (deepest + "d/.update-too-deep")));
  // Holds ".update-" in the middle of its name; only names that begin with it are temporaries.
  EXPECT_EQ(ReadAll(dir.Path() / "keep.update-1"), "not a temporary");
  EXPECT_EQ(ReadAll(outside.Path() / ".update-theirs"), "outside");
  EXPECT_TRUE(capture.Contains("UpdateJournal: removing the stale "));
}

// A journal is the folder's own file, but one that names a place outside the
// folder or a target that is a temporary is not acted on.
TEST(UpdateJournalTest, AJournalThatLeavesTheFolderIsNotActedOn) {
  // A valid journal has the mode on its first line, then one line per entry with temporary, target
  // and backup between tabs. The cases in turn: a target above the folder, an absolute target, a
  // temporary without the prefix, a backup above the folder, a missing backup field, a last line
  // without its line feed, as a write cut short leaves it, and an unknown mode.
  const char* const journals[] = {
      "commit\n.update-a\t../outside.txt\t\n",
      "commit\n.update-a\t/tmp/outside.txt\t\n",
      "commit\nnot-a-temporary\ta.txt\t\n",
      "rollback\n.update-a\ta.txt\t../.update-old\n",
      "commit\n.update-a\ta.txt\n",
      "commit\n.update-a\ta.txt\t",
      "finish\n.update-a\ta.txt\t\n",
  };
  for (const char* journal : journals) {
    SCOPED_TRACE(journal);
    TempDir dir;
    dir.Write(kUpdateJournalFile, journal);
    JournalMode mode = JournalMode::kCommit;
    std::vector<JournalEntry> entries;
    EXPECT_FALSE(ReadUpdateJournal(dir.Path().string(), mode, entries));
  }
  TempDir dir;
  dir.Write(kUpdateJournalFile, "rollback\n.update-a\ta.txt\t.update-old\n");
  // Starts as the other mode, so kRollBack below can only come from the file.
  JournalMode mode = JournalMode::kCommit;
  std::vector<JournalEntry> entries;
  ASSERT_TRUE(ReadUpdateJournal(dir.Path().string(), mode, entries));
  EXPECT_EQ(mode, JournalMode::kRollBack);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].backup, ".update-old");
}

}  // namespace
