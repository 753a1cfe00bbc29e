#include "starter/UpdateStage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Stage(UpdateStage& stage, const TempDir& dir, const std::string& name, const std::string& contents) {
  ReplacementFile file(dir.Path().string());
  ASSERT_TRUE(file.Write(contents.data(), contents.size()));
  ASSERT_TRUE(stage.Add(file, (dir.Path() / name).string(), 0644, name));
}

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
  Stage(stage, dir, "b.txt", "new b");
  Stage(stage, dir, "a.txt", "new a");
  Stage(stage, dir, "c.txt", "new c");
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

}  // namespace
