/*
 * Exercises the player profile as an ini file: the defaults, the limits on loaded values, what
 * each kind of save writes back, and the yearless growth of the competitors.
 */
#include "ship/PlayerProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/Random.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own temporary folder as the working directory, so the relative paths that
// Load and Save take end up there. WriteProfile makes the file, the profile reads it, and ReadBack
// returns the raw text for checks on what was written.
class PlayerProfileTest : public ::testing::Test {
 protected:
  std::string WriteProfile(const std::string& keys) {
    dir.Write("data/profiles/ann.ini", "[Profile]\n" + keys);
    return "data/profiles/ann.ini";
  }
  std::string ReadBack() const {
    std::ifstream file(dir.Path() / "data/profiles/ann.ini");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  testing_support::TempDir dir;
  // Declared after dir because it is built from dir's path, and members are initialised in the
  // order of their declaration.
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
};

}  // namespace

TEST_F(PlayerProfileTest, ResetMakesTheDefaultPlayer) {
  PlayerProfile profile;
  EXPECT_EQ(profile.name, "Default Player");
  EXPECT_FLOAT_EQ(profile.cash, 100000.0f);
  EXPECT_EQ(profile.challengesCompleted, 10);
  EXPECT_TRUE(profile.defaultPlayer);
  // A ship that has not been assigned a port carries -1, as 0 would be an index.
  EXPECT_EQ(profile.ships[2].port, -1);
  EXPECT_EQ(profile.competitors[9].name, "Rilkean Coast");
  EXPECT_EQ(profile.description,
            "Name: Default Player\nReputation: 10 (out of 100)\nCash Available: $100000\n"
            "Challenge Levels Completed: 10\n\nWarning!!!  Your profile won't be saved when using the default player.");
}

TEST_F(PlayerProfileTest, LoadHoldsValuesInRange) {
  struct Case {
    const char* keys;
    float reputation;
    float cash;
    int32_t challenges;
  };
  // Values out of range are not treated alike: a reputation of 101 falls back to 10, a cash of -5
  // becomes 0, and a challenge of 11 or -1 becomes 0. A reputation of 99.9 loses its fraction and
  // becomes 99. Missing cash gives 100000 and a missing challenge 0, although a new profile starts
  // with 10.
  const Case cases[] = {{"Reputation=100\nCash=12345.000000\nChallenge=10\n", 100.0f, 12345.0f, 10},
                        {"Reputation=101\nCash=-5\nChallenge=11\n", 10.0f, 0.0f, 0},
                        {"Reputation=99.9\nChallenge=-1\n", 99.0f, 100000.0f, 0},
                        {"Reputation=0\nCash=7\n", 0.0f, 7.0f, 0}};
  for (const Case& c : cases) {
    PlayerProfile profile;
    ASSERT_TRUE(profile.Load(WriteProfile(c.keys))) << c.keys;
    EXPECT_FLOAT_EQ(profile.reputation, c.reputation) << c.keys;
    EXPECT_FLOAT_EQ(profile.cash, c.cash) << c.keys;
    EXPECT_EQ(profile.challengesCompleted, c.challenges) << c.keys;
    EXPECT_TRUE(profile.careerGame);
    EXPECT_FALSE(profile.defaultPlayer);
  }
}

TEST_F(PlayerProfileTest, MissingFileGivesTheDefaults) {
  PlayerProfile profile;
  // Load reports the failure but still fills the profile, so a caller that ignores the result has
  // usable defaults. They differ from those of a new profile in the name and in a shorter
  // description.
  EXPECT_FALSE(profile.Load("data/profiles/nobody.ini"));
  EXPECT_EQ(profile.name, "No Name");
  EXPECT_FLOAT_EQ(profile.cash, 100000.0f);
  EXPECT_FLOAT_EQ(profile.reputation, 10.0f);
  EXPECT_EQ(profile.competitors[4].cash, 50000);
  EXPECT_EQ(profile.description, "Name: No Name\nCash Available: $100000\n");
  // A path that leads out of the game folder is refused too.
  EXPECT_FALSE(profile.Load("../outside.ini"));
}

TEST_F(PlayerProfileTest, CompetitorClassesComeFromCompShip) {
  PlayerProfile profile;
  // The digit at position k sets the class of competitor k: 1 is small, 2 medium, 3 fancy and 4
  // big. The fifth has no digit and becomes small. The number in Comp3Cash counts from 0 as well.
  profile.Load(WriteProfile("CompShip=1234\nComp3Cash=777\n"));
  const char* expected[] = {"Small Ship", "Medium Ship", "Fancy Ship", "Big Ship", "Small Ship"};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(profile.competitors[k].shipClass, expected[k]) << k;
  EXPECT_EQ(profile.competitors[3].cash, 777);
}

TEST_F(PlayerProfileTest, SaveWritesEverythingButNameAndChallenge) {
  PlayerProfile profile;
  profile.Load(WriteProfile("Name=Ann\nChallenge=3\nCompShip=4\n"));
  profile.cash = 12345.0f;
  profile.ships[1].owned = true;
  profile.ships[1].rooms = 12;
  profile.challengesCompleted = 5;
  ASSERT_TRUE(profile.Save());
  const std::string text = ReadBack();
  EXPECT_NE(text.find("Cash=12345.000000"), std::string::npos);
  EXPECT_NE(text.find("ShipOwned1=1"), std::string::npos);
  // The file held only the digit 4. Saving writes all ten competitors, and the nine without a
  // digit were loaded as small ships, so nine ones follow.
  EXPECT_NE(text.find("CompShip=4111111111"), std::string::npos);
  // The count in memory is 5 by now, but Save leaves the 3 in the file; only SaveChallengeProgress
  // below replaces it.
  EXPECT_NE(text.find("Challenge=3"), std::string::npos);
  PlayerProfile again;
  again.Load("data/profiles/ann.ini");
  EXPECT_EQ(again.name, "Ann");
  EXPECT_FLOAT_EQ(again.cash, 12345.0f);
  EXPECT_EQ(again.ships[1].rooms, 12);
  EXPECT_EQ(again.challengesCompleted, 3);
  ASSERT_TRUE(profile.SaveChallengeProgress());
  again.Load("data/profiles/ann.ini");
  EXPECT_EQ(again.challengesCompleted, 5);
  // This profile was not loaded from a file, and Save reports failure for it.
  PlayerProfile unsaved;
  EXPECT_FALSE(unsaved.Save());
}

TEST_F(PlayerProfileTest, ChallengeCountOutsideTheLevelsIsIgnored) {
  PlayerProfile profile;
  for (int32_t n : {11, -1}) {
    profile.SetChallengesCompleted(n);
    EXPECT_EQ(profile.challengesCompleted, 10) << n;
  }
  profile.SetChallengesCompleted(0);
  EXPECT_EQ(profile.challengesCompleted, 0);
}

TEST_F(PlayerProfileTest, CompetitorsGainAndMoveUpAClass) {
  PlayerProfile profile;
  // A class that is not known gains nothing, so the other competitors keep out of the result, as
  // the check on the third one shows.
  for (CompetitorRecord& competitor : profile.competitors) competitor.shipClass = "Unknown";
  profile.competitors[0].shipClass = "Small Ship";
  profile.competitors[0].cash = 75000;
  profile.competitors[1].shipClass = "Big Ship";
  profile.competitors[1].cash = 0;
  // The test draws the same numbers in the same order as AdvanceCompetitors, then seeds again with
  // 11 so that the method gets that sequence from its start.
  platform::SeedRandom(11);
  const int gain = platform::Random() % 60000 + 10000;
  // The second draw happens only if the cash passes 80000, because && stops early; drawing it
  // regardless would shift the later numbers. A gain of 20000 gives 95000, and moving up then
  // leaves 15000.
  const bool upgrade = 75000 + gain > 80000 && platform::Random() % 2 == 0;
  // A big ship is the last class, so it gains cash without moving up.
  const int bigGain = platform::Random() % 90000 + 40000;
  platform::SeedRandom(11);
  profile.AdvanceCompetitors();
  EXPECT_EQ(profile.competitors[0].shipClass, upgrade ? "Medium Ship" : "Small Ship");
  EXPECT_EQ(profile.competitors[0].cash, 75000 + gain - (upgrade ? 80000 : 0));
  EXPECT_EQ(profile.competitors[1].shipClass, "Big Ship");
  EXPECT_EQ(profile.competitors[1].cash, bigGain);
  EXPECT_EQ(profile.competitors[2].cash, 0);
}

TEST(PlayerFileNameTest, RefusesNamesThatAreNotOnePlainFile) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Spaces are accepted inside a name, while separators, a drive colon, a wildcard, a control
  // character and names made of dots are refused.
  const Case cases[] = {{"Ann", true},        {"Captain Ann 2", true}, {"", false},     {"..", false},
                        {"../ann", false},    {"a/b", false},          {"a\\b", false}, {"c:ann", false},
                        {"ann*", false},      {"tab\there", false},    {".", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSafePlayerFileName(c.name), c.safe) << c.name;
  std::string path = "unchanged";
  EXPECT_FALSE(MakeProfilePath("../../etc/passwd", path));
  // A refused name must leave the caller's string as it was.
  EXPECT_EQ(path, "unchanged");
  ASSERT_TRUE(MakeProfilePath("Ann", path));
  EXPECT_EQ(path, "data/profiles/Ann.ini");
}
