// The area of the frame a draw's caught clip-space positions may touch: the
// positions' box on the viewport with a margin of two pixels, held inside the
// viewport; none when a position lies on or behind the eye's plane.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/gfx/GlPositionCapture.h"

using namespace platform::gfx;

namespace {

TEST(PositionAreaTest, ThePositionsBoxWithAMarginInsideTheViewport) {
  const Viewport viewport{10, 20, 100, 50, 0.0f, 1.0f};  // x 10..110, y 20..70
  struct Case {
    const char* name;
    std::vector<float> positions;
    std::optional<FrameReuse::Area> area;
  };
  const Case cases[] = {
      {"the middle", {0, 0, 0, 1}, FrameReuse::Area{58, 43, 62, 47}},
      {"w scales", {0.5f, -0.5f, 0, 2, -0.5f, 0.5f, 0, 2}, FrameReuse::Area{45, 36, 75, 54}},
      {"at the viewport's edges", {-1, -1, 0, 1, 1, 1, 0, 1}, FrameReuse::Area{10, 20, 110, 70}},
      {"past them, held inside", {-3, -1.5f, 0, 1, 5, 9, 0, 1}, FrameReuse::Area{10, 20, 110, 70}},
      {"w at the limit", {0, 0, 0, 1e-6f}, std::nullopt},
      {"w just past it", {0, 0, 0, 2e-6f}, FrameReuse::Area{58, 43, 62, 47}},
      {"behind the eye", {0, 0, 0, 1, 0, 0, 0, -1}, std::nullopt},
      {"not a number", {NAN, 0, 0, 1}, std::nullopt},
      {"no positions", {}, FrameReuse::Area{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<FrameReuse::Area> area = AreaOfPositions(c.positions.data(), c.positions.size() / 4, viewport);
    ASSERT_EQ(area.has_value(), c.area.has_value());
    if (!area) continue;
    EXPECT_EQ(area->left, c.area->left);
    EXPECT_EQ(area->top, c.area->top);
    EXPECT_EQ(area->right, c.area->right);
    EXPECT_EQ(area->bottom, c.area->bottom);
  }
}

}  // namespace
