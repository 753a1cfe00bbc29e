// The interface's frame: the frozen and modal states, the ticker's scroll,
// pause, the status refresh timer, the bar's buttons, the exit menu's items,
// Esc and the game-speed keys.
#include <cmath>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "screens/frontend/CareerPage.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/ingame/KeyPoll.h"
#include "screens/ingame/YesNoScreen.h"
#include "ship/PlayerProfile.h"
#include "ship/SavedGame.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UISprite.h"
#include "ui/UITicker.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr float kTickerStep = 0.033f;
constexpr float kRefreshStep = 0.5f;
constexpr float kSavedCaptionClock = 5.0f;
constexpr float kMaxDoubledScale = 129.0f;

bool IsCaptionOrAlert(int32_t id) {
  return id == bar_id::kEmergency || id == bar_id::kPauseCaption || id == bar_id::kPauseHint ||
         id == bar_id::kSavedCaption;
}

}  // namespace

void CIngameInterface::ResetBarStates() {
  CUIManager* manager = Elements();
  if (manager == nullptr) return;
  for (uint32_t i = 0; i < manager->GetElementCount(); ++i) {
    CUIElement* element = manager->GetElement(i);
    if (!IsCaptionOrAlert(element->GetId())) element->SetState(kUIStateNormal);
  }
}

void CIngameInterface::SetElementState(int32_t id, int32_t state) {
  if (CUIManager* manager = Elements()) manager->SetStateIfId(id, state);
}

int32_t CIngameInterface::ElementState(int32_t id) {
  CUIManager* manager = Elements();
  CUIElement* element = manager != nullptr ? manager->FindElement(id) : nullptr;
  return element != nullptr ? element->GetState() : kUIStateInactive;
}

void CIngameInterface::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  if (frozen_ != 0 || IngameModalFlag() != 0) {
    ResetBarStates();
    return;
  }
  ScrollTicker(dt);
  if (KeyPressedSinceLastQuery(vk::Letter('P'))) TogglePause();
  CUIManager* manager = Elements();
  if (manager != nullptr && manager->GetSelectedId() == bar_id::kPause) {
    SetElementState(bar_id::kPause, kUIStateNormal);
    TogglePause();
  }
  if (ElementState(bar_id::kSavedCaption) != kUIStateInactive && statusClock_ - savedAt_ > kSavedCaptionClock)
    SetElementState(bar_id::kSavedCaption, kUIStateInactive);
  StepRefreshTimer(dt);
  if (IsSliding()) {
    StepPanels(dt);
    return;
  }
  CUIActionLayer::Update(dt);
  UpdateCashReadout();
  UpdateDeckSelection();
  ResetChallengeCash();
  UpdateHazardWarning();
  ShowGameSpeed();
  if (heldCharacter_ != kNoHeldCharacter) DragCharacter(dt);
  ReportStandingPeople(dt);
  if (logic_.GetPlacing() == kPlacingActive) {
    ResetBarStates();
    return;
  }
  UpdateCameraButtons(dt);
  const int32_t s = manager != nullptr ? manager->GetSelectedId() : -1;
  HandleBarButton(s);
  if (openMenu_ == kBuildMenu) HandleBuildMenu(s);
  if (openMenu_ == kStatsMenu) HandleStatsMenu(s);
  if (openMenu_ == kExitMenu) HandleExitMenu(s);
  if (KeyPressedSinceLastQuery(vk::kEscape) && IngameModalFlag() == 0) OpenExitConfirmation();
  PollSpeedKeys();
}

void CIngameInterface::ScrollTicker(float dt) {
  if (logic_.paused || ticker_ == nullptr || ticker_->scrollX <= -ticker_->GetTextWidth()) return;
  tickerTimer_ += dt;
  while (tickerTimer_ >= kTickerStep) {
    ticker_->scrollX -= 1;
    tickerTimer_ -= kTickerStep;
  }
}

void CIngameInterface::StepRefreshTimer(float dt) {
  if (logic_.paused) return;
  refreshTimer_ += dt;
  if (refreshTimer_ <= kRefreshStep) return;
  refreshTimer_ -= kRefreshStep;
  RefreshStatus();
  statusClock_ += 1.0f;
  const int32_t ticks = WholeInt32(statusClock_);
  if (ticks % 120 == 0) DebugPrintf("Clock: minute %d\n", ticks / 120);
}

void CIngameInterface::TogglePause() {
  const bool pause = !logic_.paused;
  logic_.paused = pause;
  DebugPrintf("Interface: %s\n", pause ? "paused" : "running");
  const int32_t state = pause ? kUIStateNormal : kUIStateInactive;
  SetElementState(bar_id::kPauseCaption, state);
  SetElementState(bar_id::kPauseHint, state);
}

void CIngameInterface::HandleBarButton(int32_t id) {
  using namespace bar_id;
  if (id == kBuild || id == kStats || id == kExit) {
    SetElementState(id, kUIStateNormal);
    PressMenuButton(id - kBuild);
  } else if (id == kDeckUp) {
    SetElementState(id, kUIStateHover);
    logic_.Ship().ChangeDeck(1, true);
  } else if (id == kDeckDown) {
    SetElementState(id, kUIStateNormal);
    logic_.Ship().ChangeDeck(-1, true);
  } else if (id == kDeckStats) {
    SetElementState(id, kUIStateNormal);
    OpenDeckPopup();
  } else if (id == kGameSpeed) {
    SetElementState(id, kUIStateNormal);
    CycleGameSpeed();
  } else if (id == kSway) {
    ToggleSway();
  } else if (id == kGlobe || id == kEmergency) {
    logic_.Voyage().ShowNavigationMap(true);
    SetElementState(id, kUIStateNormal);
    SetElementState(kEmergency, kUIStateInactive);
  }
}

void CIngameInterface::OpenDeckPopup() {
  CGameWorld* world = GetGameWorld();
  const auto& open = GetIngameScreens().openDeckPopup;
  if (world != nullptr && open) open(*world);
}

void CIngameInterface::ToggleSway() {
  if (GetIngameLogic() != &logic_) return;
  SetElementState(bar_id::kSway, kUIStateNormal);
  logic_.swayTarget = logic_.swayTarget > 0.0f ? 0.0f : 1.0f;
}

// The picture follows the time scale, whoever set it; a change is logged.
void CIngameInterface::ShowGameSpeed() {
  CGameWorld* world = GetGameWorld();
  CArtSprite* picture = speedPicture_ != nullptr ? speedPicture_->GetSprite() : nullptr;
  if (picture == nullptr || world == nullptr) return;
  const float scale = world->GetTimeScale();
  const int whole = std::isfinite(scale) && std::fabs(scale) < 1e9f ? static_cast<int>(scale) : 0;
  const int frame = whole == 1 ? 0 : whole == 2 ? 1 : 2;
  picture->SetFrame(frame);
  if (frame == shownSpeedFrame_) return;
  shownSpeedFrame_ = frame;
  DebugPrintf("Interface: speed picture %d\n", frame);
}

void CIngameInterface::SetGameSpeed(int frame, float scale) {
  if (speedPicture_ != nullptr && speedPicture_->GetSprite() != nullptr) speedPicture_->GetSprite()->SetFrame(frame);
  SetTimeScale(scale);
}

void CIngameInterface::SetTimeScale(float scale) {
  logic_.SetTimeScale(scale);
  DebugPrintf("Interface: speed %g\n", static_cast<double>(scale));
}

void CIngameInterface::CycleGameSpeed() {
  const int frame = speedPicture_ != nullptr && speedPicture_->GetSprite() != nullptr
                        ? speedPicture_->GetSprite()->frameIndex
                        : 0;
  if (frame == 0) SetGameSpeed(1, 2.0f);
  if (frame == 1) SetGameSpeed(2, 4.0f);
  if (frame >= 2) SetGameSpeed(0, 1.0f);
}

void CIngameInterface::PollSpeedKeys() {
  if (KeyPressedSinceLastQuery(vk::Function(1))) SetGameSpeed(0, 1.0f);
  if (KeyPressedSinceLastQuery(vk::Function(2))) SetGameSpeed(1, 2.0f);
  if (KeyPressedSinceLastQuery(vk::Function(3))) SetGameSpeed(2, 4.0f);
  // F4 leaves the speed picture as it is.
  if (KeyPressedSinceLastQuery(vk::Function(4)) && logic_.GetTimeScale() < kMaxDoubledScale)
    SetTimeScale(logic_.GetTimeScale() * 2.0f);
}

// ---------------------------------------------------------------- exit menu

void CIngameInterface::HandleExitMenu(int32_t id) {
  if (id == bar_id::kSave) {
    SetElementState(id, kUIStateNormal);
    SaveFromMenu();
  } else if (id == bar_id::kQuit) {
    SetElementState(id, kUIStateNormal);
    if (IngameModalFlag() == 0) OpenExitConfirmation();
  }
}

void CIngameInterface::SaveFromMenu() {
  if (careerGame_) {
    SaveCareerGame();
    return;
  }
  CGameWorld* world = GetGameWorld();
  const IngameScreens& screens = GetIngameScreens();
  // Without a save screen nothing would ever clear the frozen flag.
  if (world == nullptr || !screens.openSaveScreen) return;
  frozen_ = 1;
  screens.openSaveScreen(*world, &frozen_);
  if (screens.showBookRooms) screens.showBookRooms(false);
}

// The career game saves under its ship's career file; the caption shows only
// when the file was written.
void CIngameInterface::SaveCareerGame() {
  PlayerProfile& profile = GetPlayerProfile();
  profile.cash = static_cast<float>(logic_.Profile().cash);
  std::vector<CAnimatedObject*> rooms;
  CollectGuestRooms(logic_.GetLevelObjects(), rooms);
  const size_t ship = static_cast<size_t>(profile.lastShipPlayed) % kShipClassCount;
  profile.ships[ship].rooms = static_cast<int32_t>(rooms.size());
  const bool profileSaved = profile.Save();
  // The career page finds the save by the same path.
  std::string path;
  const bool saved = BuildCareerSavePath(path) && logic_.SaveGame(path);
  if (!saved || !profileSaved) {
    ShowMessage(kSaveFailedText);
    DebugPrintf("Interface: career save failed\n");
    return;
  }
  SetElementState(bar_id::kSavedCaption, kUIStateNormal);
  savedAt_ = statusClock_;
  DebugPrintf("Interface: career game saved '%s'\n", path.c_str());
}

void CIngameInterface::OpenExitConfirmation() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  world->PushLayer(new CYesNoScreen());
  IngameModalFlag() = 1;
  if (const auto& show = GetIngameScreens().showBookRooms) show(false);
}

int CIngameInterface::GetSpeedFrame() const {
  const CArtSprite* picture = speedPicture_ != nullptr ? speedPicture_->GetSprite() : nullptr;
  return picture != nullptr ? picture->frameIndex : -1;
}
