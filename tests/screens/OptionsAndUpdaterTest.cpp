// The options panel's mapping onto the settings, and where the updater is
// looked for.
#include <gtest/gtest.h>

#include "screens/frontend/OptionsMapping.h"
#include "screens/frontend/UpdaterLaunch.h"

namespace {

// A button's mode is one step above the size in its name, so OPT_800600 stores 1024 x 768 and
// lights up for width 1024. The two directions are not inverses at the low end: width 640 also
// shows OPT_640480, and storing that button gives 800 x 600. A width without a button, such as
// 1600, gives an empty name.
TEST(OptionsMappingTest, ResolutionButtonsStandForTheModeAboveTheirNames) {
  struct Shown {
    uint32_t width;
    const char* button;
  } shown[] = {{640, "OPT_640480"}, {800, "OPT_640480"}, {1024, "OPT_800600"}, {1280, "OPT_1024768"}, {1600, ""}, {0, ""}};
  for (const Shown& s : shown) EXPECT_EQ(ResolutionButtonFor(s.width), s.button) << s.width;
  struct Stored {
    const char* button;
    uint32_t width, height;
  } stored[] = {{"OPT_640480", 800, 600}, {"OPT_800600", 1024, 768}, {"OPT_1024768", 1280, 960}};
  for (const Stored& s : stored) {
    ScreenMode mode;
    ASSERT_TRUE(ResolutionOfButton(s.button, mode)) << s.button;
    EXPECT_EQ(mode.width, s.width);
    EXPECT_EQ(mode.height, s.height);
  }
  // No button yields width 7, so a rejected name that still wrote to the mode would show here.
  ScreenMode untouched{7, 9};
  EXPECT_FALSE(ResolutionOfButton("", untouched));
  EXPECT_EQ(untouched.width, 7u);
}

// Detail is the state divided by the last state's index, held within 0 to 1: state 1 of 3 gives
// 1/2, state 5 of 3 gives 1 and state -1 gives 0.
TEST(OptionsMappingTest, CycleStatesAndDetailLevels) {
  struct Case {
    int state;
    int count;
    float detail;
  } cases[] = {
      {0, 0, 0.0f}, {0, 1, 0.0f},  // a control of one state (or none) is detail 0, never 0/0
      {0, 2, 0.0f}, {1, 2, 1.0f}, {1, 3, 0.5f}, {2, 3, 1.0f}, {5, 3, 1.0f}, {-1, 3, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CycleDetail(c.state, c.count), c.detail) << c.state << "/" << c.count;
  // The way back multiplies by the last index and truncates, so 0.99 of three states is 1.98 and
  // becomes 1. Full detail on five states would be 4 but is held at 2.
  EXPECT_EQ(CycleStateOfDetail(1.0f, 3), 2);
  EXPECT_EQ(CycleStateOfDetail(0.5f, 3), 1);
  EXPECT_EQ(CycleStateOfDetail(1.0f, 5), 2) << "at most 2";
  EXPECT_EQ(CycleStateOfDetail(0.99f, 3), 1) << "cut toward zero";
  EXPECT_EQ(CycleStateOfDetail(1.0f, 2), 1) << "a control of two states";
  EXPECT_EQ(CycleStateOfDetail(1.0f, 1), 0) << "a control of one state";
  EXPECT_EQ(CycleStateOfDetail(1.0f, 0), 0) << "a control of none, never state -1";
}

TEST(UpdaterLaunchTest, TheUpdaterLiesBesideTheGamesOwnExecutable) {
  struct Case {
    const char* executable;
    const char* updater;
  } cases[] = {
      {"/opt/solvantis/solvantis", "/opt/solvantis/runzlm"},
      {"/opt/my games/solvantis", "/opt/my games/runzlm"},
      {"/solvantis", "/runzlm"},
      {"solvantis", ""},  // not a full path: no folder to trust
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdaterPathBeside(c.executable), c.updater) << c.executable;
}

}  // namespace
