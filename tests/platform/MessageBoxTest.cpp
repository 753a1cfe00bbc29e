/*
 * Checks that message boxes can be recorded or logged instead of shown, so that tests and scripted
 * runs do not wait for a click. A MessageBoxCapture collects boxes while it lives, and a
 * DebugCapture sees the line written for each box. The last test uses no box capture and steers
 * the default presenter through environment variables.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/DebugSink.h"

namespace {

TEST(MessageBoxTest, CaptureRecordsTheBoxAndTheDebugLineAndReturnsAtOnce) {
  platform::DebugCapture debug;
  platform::MessageBoxCapture capture;
  platform::ShowMessageBox("Not enough memory available", "Close other programs");

  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.Messages()[0].caption, "Not enough memory available");
  EXPECT_EQ(capture.Messages()[0].text, "Close other programs");
  EXPECT_NE(debug.Text().find("Not enough memory available: Close other programs\n"), std::string::npos);
}

TEST(MessageBoxTest, NestedCapturesRestoreTheOuterOne) {
  platform::MessageBoxCapture outer;
  {
    platform::MessageBoxCapture inner;
    platform::ShowMessageBox("Inner", "one");
    EXPECT_EQ(inner.Messages().size(), 1u);
  }
  platform::ShowMessageBox("Outer", "two");
  // One message shows both that the outer capture works again and that the inner box did not reach
  // it.
  ASSERT_EQ(outer.Messages().size(), 1u);
  EXPECT_EQ(outer.Messages()[0].caption, "Outer");
}

// Null caption and text still record a box, with an empty caption.
TEST(MessageBoxTest, NullTextsShowAsEmpty) {
  platform::MessageBoxCapture capture;
  platform::ShowMessageBox(nullptr, nullptr);
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_TRUE(capture.Messages()[0].caption.empty());
}

}  // namespace

// A scripted run on a display: the default presenter logs the box and
// returns at once instead of waiting for a click no one makes.
TEST(MessageBoxTest, AScriptedRunLogsTheBoxInsteadOfWaitingOnTheDisplay) {
  const char* display = std::getenv("DISPLAY");
  // Makes sure a display is named, so the log setting alone decides that no box is shown.
  setenv("DISPLAY", display != nullptr ? display : ":0", 1);
  setenv("SOLVANTIS_MESSAGE_BOXES", "log", 1);
  platform::DebugCapture capture;
  platform::ShowMessageBox("Solvantis", "The saved game could not be loaded.");
  unsetenv("SOLVANTIS_MESSAGE_BOXES");
  // Removes DISPLAY only if this test added it.
  if (display == nullptr) unsetenv("DISPLAY");
  EXPECT_EQ(capture.Text(), "Solvantis: The saved game could not be loaded.\n");
}
