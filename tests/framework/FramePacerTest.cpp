#include "framework/FramePacer.h"

#include <gtest/gtest.h>

namespace {

struct DueCase {
  const char* name;
  uint32_t rate;   // 0: the display does not say
  uint32_t drawn;  // when the last frame was drawn (wrapping milliseconds)
  uint32_t gap;    // milliseconds after it that the loop asks
  bool due;
};

class FramePacerDueTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(FramePacerDueTest, Pass) {
  const DueCase& c = GetParam();
  CFramePacer pacer;
  pacer.SetRefreshRate(c.rate);
  EXPECT_TRUE(pacer.IsFrameDue(c.drawn));
  pacer.FrameDrawn(c.drawn);
  EXPECT_EQ(pacer.IsFrameDue(c.drawn + c.gap), c.due);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePacerDueTest,
                         ::testing::Values(DueCase{"rate60Before", 60, 1000, 16, false},
                                           DueCase{"rate60After", 60, 1000, 17, true},
                                           DueCase{"unknownRateIs60Before", 0, 1000, 16, false},
                                           DueCase{"unknownRateIs60After", 0, 1000, 17, true},
                                           DueCase{"rate50OneShort", 50, 1000, 19, false},
                                           DueCase{"rate50AtTheRefresh", 50, 1000, 20, true},
                                           DueCase{"rate1OneShort", 1, 1000, 999, false},
                                           DueCase{"rate1AtTheRefresh", 1, 1000, 1000, true},
                                           DueCase{"acrossTheWrapBefore", 60, 0xFFFFFFF8u, 16, false},
                                           DueCase{"acrossTheWrapAfter", 60, 0xFFFFFFF8u, 17, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames on time keep a schedule one refresh apart; a late frame moves the
// schedule on instead of letting the next ones come early to catch up.
TEST(FramePacerTest, ScheduleAndLateFrames) {
  CFramePacer pacer;
  pacer.SetRefreshRate(50);
  pacer.FrameDrawn(0);
  pacer.FrameDrawn(21);  // a millisecond late: the next is still due at 40
  EXPECT_FALSE(pacer.IsFrameDue(39));
  EXPECT_TRUE(pacer.IsFrameDue(40));
  pacer.FrameDrawn(100);  // long late: the next is due at 120, not at 60 or 80
  EXPECT_FALSE(pacer.IsFrameDue(119));
  EXPECT_TRUE(pacer.IsFrameDue(120));
  EXPECT_EQ(pacer.GetRefreshRate(), 50u);
}

}  // namespace
