/*
 * Checks how paths written with backslashes or in another letter case are matched to the names on
 * disk, and which paths count as confined. The lookup tests build a small tree and make it the
 * working directory, because the paths they resolve are relative.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

TEST(PathTest, ResolvesBackslashesAndLetterCase) {
  TempDir dir;
  dir.Write("data/UI/Global/MouseCursor.bin", "x");
  // Declared after the folder, so it ends before the folder is removed.
  ScopedWorkingDirectory cwd(dir.Path());
  EXPECT_EQ(platform::ResolvePath("data\\ui\\global\\mousecursor.bin"), "data/UI/Global/MouseCursor.bin");
  EXPECT_EQ(platform::ResolvePath("DATA/ui/GLOBAL/MOUSECURSOR.BIN"), "data/UI/Global/MouseCursor.bin");
}

TEST(PathTest, KeepsMissingComponentsAsWritten) {
  TempDir dir;
  dir.Write("Data/SavedGames/keep.txt", "");
  ScopedWorkingDirectory cwd(dir.Path());
  // Folders that exist take their spelling from disk; the missing last part keeps its own.
  EXPECT_EQ(platform::ResolvePath("data\\savedgames\\New Game.sav"), "Data/SavedGames/New Game.sav");
  EXPECT_EQ(platform::ResolvePath("nothing/here"), "nothing/here");
}

TEST(PathTest, SeesEntriesCreatedAfterAnEarlierLookup) {
  TempDir dir;
  dir.Write("data/a.txt", "");
  ScopedWorkingDirectory cwd(dir.Path());
  EXPECT_EQ(platform::ResolvePath("DATA/B.TXT"), "data/B.TXT");
  dir.Write("data/b.txt", "");
  // The first lookup missed; that miss must not be remembered once the file exists.
  EXPECT_EQ(platform::ResolvePath("DATA/B.TXT"), "data/b.txt");
}

// Two dots count only as a whole component, so "a..b/c" passes, while "data\..\x" is refused
// although it would stay inside. A colon is refused anywhere, which covers drive letters and
// stream names.
TEST(PathTest, ConfinementTable) {
  struct Case {
    const char* path;
    bool confined;
  } cases[] = {
      {"data/savedgames/a.sav", true}, {"data\\ships\\x.ini", true}, {"a..b/c", true},
      {"", false}, {"/etc/passwd", false}, {"\\\\server\\share", false}, {"c:\\windows", false},
      {"C:foo", false}, {"../secret", false}, {"data/../../x", false}, {"data\\..\\x", false},
      {"..", false}, {"data/aux:stream", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsConfinedPath(c.path), c.confined) << c.path;
  EXPECT_FALSE(platform::ResolveConfinedPath("../x").has_value());
  EXPECT_EQ(platform::ResolveConfinedPath("data\\x"), "data/x");
}
