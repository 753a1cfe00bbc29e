/*
 * Feeds creature definitions from text and from files and checks what is kept, what falls back to
 * a default and what is refused. Reading from text fills one definition, with its constants among
 * the rest, while loading a file adds a definition to a table that outlives the call. The file
 * test works in a temporary folder and empties that table before and after itself.
 */
#include "actors/CreatureDefinition.h"

#include <gtest/gtest.h>

#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

TEST(CreatureDefinitionTest, ReadsCharacterAnimationsListsAndConstants) {
  const char* text =
      "[Character]\r\nMeshFilename=data/creatures/dude.mesh\r\nObjectName=Dude\r\nMaxHitPoints=150\r\n"
      "[Animations]\r\nJump=jump_a\r\nHitRightLeg=ouch\r\n"
      "[Constants]\r\nGravity=12.5\r\nCanMoveInJump=0.0\r\n"
      "ForwardAnims = {\n walk 1.5,\n run 2, jog 3\n sprint -1\n idle 0\n  noweight\n}\n"
      "DeathHeadReactions = {\n fall_back,\n\tspin\n}\n";
  CreatureDefinition def;
  def.ReadFromText(text);
  EXPECT_EQ(def.meshFile, "data/creatures/dude.mesh");
  EXPECT_EQ(def.objectName, "Dude");
  EXPECT_EQ(def.id, "");
  EXPECT_EQ(def.maxHitPoints, 150);
  EXPECT_EQ(def.startingHitPoints, 1);
  EXPECT_EQ(def.animations[0], "jump_a");
  EXPECT_EQ(def.animations[20], "ouch");
  EXPECT_EQ(def.animations[1], "");
  // A line gives at most one entry, its first, so jog is lost behind run. An entry with a negative
  // weight or none at all is dropped, but a weight of zero is kept.
  const WeightedAnimList expected = {{"walk", 1.5f}, {"run", 2.0f}, {"idle", 0.0f}};
  EXPECT_EQ(def.forwardAnims, expected);
  EXPECT_TRUE(def.backwardAnims.empty());
  EXPECT_EQ(def.deathReactions[0], (std::vector<std::string>{"fall_back", "spin"}));
  EXPECT_TRUE(def.deathReactions[6].empty());
  CreatureConstants defaults;
  EXPECT_FLOAT_EQ(def.constants.Gravity, 12.5f);
  EXPECT_EQ(def.constants.CanMoveInJump, 0);
  // Constants that the text does not name keep their defaults.
  EXPECT_FLOAT_EQ(def.constants.RunForwardSpeed, defaults.RunForwardSpeed);
  EXPECT_FLOAT_EQ(def.constants.CrouchLateralSpeed, 6.0f);
}

TEST(CreatureDefinitionTest, ConstantValues) {
  struct Case {
    const char* line;
    float gravity;
    uint8_t canMoveInJump;
  };
  const Case cases[] = {
      {"Gravity=-9999", 20.0f, 1},
      {"CanMoveInJump=2", 20.0f, 1},
      {"CanMoveInJump=0", 20.0f, 0},
      {"Gravity=3", 3.0f, 1},
  };
  // A gravity of -9999 leaves the default of 20 in place, while 3 replaces it. The jump switch is
  // stored as 0 or 1, so 2 becomes 1.
  for (const Case& c : cases) {
    CreatureConstants constants;
    const std::string text = std::string("[Constants]\r\n") + c.line + "\r\n";
    constants.ReadFromIni(text.c_str());
    EXPECT_FLOAT_EQ(constants.Gravity, c.gravity) << c.line;
    EXPECT_EQ(constants.CanMoveInJump, c.canMoveInJump) << c.line;
  }
}

TEST(CreatureDefinitionTest, TableLoadsConfinedFilesOnly) {
  TempDir dir;
  dir.Write("chars/dude.ini", "[Character]\r\nObjectName=Dude\r\n");
  ScopedWorkingDirectory cwd(dir.Path());
  platform::DebugCapture capture;
  ClearCreatureDefinitions();
  EXPECT_TRUE(LoadCreatureDefinition("chars/dude.ini"));
  EXPECT_FALSE(LoadCreatureDefinition("chars/missing.ini"));
  EXPECT_TRUE(capture.Contains("Error Loading File: 'chars/missing.ini' - Check Path and File Exists!\n"));
  // An absolute path and one that climbs out of the working folder both fail. Together with the
  // missing file they add no entry, so the table holds just the first definition.
  EXPECT_FALSE(LoadCreatureDefinition("/etc/passwd"));
  EXPECT_FALSE(LoadCreatureDefinition("../x.ini"));
  ASSERT_EQ(GetCreatureDefinitions().size(), 1u);
  EXPECT_EQ(GetCreatureDefinitions()[0].objectName, "Dude");
  ClearCreatureDefinitions();
}

}  // namespace
