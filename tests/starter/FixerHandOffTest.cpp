/*
 * Runs HandOffToFixer on a temporary folder whose zlmfixer is absent, a working shell script or a
 * file without execute permission, and checks what it returns. The script writes its arguments to
 * ran.txt beside itself; it runs as a process of its own, so the test has to wait for that file.
 * WasStartedByFixer is checked on argument lists alone.
 */
#include "starter/FixerHandOff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Clock.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Tries up to 1000 times, 10 ms apart. A file that is missing or still empty counts as not ready,
// and an expired wait returns an empty string.
std::string WaitForTrace(const fs::path& file) {
  std::string text;
  for (int attempt = 0; attempt < 1000 && text.empty(); ++attempt) {
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.empty()) platform::SleepMilliseconds(10);
  }
  return text;
}

TEST(FixerHandOffTest, HandsOverOnlyWhenTheFixerIsThereAndDidNotStartUs) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  EXPECT_FALSE(HandOffToFixer(folder, {}));

  const fs::path fixer = dir.Write("zlmfixer", "#!/bin/sh\necho \"fixer $*\" > \"$(dirname \"$0\")/ran.txt\"\n");
  fs::permissions(fixer, fs::perms(0755));
  // The fixer is now in place, so only these words can cause the refusal.
  EXPECT_FALSE(HandOffToFixer(folder, {"_execl", "two"}));
  EXPECT_FALSE(fs::exists(dir.Path() / "ran.txt"));

  EXPECT_TRUE(HandOffToFixer(folder, {"-update"}));
  EXPECT_EQ(WaitForTrace(dir.Path() / "ran.txt"), "fixer -update\n") << "the fixer hands the words back";
}

TEST(FixerHandOffTest, AFixerThatCannotStartLeavesTheStarterRunning) {
  TempDir dir;
  dir.Write("zlmfixer", "not executable");
  platform::DebugCapture capture;
  EXPECT_FALSE(HandOffToFixer(dir.Path().string(), {}));
  EXPECT_TRUE(capture.Contains("StartProcess: cannot start"));
}

TEST(FixerHandOffTest, RecognisesExactlyTheFixersArguments) {
  EXPECT_TRUE(WasStartedByFixer({"_execl", "two"}));
  EXPECT_FALSE(WasStartedByFixer({"_execl"}));
  EXPECT_TRUE(WasStartedByFixer({"_execl", "two", "-update"})) << "with the words of the start it took over";
  EXPECT_FALSE(WasStartedByFixer({"two", "_execl"}));
}

}  // namespace
