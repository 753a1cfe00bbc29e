// The parameter editor in the running game (the release program on a display
// of its own, injected input only): opened with F9 on the level's camera
// record, one value dragged with the mouse, saved, and read back when the
// level loads again. Screenshots land in captures/editor/.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "support/PlayScript.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<testing_support::PlayStep> Script(const char* name) {
  std::vector<testing_support::PlayStep> steps;
  std::string error;
  EXPECT_TRUE(testing_support::ParsePlayScript(
      testing_support::ReadText(fs::path(SOLVANTIS_SOURCE_DIR) / "tests/level/e2e" / name), steps, error))
      << error;
  return steps;
}

// The position the line shows: "P(x,y,z)" after the marker.
std::string PositionAfter(const std::string& log, const std::string& marker) {
  const size_t at = log.rfind(marker);
  if (at == std::string::npos) return {};
  std::smatch found;
  const std::string rest = log.substr(at + marker.size(), 200);
  return std::regex_search(rest, found, std::regex(R"(P\([-0-9.]+,[-0-9.]+,[-0-9.]+\))")) ? found.str() : std::string();
}

TEST(ParamEditorProgramTest, ValueDraggedInTheEditorIsSavedAndReadBackByTheLevel) {
  const fs::path game = testing_support::GameFolder();
  ASSERT_TRUE(fs::exists(game / "solvantis")) << "the game is not built";
  // Both runs share one work folder: the record lands in the cruise level's
  // data folder of its private game folder, where the second run reads it.
  testing_support::TempDir edit;
  const fs::path record = edit.Path() / "game/data/levels/cruise/camera.param";
  std::error_code error;
  // A game in progress keeps memory to the end that the leak checker would
  // report at exit (its frustum records); the front end's runs switch it off too.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  {
    testing_support::PlayRunner runner(game / "solvantis", "captures/editor", edit.Path());
    const std::string fault = runner.Run(Script("editor_edit.txt"));
    if (fault.find("FrontEndGame: game running") != std::string::npos) {
      GTEST_SKIP() << "the front end starts no game in this build";
    }
    // The program's own output stays beside the screenshots for a look.
    fs::copy_file(edit.Path() / "output.txt", "captures/editor/output.txt", fs::copy_options::overwrite_existing, error);
    ASSERT_EQ(fault, "");
  }
  const std::string editLog = testing_support::ReadText(edit.Path() / "game.log");
  const std::string before = PositionAfter(editLog, "Parameter editor: Orientation selected: ");
  ASSERT_NE(editLog.find("Parameter editor: wrote 'data/levels/cruise/camera.param'"), std::string::npos);
  const std::string saved = testing_support::ReadText(record);
  ASSERT_EQ(saved.rfind("Orientation = (", 0), 0u) << saved;
  {
    testing_support::PlayRunner runner(game / "solvantis", "captures/editor", edit.Path());
    EXPECT_EQ(runner.Run(Script("editor_reload.txt")), "");
  }
  const std::string after = PositionAfter(testing_support::ReadText(edit.Path() / "game.log"), "Level record read: ");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after, before) << "the drag moved nothing";
  std::printf("record before the drag %s, read back %s\n", before.c_str(), after.c_str());
}

}  // namespace
