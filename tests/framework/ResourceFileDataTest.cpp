/*
 * Checks that file reads borrow one shared buffer when it is free and fall back to their own
 * memory when it is held. Ownership travels with the ResourceFileData object, and the buffer
 * becomes free again when its holder lets go.
 */
#include "framework/ResourceFileData.h"

#include <gtest/gtest.h>

#include "platform/DebugSink.h"
#include "support/TempDir.h"

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

TEST(ResourceFileDataTest, TheSharedBufferHasOneHolderAtATime) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("Data/Small.bin", "small");

  uint8_t* held = AcquireSharedReadBuffer();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(AcquireSharedReadBuffer(), nullptr);
  {
    // Backslashes and different letter case still find Data/Small.bin.
    const ResourceFileData whileHeld = ResourceFileData::Read("data\\small.bin");
    ASSERT_TRUE(whileHeld);
    EXPECT_FALSE(whileHeld.InSharedBuffer());
    EXPECT_EQ(std::string(whileHeld.Data()), "small");
  }
  EXPECT_TRUE(SharedReadBufferInUse());
  ReleaseSharedReadBuffer();

  ResourceFileData first = ResourceFileData::Read("data/small.bin");
  ASSERT_TRUE(first.InSharedBuffer());
  EXPECT_EQ(first.Size(), 5u);
  // A NUL follows the contents and is not counted in Size().
  EXPECT_EQ(first.Data()[5], '\0');
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(first.Data()), held);
  ResourceFileData moved = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(SharedReadBufferInUse());
  // Assigning an empty object over the holder gives the buffer back.
  moved = ResourceFileData();
  EXPECT_FALSE(SharedReadBufferInUse());
  FreeSharedReadBuffer();
}

TEST(ResourceFileDataTest, AMissingFileIsReportedAndLeavesTheBufferFree) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  platform::DebugCapture capture;
  EXPECT_FALSE(ResourceFileData::Read("data/none.wav"));
  EXPECT_TRUE(capture.Contains("Error Loading File: 'data/none.wav' - Check Path and File Exists!\n"));
  EXPECT_FALSE(ResourceFileData::Read(nullptr));
  EXPECT_FALSE(SharedReadBufferInUse());
}
