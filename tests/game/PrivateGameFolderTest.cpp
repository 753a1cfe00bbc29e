// The private game folder the end-to-end tests run the programs in: made from
// what the build generated, never from what a player left in the built
// folder, and what a run writes there never reaches the built one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;

class PrivateGameFolderTest : public ::testing::Test {
 protected:
  PrivateGameFolderTest() {
    // The generator's list lies beside the game folder.
    build_.Write("game.list", "ships/coaster.ini\nlevels/cruise/level.param\n");
    build_.Write("game/solvantis", "program");
    build_.Write("game/data/ships/coaster.ini", "[SHIPINFO]\n");
    build_.Write("game/data/levels/cruise/level.param", "generated");
    // What a player left in the built folder.
    build_.Write("game/settings.dat", "vertex lighting");
    build_.Write("game/data/savedgames/Keep.sav", "a saved game");
    build_.Write("game/data/profiles/Stray.ini", "a profile");
    build_.Write("game/data/ships/mine.ini", "a ship of the player's");
    build_.Write("game/captures/temp.bmp", "a screenshot");
    built_ = build_.Path() / "game";
    folder_ = testing_support::MakePrivateGameFolder(built_, work_.Path() / "game");
  }

  testing_support::TempDir build_;
  testing_support::TempDir work_;
  fs::path built_;
  fs::path folder_;
};

TEST_F(PrivateGameFolderTest, HoldsTheGeneratedContentOnly) {
  EXPECT_EQ(ReadText(folder_ / "solvantis"), "program");
  EXPECT_EQ(ReadText(folder_ / "data/ships/coaster.ini"), "[SHIPINFO]\n");
  EXPECT_EQ(ReadText(folder_ / "data/levels/cruise/level.param"), "generated");
  EXPECT_TRUE(fs::is_empty(folder_ / "data/savedgames"));
  EXPECT_TRUE(fs::is_empty(folder_ / "data/profiles"));
  for (const char* left : {"settings.dat", "data/ships/mine.ini", "captures"}) {
    EXPECT_FALSE(fs::exists(folder_ / left)) << left;
  }
}

TEST_F(PrivateGameFolderTest, WhatARunWritesStaysInIt) {
  for (const char* written : {"settings.dat", "captures/temp.bmp", "data/ships/saved.ini", "data/savedgames/new.sav"}) {
    fs::create_directories((folder_ / written).parent_path());
    std::ofstream(folder_ / written) << "written by the run";
  }
  // A level's files are written in place: the copy changes, the built one not.
  std::ofstream(folder_ / "data/levels/cruise/level.param", std::ios::trunc) << "edited";
  EXPECT_EQ(ReadText(built_ / "data/levels/cruise/level.param"), "generated");
  EXPECT_FALSE(fs::exists(built_ / "data/ships/saved.ini"));
  EXPECT_FALSE(fs::exists(built_ / "data/savedgames/new.sav"));
  EXPECT_EQ(ReadText(built_ / "settings.dat"), "vertex lighting");
  EXPECT_EQ(ReadText(built_ / "captures/temp.bmp"), "a screenshot");
}

}  // namespace
