/*
 * Checks that Update takes the drinking rate from the use point a character is at, by loading
 * points from small INI files and updating for one second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "people/CharacterCondition.h"
#include "ship/UsePoint.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

TEST(CharacterConditionUsePointTest, BoozeAtGuestPoints) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  struct Case {
    const char* ini;
    bool guestPoint;
    float expected;
  };
  // A booze tick of 0.2 gives 0.1 at a guest point and nothing at a staff point. An absent or
  // negative tick adds nothing either.
  const Case cases[] = {
      {"[NeedTickAmounts]\nBooze=0.2\n", true, 0.1f},
      {"[NeedTickAmounts]\nBooze=0.2\n", false, 0.0f},
      {"[NeedTickAmounts]\nFood=0.2\n", true, 0.0f},
      {"[NeedTickAmounts]\nBooze=-0.3\n", true, 0.0f},
  };
  for (const Case& c : cases) {
    dir.Write("point.ini", c.ini);
    std::unique_ptr<CUsePoint> point;
    if (c.guestPoint) {
      point = std::make_unique<CGuestUsePoint>();
    } else {
      point = std::make_unique<CStaffUsePoint>();
    }
    point->ReadIni("point.ini");
    CCharacterCondition condition;
    condition.Update(1.0f, point.get());
    EXPECT_FLOAT_EQ(condition.drunkenness, c.expected) << c.ini;
  }
  CCharacterCondition condition;
  // A null point is a valid argument and leaves drunkenness at 0.
  condition.Update(1.0f, nullptr);
  EXPECT_EQ(condition.drunkenness, 0.0f);
}

}  // namespace
