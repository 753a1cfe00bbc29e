/*
 * Shows two logo layers in turn and then pushes the main menu. Each layer loads its art and sound
 * in OnAdded and stays until its button is pressed, its own end condition is met or its art failed
 * to load. It then stops the sounds, marks itself for destruction and pushes its successor, so the
 * chain goes on even when art is missing.
 */
#include "screens/frontend/SplashScreens.h"

#include "framework/FileUtils.h"
#include "framework/FrameClock.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "platform/Clock.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/frontend/MainScreen.h"
#include "ui/UIButton.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr int kLogoHalfWidth = 320;
constexpr int kLogoHalfHeight = 240;
constexpr int32_t kNillButtonId = 0;
constexpr uint32_t kLeftMouseKey = 0x01;
constexpr uint32_t kRightMouseKey = 0x02;

}  // namespace

CSplashLayerBase::~CSplashLayerBase() {
  // The elements point at the sprites: they go first.
  if (CUIManager* manager = GetLayerUIManager(*this)) manager->DeleteAll();
}

// The logo stays hidden and still until both sprites exist and the elements are added. A false
// return can leave a sprite set but no element in the manager.
bool CSplashLayerBase::LoadLogo(const char* artSet, const char* logoEntry, int hotkey) {
  CArtSet* art = GetLayerArtSet(*this);
  CUIManager* manager = GetLayerUIManager(*this);
  CGameWorld* world = GetGameWorld();
  if (art == nullptr || manager == nullptr || world == nullptr || art->LoadMapped(artSet) == 0) return false;
  // Centres a 640 x 480 frame: an 800 x 600 screen gives 400 - 320 = 80 and 300 - 240 = 60. The
  // cast to int comes before the subtraction, so a smaller screen gives a negative position
  // instead of wrapping round.
  const int x = static_cast<int>(world->GetScreenWidth() / 2) - kLogoHalfWidth;
  const int y = static_cast<int>(world->GetScreenHeight() / 2) - kLogoHalfHeight;
  logo_ = art->CreateSprite(logoEntry);
  button_ = art->CreateSprite("NillButton");
  if (logo_ == nullptr || button_ == nullptr) {
    DebugPrintf("Splash: '%s' lacks '%s' or 'NillButton'\n", artSet, logoEntry);
    return false;
  }
  logo_->looping = false;
  logo_->visible = false;
  logo_->animating = false;
  manager->AddElement(new CUISprite(-1, logo_, x, y, false));
  manager->AddElement(new CUIButton(kNillButtonId, button_, 0, 0, hotkey, 0, 0, 0, false, false));
  logo_->visible = true;
  logo_->animating = true;
  return true;
}

bool CSplashLayerBase::ButtonPressed() {
  CUIManager* manager = GetLayerUIManager(*this);
  // The button's id is 0, so the element lookup makes sure that a 0 from the manager really stands
  // for a button it holds.
  return manager != nullptr && manager->GetIdIfState(kUIStateSelected) == kNillButtonId &&
         manager->FindElement(kNillButtonId) != nullptr;
}

// ---------------------------------------------------------------- publisher

void CVRNHSplashScreenLogic::OnAdded(bool added) {
  (void)added;
  SetClearFrame(true);
  loaded_ = LoadLogo(kArtSet, "Opening", 0);
  if (Logo() != nullptr) Logo()->looping = true;
  PlayFrontEndSound(kSound);
  // The time spent loading is not one long frame step.
  SetFrameTimeBase(platform::TimeGetTime() + kClockOffset);
}

// A missing logo counts as finished. With 30 frames the answer turns true at index 29.
bool CVRNHSplashScreenLogic::AtLastFrame() const {
  return Logo() == nullptr || Logo()->frameIndex >= Logo()->FrameCount() - 1;
}

void CVRNHSplashScreenLogic::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  CUIActionLayer::Update(dt);
  if (loaded_ && !ButtonPressed() && !AtLastFrame()) return;
  MarkForDestroy();
  // The sounds stop before the next layer is pushed, because that layer starts its own in OnAdded.
  StopFrontEndSounds();
  DebugPrintf("Splash: publisher logo done\n");
  if (CGameWorld* world = GetGameWorld()) world->PushLayer(new CSplashScreen());
}

// ---------------------------------------------------------------- maker

void CSplashScreen::OnAdded(bool added) {
  (void)added;
  SetClearFrame(true);
  PlayFrontEndSound(kSound);
  loaded_ = LoadLogo(kArtSet, "Background", static_cast<int>(vk::kEscape));
  DiscardPendingPresses({vk::kEscape, kLeftMouseKey, kRightMouseKey, vk::kSpace});
  timeLeft_ = kShowSeconds;
}

void CSplashScreen::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  CUIActionLayer::Update(dt);
  timeLeft_ -= dt;
  // With steps of 0.5 s, 0.3 s is left after 23 updates and the 24th ends the splash.
  if (loaded_ && !ButtonPressed() && timeLeft_ > 0.0f) return;
  StopFrontEndSounds();
  MarkForDestroy();
  DebugPrintf("Splash: maker logo done\n");
  if (CGameWorld* world = GetGameWorld()) world->PushLayer(new CMainScreen(false));
}
