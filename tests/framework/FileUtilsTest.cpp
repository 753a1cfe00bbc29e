/*
 * Checks LoadFile on real files in a temporary directory, together with the messages it sends to
 * the debug output. A loaded buffer has a NUL after its data, so text can be read from it
 * directly, and the size reported leaves that NUL out. On failure the buffer is empty and the
 * caller's size is untouched; the odd starting sizes are there to show this.
 */
#include "framework/FileUtils.h"

#include <gtest/gtest.h>

#include "platform/DebugSink.h"
#include "support/TempDir.h"

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

TEST(FileUtilsTest, LoadsWholeFileWithTrailingNul) {
  TempDir dir;
  const std::string path = dir.Write("ten.bin", "0123456789").string();
  uint32_t size = 99;
  FileBuffer data = LoadFile(path.c_str(), &size, 0, kWholeFile);
  ASSERT_TRUE(data);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(data.get(), 10), "0123456789");
  EXPECT_EQ(data[10], '\0');
}

TEST(FileUtilsTest, ReadsFromOffsetUpToMaximum) {
  TempDir dir;
  const std::string path = dir.Write("ten.bin", "0123456789").string();
  uint32_t size = 0;
  // Skips 4 bytes and reads at most 3. The string below is built without a length, so it relies on
  // the NUL placed after the part read, not after the whole file.
  FileBuffer data = LoadFile(path.c_str(), &size, 4, 3);
  ASSERT_TRUE(data);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::string(data.get()), "456");

  // An offset equal to the file's size is valid and yields zero bytes; 11 lies past the end and
  // fails.
  FileBuffer atEnd = LoadFile(path.c_str(), &size, 10, kWholeFile);
  ASSERT_TRUE(atEnd);
  EXPECT_EQ(size, 0u);

  size = 77;
  EXPECT_FALSE(LoadFile(path.c_str(), &size, 11, kWholeFile));
  EXPECT_EQ(size, 77u);
}

TEST(FileUtilsTest, EmptyFileGivesOneNul) {
  TempDir dir;
  const std::string path = dir.Write("empty", "").string();
  uint32_t size = 5;
  // An empty file is a success with size 0, so a caller must tell it from a missing one by the
  // buffer.
  FileBuffer data = LoadFile(path.c_str(), &size, 0, kWholeFile);
  ASSERT_TRUE(data);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(data[0], '\0');
}

TEST(FileUtilsTest, MissingFileReportsPathAndWorkingDirectory) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  platform::DebugCapture capture;
  uint32_t size = 5;
  EXPECT_FALSE(LoadFile("data\\nothing.ini", &size, 0, kWholeFile));
  EXPECT_EQ(size, 5u);
  std::string here;
  GetWorkingDirectory(here);
  // The message repeats the path just as it was passed, backslashes included.
  EXPECT_EQ(capture.Text(), "Error Loading File: 'data\\nothing.ini' - Check Path and File Exists!\n"
                            "Current Working Directory: " + here + "\n");
  EXPECT_FALSE(LoadFile(nullptr, &size, 0, kWholeFile));
}

TEST(FileUtilsTest, LoadsThroughTheCaseInsensitiveResolver) {
  TempDir dir;
  dir.Write("Data/Ships/Liner.ini", "[Ship]");
  ScopedWorkingDirectory cwd(dir.Path());
  uint32_t size = 0;
  // The name differs from the file on disk in case and separators and still has to be found.
  FileBuffer data = LoadFile("data\\ships\\liner.ini", &size);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data.get()), "[Ship]");
}

TEST(FileUtilsTest, DebugPrintfCutsAt1023Characters) {
  platform::DebugCapture capture;
  const std::string longText(2000, 'x');
  // Longer output is cut rather than refused: of 2000 characters the first 1023 arrive.
  DebugPrintf("%s", longText.c_str());
  EXPECT_EQ(capture.Text(), std::string(1023, 'x'));
  capture.Clear();
  DebugPrintf("CWheel: %d\n", 5);
  EXPECT_EQ(capture.Text(), "CWheel: 5\n");
}
