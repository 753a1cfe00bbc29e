/*
 * Follows the exit menu's two ways out: confirming the exit, which swaps the game for the title
 * menu, and Save, which writes a career game directly but asks for a name in other games. The save
 * tests set the shared player profile before the world is made and reset it once the world's block
 * has closed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "InterfaceFixture.h"
#include "ingame/IngameScreens.h"
#include "screens/frontend/MainScreen.h"
#include "screens/ingame/YesNoScreen.h"
#include "ship/PlayerProfile.h"

namespace {

using namespace interface_test;

// The exit menu's Save pressed.
void PressSave(CIngameInterface& face) {
  // The menu is opened and settled before its button is clicked, and the last update lets the bar
  // act on the click, so callers can check the outcome at once.
  face.PressMenuButton(kExitMenu);
  Settle(face);
  Click(face, bar_id::kSave);
  face.Update(0.01f);
}

TEST(ExitConfirmation, YesEndsTheGameAndReturnsToTheTitleMenu) {
  InterfaceWorld game(800, 600);
  ASSERT_TRUE(game.Ready());
  auto* screen = new CYesNoScreen();
  game.World().PushLayer(screen);
  IngameModalFlag() = 1;
  CUIElement* yes = FindElement(GetLayerUIManager(*screen), kYesButtonId);
  ASSERT_NE(yes, nullptr);
  // The button's state is set directly, and the screen acts on it in its own update. The world is
  // not updated, so the logic and the interface are marked for destruction but can still be asked
  // about it.
  yes->SetState(kUIStateSelected);
  screen->Update(0.01f);
  EXPECT_EQ(IngameModalFlag(), 0u);
  const auto& layers = game.World().GetLayers();
  ASSERT_FALSE(layers.empty());
  EXPECT_NE(dynamic_cast<CMainScreen*>(layers.front()), nullptr) << "a new title menu at the bottom";
  EXPECT_TRUE(game.Logic().IsMarkedForDestroy());
  EXPECT_TRUE(game.Interface().IsMarkedForDestroy());
  EXPECT_FALSE(layers.front()->IsMarkedForDestroy());
}

// A career save that could not be written says so and shows no "Game Saved".
TEST(CareerSave, AFailedSaveIsReportedOnTheTicker) {
  GetPlayerProfile().Reset();
  GetPlayerProfile().careerGame = true;
  {
    InterfaceWorld game(800, 600);
    ASSERT_TRUE(game.Ready());
    CIngameInterface& face = game.Interface();
    // Unlike the successful save below, this one sets no file path and makes no profiles folder.
    PressSave(face);
    EXPECT_EQ(face.Messages().message, kSaveFailedText);
    EXPECT_EQ(StateOf(face, bar_id::kSavedCaption), kUIStateInactive);
  }
  GetPlayerProfile().Reset();
}

// Outside a career game the save-name screen opens and the bar waits for it.
TEST(CareerSave, OtherGamesAskForAName) {
  GetPlayerProfile().Reset();
  uint8_t* given = nullptr;
  // The opener is handed the address of the interface's frozen flag. That flag is 1 while the name
  // is asked for, and the bar takes clicks again only when it is cleared.
  GetIngameScreens().openSaveScreen = [&given](CGameWorld&, uint8_t* frozen) { given = frozen; };
  {
    InterfaceWorld game(800, 600);
    ASSERT_TRUE(game.Ready());
    CIngameInterface& face = game.Interface();
    PressSave(face);
    ASSERT_EQ(given, face.FrozenFlag());
    EXPECT_EQ(*given, 1);
    Click(face, bar_id::kBuild);
    face.Update(0.01f);
    EXPECT_EQ(StateOf(face, bar_id::kBuild), kUIStateNormal) << "frozen: the bar takes no clicks";
    EXPECT_EQ(face.GetOpenMenu(), kExitMenu);
    *given = 0;
  }
  // The opener refers to a local variable of this test, so it must not outlive it.
  GetIngameScreens().openSaveScreen = nullptr;
}

// A career save writes the game without a name and shows "Game Saved" until
// the status clock has gone on by more than 5, never while the game is paused.
TEST(CareerSave, GameSavedShowsUntilTheClockHasGoneOnByFive) {
  GetPlayerProfile().Reset();
  PlayerProfile& profile = GetPlayerProfile();
  profile.careerGame = true;
  profile.defaultPlayer = false;
  profile.filePath = "data/profiles/Skipper.ini";
  {
    InterfaceWorld game(800, 600);
    ASSERT_TRUE(game.Ready());
    std::error_code error;
    // The profile's path is relative, so its folder is made inside the test's own directory.
    std::filesystem::create_directories(game.Dir().Path() / "data/profiles", error);
    CIngameInterface& face = game.Interface();
    face.SetStatusClock(100.0f);
    PressSave(face);
    ASSERT_EQ(StateOf(face, bar_id::kSavedCaption), kUIStateNormal) << face.Messages().message;
    face.TogglePause();
    // 100 updates of 0.1 make 10, twice the time the caption would last if the clock ran.
    for (int i = 0; i < 100; ++i) face.Update(0.1f);
    EXPECT_EQ(StateOf(face, bar_id::kSavedCaption), kUIStateNormal) << "paused: the clock stands";
    face.TogglePause();
    const std::pair<float, int32_t> clocks[] = {{104.0f, kUIStateNormal}, {105.0f, kUIStateNormal}, {106.0f, kUIStateInactive}};
    for (const auto& [clock, state] : clocks) {
      face.SetStatusClock(clock);
      // A step of 0 lets the caption be judged at exactly the clock just set: 104 and 105 still
      // show it, 106 does not.
      face.Update(0.0f);
      EXPECT_EQ(StateOf(face, bar_id::kSavedCaption), state) << clock;
    }
  }
  GetPlayerProfile().Reset();
}

}  // namespace
