// The parameter editor in the running game (the release program on a display
// of its own, injected input only): opened on the level's records, one value
// of each kind edited (the camera's frame dragged with the mouse, the level's
// editor values clicked, typed or, for the route's path, edited in the path
// editor), saved, and read back when the level loads again; the picked
// point's handle shows in the level. Screenshots land in captures/editor/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The position the first line with the marker shows: "P(x,y,z)" after it.
std::string PositionAfter(const std::string& log, const std::string& marker) {
  const size_t at = log.find(marker);
  if (at == std::string::npos) return {};
  std::smatch found;
  const std::string rest = log.substr(at + marker.size(), 200);
  return std::regex_search(rest, found, std::regex(R"(P\([-0-9.]+,[-0-9.]+,[-0-9.]+\))")) ? found.str() : std::string();
}

// The node count of a path file (the u32 after the version and the spare word).
uint32_t PathNodeCount(const std::string& image) {
  uint32_t count = 0;
  if (image.size() >= 12) std::memcpy(&count, image.data() + 8, sizeof(count));
  return count;
}

// The place of the screenshot `name` among a script's shots (-1: none).
int ShotIndex(const std::vector<testing_support::PlayStep>& steps, const std::string& name) {
  int index = 0;
  for (const testing_support::PlayStep& step : steps) {
    if (step.verb != "shot" && step.verb != "look") continue;
    if (!step.words.empty() && step.words[0] == name) return index;
    ++index;
  }
  return -1;
}

// The pixels of the pure blue of a handle's z axis in the strip of the view
// that the editor's tree and panel leave free above the view's centre.
int HandleAxisPixels(const testing_support::Screenshot& shot) {
  int count = 0;
  for (int y = 60; y < 300 && y < shot.height; ++y) {
    for (int x = 388; x < 411 && x < shot.width; ++x) {
      const uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x];
      if ((p & 0xFF) > 200 && (p >> 8 & 0xFF) < 60 && (p >> 16 & 0xFF) < 60) ++count;
    }
  }
  return count;
}

// Each kind's field as the editor's edits leave it, in the saved record's text.
constexpr const char* kEditedFields[] = {
    "\tFlag = true\r\n",
    "\tCount = 12\r\n",
    "\tScale = 25.00\r\n",
    "\tTitle = \"quay\"\r\n",
    "\tMarker = (870.00,",
    "\tArea = (870.00,-5.00,0.00), (890.00,5.00,4.00)\r\n",
    "\tRoute = harbour\r\n",
    "\t\tNumElements = 2\r\n",
    "\tCharacter = data/levels/cruise/pilot.ini\r\n",
};

TEST(ParamEditorProgramTest, ValuesEditedInTheEditorAreSavedAndReadBackByTheLevel) {
  const fs::path game = testing_support::GameFolder();
  ASSERT_TRUE(fs::exists(game / "solvantis")) << "the game is not built";
  // Both runs share one work folder: the record lands in the cruise level's
  // data folder of its private game folder, where the second run reads it.
  testing_support::TempDir edit;
  const fs::path values = edit.Path() / "game/data/levels/cruise/level.param";
  const fs::path camera = edit.Path() / "game/data/levels/cruise/camera.param";
  const fs::path path = edit.Path() / "game/data/levels/cruise/harbour.path";
  const fs::path terrainPath = edit.Path() / "game/data/levels/cruise/terrainpath.bin";
  const fs::path builtTerrainPath = game / "data/levels/cruise/terrainpath.bin";
  const std::string builtTerrain = testing_support::ReadText(builtTerrainPath);
  std::error_code error;
  // A game in progress keeps memory to the end that the leak checker would
  // report at exit (its frustum records); the front end's runs switch it off too.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const std::vector<testing_support::PlayStep> steps = Script("editor_edit.txt");
  {
    testing_support::PlayRunner runner(game / "solvantis", "captures/editor", edit.Path());
    const std::string fault = runner.Run(steps);
    if (fault.find("FrontEndGame: game running") != std::string::npos) {
      GTEST_SKIP() << "the front end starts no game in this build";
    }
    // The program's own output stays beside the screenshots for a look.
    fs::copy_file(edit.Path() / "output.txt", "captures/editor/output.txt", fs::copy_options::overwrite_existing, error);
    fs::copy_file(edit.Path() / "game.log", "captures/editor/game.log", fs::copy_options::overwrite_existing, error);
    ASSERT_EQ(fault, "");
    // The picked point's handle is drawn in the cruise level, in front of
    // the camera; the record's row has no handle.
    const int record = ShotIndex(steps, "record-expanded");
    const int picked = ShotIndex(steps, "point-picked");
    ASSERT_GE(record, 0);
    ASSERT_GT(static_cast<int>(runner.Shots().size()), picked);
    EXPECT_EQ(HandleAxisPixels(runner.Shots()[static_cast<size_t>(record)]), 0);
    EXPECT_GT(HandleAxisPixels(runner.Shots()[static_cast<size_t>(picked)]), 20);
  }
  const std::string editLog = testing_support::ReadText(edit.Path() / "game.log");
  const std::string before = PositionAfter(editLog, "Parameter editor: Orientation selected: ");
  ASSERT_NE(editLog.find("Parameter editor: wrote 'data/levels/cruise/camera.param'"), std::string::npos);
  ASSERT_EQ(testing_support::ReadText(camera).rfind("Orientation = (", 0), 0u);
  const std::string saved = testing_support::ReadText(values);
  ASSERT_EQ(saved.rfind("Level = {\r\n", 0), 0u) << saved;
  for (const char* field : kEditedFields) EXPECT_NE(saved.find(field), std::string::npos) << field << " in\n" << saved;
  // Space in edit mode added one edge of two new nodes to the route's three.
  EXPECT_EQ(PathNodeCount(testing_support::ReadText(path)), 5u);
  // The terrain path has nodes on the level's walkable ground, and went into
  // the private folder only: the built game keeps its own.
  EXPECT_GT(PathNodeCount(testing_support::ReadText(terrainPath)), 0u);
  EXPECT_NE(testing_support::ReadText(terrainPath), builtTerrain);
  EXPECT_EQ(testing_support::ReadText(builtTerrainPath), builtTerrain);
  {
    testing_support::PlayRunner runner(game / "solvantis", "captures/editor", edit.Path());
    EXPECT_EQ(runner.Run(Script("editor_reload.txt")), "");
  }
  const std::string reloadLog = testing_support::ReadText(edit.Path() / "game.log");
  const std::string after = PositionAfter(reloadLog, "Level record read: ");
  EXPECT_NE(reloadLog.find("Level record read: Flag = true; Count = 12; Scale = 25.00; Title = quay; Marker = (870.00,"),
            std::string::npos);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after, before) << "the drag moved nothing";
  std::printf("record before the drag %s, read back %s\n", before.c_str(), after.c_str());
}

}  // namespace
