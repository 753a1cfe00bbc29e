// The rows and columns a 2D pass asks the back buffer for: whether a held
// lock holds them, and what one lock holding two of them must cover.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/WorldServices.h"

namespace {

TEST(FrameRowsTest, AHeldLockHoldsOnlyThePixelsInsideItsRowsAndColumns) {
  const FrameRows held{10, 20, 100, 50};  // rows 10..29, columns 100..149
  struct Case {
    const char* name;
    FrameRows inner;
    bool held;
  };
  const Case cases[] = {
      {"the same", {10, 20, 100, 50}, true},
      {"ending at the last column", {12, 2, 140, 10}, true},
      {"one column past it", {12, 2, 141, 10}, false},
      {"starting one column before", {12, 2, 99, 10}, false},
      {"one row past the last", {29, 2, 100, 10}, false},
      {"no columns", {0, 100, 0, 0}, true},
      {"every column", {12, 2, 0, UINT32_MAX}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsRows(held, c.inner), c.held) << c.name;
  }
  EXPECT_TRUE(HoldsRows(FrameRows{}, FrameRows{5, 5, UINT32_MAX - 1, 1})) << "the whole frame holds the last column";
}

}  // namespace
