#include <gtest/gtest.h>

#include "InterfaceFixture.h"
#include "ingame/IngameScreens.h"
#include "screens/MainScreen.h"
#include "screens/ingame/YesNoScreen.h"
#include "ship/PlayerProfile.h"

namespace {

using namespace interface_test;

// The exit menu's Save pressed.
void PressSave(CIngameInterface& face) {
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
  GetIngameScreens().openSaveScreen = nullptr;
}

}  // namespace
