/*
 * Checks the functions that work out a level's data folder, companion file names, block words, fog
 * block and detail tables, and then the restart rule of the state machine. Inputs are literal
 * texts, paths and detail values, so no level, world or file on disk is needed. Lookups that may
 * find nothing are tested for false or null as well as for their result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelSettings.h"
#include "level/StateMachine.h"

namespace {

struct FolderCase {
  const char* text;
  const char* folder;
};

TEST(LevelSettingsTest, DataFolderGetsOneSeparator) {
  const FolderCase cases[] = {
      {"NumTerrainMeshes = 0\n", ""},
      {"AuxillaryFolder = data/levels/bay\n", "data/levels/bay/"},
      {"AuxillaryFolder = data/levels/bay/\n", "data/levels/bay/"},
      {"AuxillaryFolder = data\\levels\\bay\\\n", "data\\levels\\bay\\"},
  };
  // A missing key gives an empty folder, not a lone "/", and a closing backslash already counts as
  // the separator.
  for (const FolderCase& c : cases) EXPECT_EQ(LevelDataFolder(c.text), c.folder) << c.text;
  EXPECT_FALSE(RawAuxiliaryFolder("Foo = 1\n"));
  EXPECT_EQ(*RawAuxiliaryFolder("AuxillaryFolder = data/bay\n"), "data/bay");
}

TEST(LevelSettingsTest, CompanionFilesReplaceTheExtension) {
  EXPECT_EQ(*TriggerFilePath("data/levels/bay.lvl"), "data/levels/bay_triggers.bin");
  // With nothing in front of the extension there is no name to build on, so the result is empty.
  EXPECT_FALSE(TriggerFilePath(".lvl"));
  EXPECT_FALSE(TriggerFilePath(""));
  EXPECT_EQ(*CompanionFilePath("a.lvl", "_scripts.bin"), "a_scripts.bin");
}

TEST(LevelSettingsTest, BlockWordsSplitAtBlanksTabsLinesAndCommas) {
  const char* text = "CutScenes = { intro.mesh, 3 1\n\toutro.mesh 4,0 extra }\n";
  const std::vector<std::string> words = SplitBlockWords(text, "CutScenes");
  EXPECT_EQ(words, (std::vector<std::string>{"intro.mesh", "3", "1", "outro.mesh", "4", "0", "extra"}));
  EXPECT_TRUE(SplitBlockWords(text, "Characters").empty());
}

struct FogCase {
  const char* text;
  float detail;
  const char* block;
};

TEST(LevelSettingsTest, FogBlockFollowsTheFogDetail) {
  const char* all = "lowfog = { a = 1 }\nmedfog = { a = 2 }\nfog = { a = 3 }\n";
  const char* noLow = "medfog = { a = 2 }\nfog = { a = 3 }\n";
  // An absent block falls through to the next higher detail: at 0.0 without lowfog, medfog is
  // chosen, then fog. The name must match whole, so skyfog does not pass for fog.
  const FogCase cases[] = {
      {all, 0.0f, "lowfog"}, {all, 0.5f, "medfog"}, {all, 0.75f, "fog"},   {all, 1.0f, "fog"},
      {noLow, 0.0f, "medfog"}, {"fog = { a = 3 }\n", 0.0f, "fog"}, {"skyfog = { a = 1 }\n", 1.0f, nullptr},
  };
  for (const FogCase& c : cases) {
    const char* chosen = SelectFogBlock(c.text, c.detail);
    if (c.block == nullptr) {
      EXPECT_EQ(chosen, nullptr) << c.text;
    } else {
      ASSERT_NE(chosen, nullptr) << c.text;
      EXPECT_STREQ(chosen, c.block) << c.text << " at " << c.detail;
    }
  }
}

TEST(LevelSettingsTest, DetailTables) {
  EXPECT_EQ(TextureCacheRatios(1.0f), (std::vector<float>{0, 0, 110, 120, 140, 130, 110, 100, 100, 30, 8}));
  EXPECT_EQ(TextureCacheRatios(0.5f), (std::vector<float>{0, 0, 110, 120, 140, 130, 110, 100, 100, 50}));
  // The first eight ratios are the same at each detail tested; only the tail differs.
  EXPECT_EQ(TextureCacheRatios(0.0f), (std::vector<float>{0, 0, 110, 120, 140, 130, 110, 100, 50, 20}));
  const auto high = ShadowCasterCounts(1.0f);
  const auto medium = ShadowCasterCounts(0.75f);
  const auto low = ShadowCasterCounts(0.25f);
  for (size_t i = 0; i < kShadowLayerCount; ++i) {
    EXPECT_EQ(high[i], i == 7 || i == 8 ? 8u : 0u);
    EXPECT_EQ(medium[i], i == 6 ? 2u : 0u);
    EXPECT_EQ(low[i], 0u);
  }
}

struct Machine : CStateMachine {};

TEST(StateMachineTest, SetStateStartsOverEvenForTheSameState) {
  Machine machine;
  machine.SetState(2);
  machine.SetSubState(5);
  machine.stateTime = machine.subStateTime = 1.5f;
  // Returning early for an unchanged state would leave sub-state 5 and both times at 1.5.
  machine.SetState(2);
  EXPECT_EQ(machine.GetState(), 2);
  EXPECT_EQ(machine.GetSubState(), 0);
  EXPECT_EQ(machine.stateTime, 0.0f);
  EXPECT_EQ(machine.subStateTime, 0.0f);
}

}  // namespace
