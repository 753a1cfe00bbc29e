// The play-through's script reader: each line a step, its words checked, so a
// broken script fails with its line rather than half-way through a run.
#include <gtest/gtest.h>

#include "support/MemorySoak.h"
#include "support/PlayScript.h"

namespace {

using testing_support::ParsePlayScript;
using testing_support::PlayStep;

TEST(PlayScriptTest, ReadsStepsWithQuotedWordsAndComments) {
  std::vector<PlayStep> steps;
  std::string error;
  ASSERT_TRUE(ParsePlayScript("# heading\n\nstart\nwait \"CMainScreen: state 2\" 30  # the page\nkey ctrl+s Escape\n",
                              steps, error))
      << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_EQ(steps[1].verb, "wait");
  EXPECT_EQ(steps[1].words, (std::vector<std::string>{"CMainScreen: state 2", "30"}));
  EXPECT_EQ(steps[2].words, (std::vector<std::string>{"ctrl+s", "Escape"}));
}

TEST(PlayScriptTest, RefusesLinesThatAreNoStep) {
  struct Case {
    const char* line;
    bool valid;
  };
  const Case cases[] = {
      {"click 799 599", true},   // the window's last pixel
      {"click 800 10", false},   // one past its width
      {"click 10 600", false},   // one past its height
      {"click -1 10", false},
      {"click 10", false},
      {"rightclick 799 599", true},
      {"rightclick 800 10", false},
      {"rightclickat \"guest at\"", true},
      {"rightclickat \"guest at\" 30", true},
      {"rightclickat \"guest at\" soon", false},
      {"rightclickat", false},
      {"press 799 599", true},
      {"press 800 10", false},
      {"steady", true},
      {"steady now", false},
      {"hold Up 2.5", true},
      {"hold Up soon", false},
      {"pause 0", true},
      {"wait \"text\" ten", false},
      {"type \"unclosed", false},
      {"jump 1", false},
      {"close now", false},
      {"shot", false},
      {"soak 60 10", true},
      {"soak 10 10", false},  // nothing left to sample after settling
      {"soak 60 0", false},
      {"soak 60", false},
  };
  for (const Case& test : cases) {
    std::vector<PlayStep> steps;
    std::string error;
    EXPECT_EQ(ParsePlayScript(test.line, steps, error), test.valid) << test.line;
    if (!test.valid) {
      EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
  }
}

TEST(PlayScriptTest, SoakTailMayNotGrowPastItsMargin) {
  struct Case {
    const char* name;
    std::vector<size_t> kilobytes;
    bool flat;
  };
  // The margin is 5 % above minute 2's 1000 KB: 1050 KB.
  const Case cases[] = {
      {"flat", {500, 1000, 1000, 990}, true},
      {"growing before settling", {100, 1000, 1000}, true},
      {"at the margin", {1000, 1000, 1050}, true},
      {"one past it", {1000, 1000, 1051}, false},
      {"no sample at settling", {1000}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(testing_support::GrowthAfter(test.kilobytes, 2, 5.0).empty(), test.flat) << test.name;
  }
  EXPECT_EQ(testing_support::SoakTable({700, 800}), "minute  resident KB\n     1          700\n     2          800\n");
}

}  // namespace
