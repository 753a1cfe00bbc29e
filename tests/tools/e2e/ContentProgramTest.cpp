// The content program run again writes the very tree the build wrote: same
// names in the same order, same bytes. It runs the program of the game folder
// the end-to-end tests use (the release build's in CI), because a whole run
// under the sanitizers takes minutes on a loaded machine.
#include <gtest/gtest.h>

#include <algorithm>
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
  const std::vector<std::string> built = ListedFiles(game.parent_path() / "game.list");
  ASSERT_FALSE(built.empty()) << "the build wrote no list of generated files: build the game_data target";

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

  // Run once more over the same tree: a rebuild rewrites nothing that did not change.
  std::vector<fs::file_time_type> times;
  for (const std::string& name : built) times.push_back(fs::last_write_time(again.Path() / "data" / name));
  const pid_t rerun = Spawn(program, {SOLVANTIS_SOURCE_DIR, (again.Path() / "data").string()}, {},
                            again.Path() / "output.txt");
  ASSERT_GT(rerun, 0);
  ASSERT_EQ(WaitForExit(rerun, std::chrono::seconds(200)), 0) << ReadText(again.Path() / "output.txt");
  for (size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(fs::last_write_time(again.Path() / "data" / built[i]), times[i]) << built[i] << " was written again";
  }
}

// The game folder holds the programs, their data tree and what they write
// there: none of the build's own files.
TEST(ContentProgramTest, TheGameFolderHoldsNoneOfTheBuildsFiles) {
  const std::vector<std::string> buildFiles = {".cmake", ".a", ".stamp", ".list", ".ninja", ".o"};
  for (const fs::directory_entry& entry : fs::directory_iterator(GameFolder())) {
    const fs::path name = entry.path().filename();
    EXPECT_NE(name, "CMakeFiles");
    EXPECT_EQ(std::count(buildFiles.begin(), buildFiles.end(), name.extension().string()), 0) << name;
  }
}

}  // namespace
