#include "platform/MessageBox.h"

#include <gtest/gtest.h>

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
  ASSERT_EQ(outer.Messages().size(), 1u);
  EXPECT_EQ(outer.Messages()[0].caption, "Outer");
}

TEST(MessageBoxTest, NullTextsShowAsEmpty) {
  platform::MessageBoxCapture capture;
  platform::ShowMessageBox(nullptr, nullptr);
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_TRUE(capture.Messages()[0].caption.empty());
}

}  // namespace
