// The challenge page lists the prepared levels and starts them: the program,
// driven with injected input only, starts the first level from the menu on
// the generated tree. Screenshots land in captures/challenge/.
#include <gtest/gtest.h>

#include "support/PlayScript.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(ChallengeProgramTest, TheMenusChallengePageStartsTheFirstLevel) {
  const fs::path program = testing_support::GameFolder() / "solvantis";
  ASSERT_TRUE(fs::exists(program)) << program;
  std::vector<testing_support::PlayStep> steps;
  std::string error;
  const fs::path script = fs::path(SOLVANTIS_SOURCE_DIR) / "tests/tools/e2e/challenge.txt";
  ASSERT_TRUE(testing_support::ParsePlayScript(testing_support::ReadText(script), steps, error)) << error;
  testing_support::TempDir work;
  testing_support::PlayRunner runner(program, "captures/challenge", work.Path());
  EXPECT_EQ(runner.Run(steps), "");
}

}  // namespace
