#include "platform/FileReplace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Records the steps in order and fails the one given with its errno.
class StepWatch {
 public:
  explicit StepWatch(platform::ReplaceStep failing = platform::ReplaceStep::kCreate, int error = 0)
      : previous_(platform::SetReplaceStepWatch([this, failing, error](platform::ReplaceStep step) {
          steps_.push_back(step);
          return step == failing ? error : 0;
        })) {}
  ~StepWatch() { platform::SetReplaceStepWatch(std::move(previous_)); }
  const std::vector<platform::ReplaceStep>& Steps() const { return steps_; }

 private:
  std::vector<platform::ReplaceStep> steps_;
  platform::ReplaceStepWatch previous_;
};

size_t FilesIn(const fs::path& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

// The bytes reach the disk before the new name does, and the name before the
// call returns: the file, then the rename, then the folder are flushed.
TEST(FileReplaceTest, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  testing_support::TempDir dir;
  const fs::path file = dir.Path() / "settings.dat";
  std::ofstream(file) << "old";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  StepWatch watch;
  ASSERT_TRUE(platform::ReplaceFile(file.string(), "new bytes", ".saving"));
  using platform::ReplaceStep;
  EXPECT_EQ(watch.Steps(), (std::vector<ReplaceStep>{ReplaceStep::kCreate, ReplaceStep::kWrite, ReplaceStep::kSyncFile,
                                                     ReplaceStep::kRename, ReplaceStep::kSyncFolder}));
  EXPECT_EQ(ReadAll(file), "new bytes");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A full disk, a folder that cannot be written and any other failure, at
// each step: the old file stays whole, nothing is left beside it, and the
// fault says which.
TEST(FileReplaceTest, AFailedStepLeavesTheOldFileAndSaysWhy) {
  using platform::ReplaceStep;
  using platform::WriteFault;
  const struct {
    ReplaceStep step;
    int error;
    WriteFault fault;
    bool writing;
  } cases[] = {
      {ReplaceStep::kCreate, EACCES, WriteFault::kNotWritable, false},
      {ReplaceStep::kCreate, EROFS, WriteFault::kNotWritable, false},
      {ReplaceStep::kCreate, ENOSPC, WriteFault::kNoSpace, false},
      {ReplaceStep::kWrite, ENOSPC, WriteFault::kNoSpace, true},
      {ReplaceStep::kWrite, EDQUOT, WriteFault::kNoSpace, true},
      {ReplaceStep::kSyncFile, EIO, WriteFault::kOther, true},
      {ReplaceStep::kRename, EPERM, WriteFault::kNotWritable, false},
      {ReplaceStep::kRename, EXDEV, WriteFault::kOther, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    SCOPED_TRACE(c.error);
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "Keep.sav";
    std::ofstream(file) << "the older save";
    StepWatch watch(c.step, c.error);
    const platform::FileReplaceResult result = platform::ReplaceFile(file.string(), "newer", ".saving");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.Fault(), c.fault);
    EXPECT_EQ(result.writing, c.writing);
    EXPECT_EQ(ReadAll(file), "the older save");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
  }
}

// The folder flushed after the rename is not the write's to fail: the file
// is in place by then.
TEST(FileReplaceTest, AFolderThatCannotBeFlushedStillCountsAsWritten) {
  testing_support::TempDir dir;
  const fs::path file = dir.Path() / "profile.ini";
  StepWatch watch(platform::ReplaceStep::kSyncFolder, EINVAL);
  EXPECT_TRUE(platform::ReplaceFile(file.string(), "[Profile]\n"));
  EXPECT_EQ(ReadAll(file), "[Profile]\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// The real file system's own answer for a folder that is not there.
TEST(FileReplaceTest, AMissingFolderIsReportedAsTheFileSystemAnswers) {
  testing_support::TempDir dir;
  const platform::FileReplaceResult result =
      platform::ReplaceFile((dir.Path() / "nofolder" / "x.sav").string(), "bytes", ".saving");
  EXPECT_EQ(result.error, ENOENT);
  EXPECT_EQ(result.Fault(), platform::WriteFault::kOther);
}

}  // namespace
