/*
 * Tests the small program that puts a freshly delivered updater in place of the old one and starts
 * it again. Shell scripts act as updaters and leave a trace of which copy ran and with what
 * arguments, so the tests judge by the process that really started.
 */
#include "fixer/Fixer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Clock.h"
#include "platform/DebugSink.h"
#include "platform/Spawn.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

std::string ReadAll(const fs::path& path) {
  // A file that is not there reads as an empty string, which the waiting loop below relies on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An updater stand-in that writes its name and arguments to a file named
// after itself, so a test can tell which copy ran and how.
void WriteUpdater(const TempDir& dir, const std::string& name, const std::string& tag) {
  const fs::path path = dir.Write(name, "#!/bin/sh\necho \"" + tag + " $0 $*\" > \"$(dirname \"$0\")/ran.txt\"\n");
  fs::permissions(path, fs::perms(0755));
}

// The restarted updater runs on its own; wait a bounded while for its trace.
std::string WaitForTrace(const fs::path& file) {
  // Gives up after 1000 waits of 10 ms, about ten seconds, and then returns an empty trace that
  // fails the comparison.
  for (int attempt = 0; attempt < 1000 && ReadAll(file).empty(); ++attempt) platform::SleepMilliseconds(10);
  return ReadAll(file);
}

TEST(FixerTest, PutsTheNewCopyInPlaceAndStartsItWithTheRestartArguments) {
  TempDir dir;
  WriteUpdater(dir, "runzlm", "old");
  WriteUpdater(dir, "Newrunzlm", "new");

  EXPECT_TRUE(SwapInNewUpdater(dir.Path().string()));
  EXPECT_FALSE(fs::exists(dir.Path() / "Newrunzlm"));
  const int process = StartUpdater(dir.Path().string());
  ASSERT_GT(process, 0);
  EXPECT_EQ(platform::WaitForProcess(process), 0);
  // The tag "new" under the old file name shows that the copy was renamed before it ran.
  EXPECT_EQ(ReadAll(dir.Path() / "ran.txt"), "new " + (dir.Path() / "runzlm").string() + " _execl two\n");
}

TEST(FixerTest, WithoutANewCopyTheFixerOnlyStartsTheUpdaterOfItsFolder) {
  TempDir dir;
  TempDir elsewhere;
  WriteUpdater(dir, "runzlm", "old");
  WriteUpdater(elsewhere, "runzlm", "wrong folder");
  fs::create_directory(dir.Path() / "Newrunzlm");  // not a file: never renamed over the updater

  // The updater here would run if the fixer looked in the working directory instead of the folder
  // it is given.
  ScopedWorkingDirectory notTheGameFolder(elsewhere.Path());
  // Returns no process to wait for; its own arguments are passed on after the restart arguments.
  RunFixer(dir.Path().string(), {"-update"});
  EXPECT_EQ(WaitForTrace(dir.Path() / "ran.txt"),
            "old " + (dir.Path() / "runzlm").string() + " _execl two -update\n");
  EXPECT_TRUE(fs::is_directory(dir.Path() / "Newrunzlm"));
}

TEST(FixerTest, PathsFollowTheInstallationNamesAndLetterCase) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  EXPECT_EQ(NewUpdaterPath(folder), folder + "/Newrunzlm");
  EXPECT_EQ(UpdaterPath(folder), folder + "/runzlm");
  dir.Write("NEWRUNZLM", "x");
  // An existing file wins with its own spelling; the default name is used when none matches.
  EXPECT_EQ(NewUpdaterPath(folder), folder + "/NEWRUNZLM");
  platform::DebugCapture capture;
  EXPECT_FALSE(SwapInNewUpdater((dir.Path() / "missing").string()));
  EXPECT_EQ(StartUpdater((dir.Path() / "missing").string()), -1);
}

}  // namespace
