// The challenge page's level file rules and its OK on the sample scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "screens/frontend/ChallengePage.h"
#include "screens/FrontEndFixture.h"
#include "screens/frontend/FrontEndGame.h"
#include "screens/frontend/MainScreen.h"
#include "support/TempDir.h"

namespace {

using frontend_test::FrontEndWorld;
using frontend_test::Press;
using frontend_test::RecordingStarter;

// The functions under test take no path, so this fixture makes a temporary folder the working
// folder and writes the level file where they look for it. No world or screen is needed.
class LevelFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { dir_.Write("data/challenge/levelinfo.ini", text); }
  // Declared before cwd_, which is built from its path. Members are destroyed in reverse order, so
  // the working folder is released before the folder itself goes.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_{dir_.Path()};
};

// The count stays within 0 to 100: -4 gives 0, 101 gives 100, and 99999999999, too big for 32
// bits, gives 100 instead of wrapping. A missing key or a word reads as 0.
TEST_F(LevelFileTest, TheLevelCountIsClampedAndMissingReadsAsNone) {
  const std::pair<const char*, int> cases[] = {{"", 0},
                                               {"[LevelInfo]\nNumLevels=3\n", 3},
                                               {"[LevelInfo]\nNumLevels=-4\n", 0},
                                               {"[LevelInfo]\nNumLevels=ten\n", 0},
                                               {"[LevelInfo]\nNumLevels=100\n", 100},
                                               {"[LevelInfo]\nNumLevels=101\n", 100},
                                               {"[LevelInfo]\nNumLevels=99999999999\n", 100}};
  // Each case replaces the file of the one before, so the count has to be read from the file again
  // on each call.
  for (const auto& [text, count] : cases) {
    Write(text);
    EXPECT_EQ(ChallengeLevelCount(), count) << text;
  }
}

// Level 2 has only its ship, so its other values fall back. Missing cash differs by use: the text
// shows "Error" after the dollar sign, while the number is 0.
TEST_F(LevelFileTest, DescriptionsAndCashUseTheirDefaults) {
  Write("[Level1]\nLevelName=Reef\nShip=Small\nCash=5000\nDescription=Sail.\n[Level2]\nShip=Big\n");
  EXPECT_EQ(ChallengeLevelName(1), "Reef");
  EXPECT_EQ(ChallengeLevelName(2), "No Name");
  EXPECT_EQ(ChallengeDescription(1), "Ship: Small\n\nStarting Cash: $5000\n\nDescription: Sail.");
  EXPECT_EQ(ChallengeDescription(2), "Ship: Big\n\nStarting Cash: $Error\n\nDescription: No Description Available.");
  EXPECT_EQ(ChallengeStartingCash(1), 5000.0);
  EXPECT_EQ(ChallengeStartingCash(2), 0.0);
}

// The second argument is the index handed back for levels outside 1 to 10, as 0 and 11 show with
// 9.
TEST(ChallengePictureTest, LevelsOneToTenHaveTheirPicturesAndOthersKeepTheIndex) {
  const int pictures[] = {5, 13, 2, 6, 11, 14, 7, 12, 15, 4};
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(ChallengePicture(level, 9), pictures[level - 1]);
  EXPECT_EQ(ChallengePicture(0, 9), 9);
  EXPECT_EQ(ChallengePicture(11, 9), 9);
  EXPECT_EQ(ChallengeSavePath(3), "data/challenge/challenge3.sav");
}


class ChallengePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.ContentWritten());
  }
  // Not part of SetUp, so that a test can change the level file before the page reads it.
  void Open() {
    screen_ = new CMainScreen(false);
    world_.World().PushLayer(screen_);
    screen_->SetState(kMenuChallenge, -1);
  }
  void Ok() {
    // Pressing only marks the button as selected; the screen acts on it in the next Update.
    Press(screen_->GetScene(), "OK");
    screen_->Update(0.01f);
  }

  FrontEndWorld world_;
  // Registers itself as the front end's starter, so a load is recorded here and no game runs. It
  // answers true unless told otherwise.
  RecordingStarter starter_;
  platform::MessageBoxCapture boxes_;
  CMainScreen* screen_ = nullptr;
};

TEST_F(ChallengePageTest, OkLoadsTheFirstLevelsStartWithItsCashAndNumber) {
  Open();
  EXPECT_EQ(screen_->Challenges().SelectedLevel(screen_->GetScene()), 1);
  Ok();
  ASSERT_EQ(starter_.loaded.size(), 1u);
  EXPECT_EQ(starter_.loaded[0], "data/challenge/challenge1.sav");
  ASSERT_TRUE(starter_.loadSettings[0].cash.has_value());
  EXPECT_EQ(*starter_.loadSettings[0].cash, 50000.0);
  EXPECT_EQ(starter_.loadSettings[0].challengeLevel, 1);
  // The same picture that ChallengePicture gives for level 1.
  EXPECT_EQ(screen_->GetSelectionIndex(), 5) << "level 1's loading picture";
  EXPECT_TRUE(screen_->IsMarkedForDestroy());
}

TEST_F(ChallengePageTest, WithoutLevelsNothingLoadsAndThePlayerIsTold) {
  // The temporary stream closes at the end of this statement, so the shortened file is complete
  // before the page opens. Without NumLevels the count is 0.
  std::ofstream(world_.Folder() / "data/challenge/levelinfo.ini") << "[LevelInfo]\n";
  Open();
  Ok();
  EXPECT_TRUE(starter_.loaded.empty()) << "no challenge0.sav";
  EXPECT_FALSE(screen_->IsMarkedForDestroy());
  ASSERT_EQ(boxes_.Messages().size(), 1u);
}

}  // namespace
