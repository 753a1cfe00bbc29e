/*
 * Checks that nested captures each hold only the text written while they are innermost.
 */
#include "platform/DebugSink.h"

#include <gtest/gtest.h>

TEST(DebugSinkTest, CapturesNestWithTheInnerOneWinning) {
  platform::DebugCapture outer;
  platform::DebugSinkWrite("one\n");
  {
    platform::DebugCapture inner;
    platform::DebugSinkWrite("two\n");
    EXPECT_EQ(inner.Text(), "two\n");
  }
  // The inner capture's scope has ended, so text reaches the outer one again.
  platform::DebugSinkWrite("three\n");
  EXPECT_EQ(outer.Text(), "one\nthree\n");
}
