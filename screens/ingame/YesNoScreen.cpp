/*
 * Builds the exit confirmation as a centred picture with two buttons on it, and on each update
 * turns the selected button or Esc into one of two answers. Both answers clear the modal flag and
 * mark the window for destruction; Yes then also shuts the game down and puts the main screen at
 * the bottom of the layers.
 */
#include "screens/ingame/YesNoScreen.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "ingame/GameShutdown.h"
#include "ingame/IngameScreens.h"
#include "screens/ingame/KeyPoll.h"
#include "screens/frontend/MainScreen.h"
#include "screens/ingame/IngameInterface.h"
#include "ui/UIButton.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSprite.h"

// A 1024 pixel screen and a 301 pixel picture give 361; a picture larger than the screen gives a
// negative corner.
int CentredOrigin(int screen, int picture) { return (screen - picture) / 2; }

void CYesNoScreen::OnAdded(bool added) {
  (void)added;
  LoadArt(kYesNoArtSet);
  CUIManager* manager = Elements();
  CGameWorld* world = GetGameWorld();
  const int32_t click = InterfaceSoundId(kDownClickSound);
  const int32_t hover = InterfaceSoundId(kIngameRolloverSound);
  if (manager == nullptr || world == nullptr) return;
  CArtSprite* background = Sprite("Background");
  x0_ = CentredOrigin(static_cast<int>(world->GetScreenWidth()), background != nullptr ? background->GetFrameWidth() : 0);
  y0_ = CentredOrigin(static_cast<int>(world->GetScreenHeight()), background != nullptr ? background->GetFrameHeight() : 0);
  manager->AddElement(new CUISprite(0, background, x0_, y0_, false));
  for (const auto& [id, entry] : {std::pair{kYesButtonId, "Yes"}, std::pair{kNoButtonId, "No"}}) {
    manager->AddElement(new CUIButton(id, Sprite(entry), x0_, y0_, -1, click, hover, 0, false, false));
  }
  DebugPrintf("Window: exit confirmation\n");
}

void CYesNoScreen::Update(float dt) {
  // Once answered, the window stays marked until it is removed, and this stops a second answer.
  if (IsMarkedForDestroy()) return;
  CUIActionLayer::Update(dt);
  CUIManager* manager = Elements();
  int32_t s = manager != nullptr ? manager->GetSelectedId() : -1;
  // Read after the selected button, so Esc wins over a Yes chosen in the same update.
  if (KeyPressedSinceLastQuery(vk::kEscape)) s = kNoButtonId;
  if (s == kYesButtonId) AnswerYes();
  if (s == kNoButtonId) AnswerNo();
}

void CYesNoScreen::AnswerYes() {
  CGameWorld* world = GetGameWorld();
  MarkForDestroy();
  // Cleared before the world is tested, so the interface is released even without one.
  IngameModalFlag() = 0;
  if (world == nullptr) return;
  DebugPrintf("Exit: back to the title menu\n");
  ShutDownGame(*world);
  world->InsertLayerAtBottom(new CMainScreen(true));
}

void CYesNoScreen::AnswerNo() {
  DebugPrintf("Exit: back to the game\n");
  IngameModalFlag() = 0;
  if (const auto& show = GetIngameScreens().showBookRooms) show(true);
  MarkForDestroy();
}
