// The content program run again writes the very tree the build wrote: same
// names in the same order, same bytes. It runs the program of the game folder
// the end-to-end tests use (the release build's in CI), because a whole run
// under the sanitizers takes minutes on a loaded machine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

std::vector<std::string> ListedFiles(const fs::path& list) {
  std::vector<std::string> names;
  std::istringstream text(ReadText(list));
  for (std::string name; std::getline(text, name);) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

TEST(ContentProgramTest, ASecondRunWritesTheBuildsTreeByteForByte) {
  const fs::path game = GameFolder();
  const fs::path program = game.parent_path() / "tools" / "content" / "solvantis_content";
  ASSERT_TRUE(fs::exists(program)) << program;
  const std::vector<std::string> built = ListedFiles(game / "data.list");
  ASSERT_FALSE(built.empty()) << "the game folder holds no data.list: build the game_data target";

  TempDir again;
  const pid_t run = Spawn(program, {SOLVANTIS_SOURCE_DIR, (again.Path() / "data").string(),
                                    (again.Path() / "data.list").string()},
                          {}, again.Path() / "output.txt");
  ASSERT_GT(run, 0);
  ASSERT_EQ(WaitForExit(run, std::chrono::seconds(200)), 0) << ReadText(again.Path() / "output.txt");

  ASSERT_EQ(ListedFiles(again.Path() / "data.list"), built);
  for (const std::string& name : built) {
    EXPECT_EQ(ReadText(again.Path() / "data" / name), ReadText(game / "data" / name)) << name;
  }
}

}  // namespace
