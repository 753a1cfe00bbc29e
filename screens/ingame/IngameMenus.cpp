// The build, statistics and exit menus: the menu state machine, the panels
// that slide out of the bar, the categories and submenus with their buttons,
// the lock overlays and the statistics windows the page buttons open.
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ingame/IngameScreens.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/ingame/BuildWindow.h"
#include "screens/ingame/IngameInterface.h"
#include "ship/CommonStructureAttributes.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr float kPanelSpeed = 2000.0f;
constexpr int kOpenSlack = 15;

bool IsCategory(int32_t id) { return id >= 60 && id <= 69; }
bool IsSubmenu(int32_t id) { return id >= 70 && id <= 76; }
bool IsStructureButton(int32_t id) { return id >= 100 && id <= 200; }
bool IsPageButton(int32_t id) { return id >= 200 && id <= 300; }

int32_t PanelOfSubmenu(int32_t submenu) { return IsCategory(submenu) ? bar_id::kCategoryPanel : bar_id::kSubmenuPanel; }

template <typename Button>
std::vector<int32_t> IdsOf(const std::vector<Button>& buttons) {
  std::vector<int32_t> ids;
  for (const Button& button : buttons) ids.push_back(button.id);
  return ids;
}

// A type that names no prerequisite is never locked.
bool NeedsPrerequisite(int32_t buttonId) {
  const CCommonStructureAttributes* type = GetStructureTypeForButton(buttonId);
  return type != nullptr && !type->Prerequisite.empty();
}

}  // namespace

void CIngameInterface::SetButtonStates(const std::vector<int32_t>& ids, int32_t state) {
  CUIManager* manager = Elements();
  if (manager == nullptr) return;
  for (const int32_t id : ids) manager->SetStateIfId(id, state);
}

void CIngameInterface::SetMenusHidden(bool build, bool stats, bool exit) {
  const bool hidden[3] = {build, stats, exit};
  for (int menu = kBuildMenu; menu <= kExitMenu; ++menu)
    SetButtonStates(IdsOf(MenuButtons(menu)), hidden[menu] ? kUIStateInactive : kUIStateNormal);
}

void CIngameInterface::SwitchBuildSubmenu(int32_t hide, int32_t show) {
  if (const BuildCategory* category = IsCategory(hide) ? FindBuildCategory(hide) : nullptr)
    SetButtonStates(IdsOf(category->buttons), kUIStateInactive);
  if (const BuildCategory* category = IsCategory(show) ? FindBuildCategory(show) : nullptr)
    SetButtonStates(IdsOf(category->buttons), kUIStateNormal);
}

void CIngameInterface::SwitchStatsSubmenu(int32_t hide, int32_t show) {
  if (const StatsSubmenu* submenu = IsSubmenu(hide) ? FindStatsSubmenu(hide) : nullptr)
    SetButtonStates(IdsOf(submenu->buttons), kUIStateInactive);
  if (const StatsSubmenu* submenu = IsSubmenu(show) ? FindStatsSubmenu(show) : nullptr)
    SetButtonStates(IdsOf(submenu->buttons), kUIStateNormal);
}

void CIngameInterface::ShowLock(int32_t lockId, bool shown) {
  CUIManager* manager = Elements();
  auto* lock = manager != nullptr ? dynamic_cast<CUISprite*>(manager->FindElement(lockId)) : nullptr;
  if (lock == nullptr || lock->GetSprite() == nullptr) return;
  lock->GetSprite()->looping = false;
  lock->GetSprite()->visible = shown;
  lock->GetSprite()->animating = false;
}

void CIngameInterface::UpdateLockOverlays(bool all) {
  for (const BuildCategory& category : BuildCategories()) {
    if (!all && category.id != openSubmenu_) continue;
    for (const StructureButton& button : category.buttons) {
      if (button.lockId == 0) continue;
      if (all) ShowLock(button.lockId, false);
      else if (NeedsPrerequisite(button.id) && !IsPrerequisiteMet(button.id)) ShowLock(button.lockId, true);
    }
  }
}

void CIngameInterface::HideBuildWindowIfShown() {
  if (buildWindow_ != nullptr && !buildWindow_->IsHidden()) buildWindow_->Hide();
}

// ---------------------------------------------------------------- the state machine

void CIngameInterface::PressMenuButton(int menu) {
  DebugPrintf("Interface: menu button %d\n", menu);
  previousMenu_ = openMenu_;
  if (openMenu_ == kNoMenu) {
    openMenu_ = menu;
    menuOpening_ = 1;
    return;
  }
  const int old = openMenu_;
  if (openMenu_ == menu) {
    openMenu_ = kNoMenu;
    menuClosing_ = 1;
  } else {
    openMenu_ = menu;
    menuOpening_ = 1;
    menuClosing_ = 1;
  }
  SetMenusHidden(true, true, true);
  CloseMenuSubmenu(old);
}

void CIngameInterface::CloseMenuSubmenu(int oldMenu) {
  const bool inMenu = (oldMenu == kBuildMenu && IsCategory(openSubmenu_)) || (oldMenu == kStatsMenu && IsSubmenu(openSubmenu_));
  if (inMenu) {
    if (oldMenu == kBuildMenu) SwitchBuildSubmenu(openSubmenu_, 0);
    else SwitchStatsSubmenu(openSubmenu_, 0);
    submenuClosing_ = 1;
    previousSubmenu_ = openSubmenu_;
    openSubmenu_ = kNoSubmenu;
    HideBuildWindowIfShown();
    hoveredBuildButton_ = kNoHoveredButton;
  }
  if (oldMenu == kBuildMenu) UpdateLockOverlays(true);
}

void CIngameInterface::MovePanel(int32_t spriteId, int x, int y) {
  PanelPosition& panel = panels_[PanelIndex(spriteId)];
  panel.x = x;
  panel.y = y;
  CUISprite* sprite = panelSprites_[PanelIndex(spriteId)];
  if (sprite != nullptr && sprite->GetSprite() != nullptr) {
    sprite->GetSprite()->x = static_cast<float>(x);
    sprite->GetSprite()->y = static_cast<float>(y);
  }
}

void CIngameInterface::ShowPanelSprite(int32_t spriteId, bool shown) {
  panels_[PanelIndex(spriteId)].shown = shown;
  CUISprite* sprite = panelSprites_[PanelIndex(spriteId)];
  if (sprite == nullptr || sprite->GetSprite() == nullptr) return;
  sprite->GetSprite()->looping = false;
  sprite->GetSprite()->visible = shown;
  sprite->GetSprite()->animating = false;
}

void CIngameInterface::SetSubmenuFrame(int32_t spriteId, int32_t submenu) {
  CUISprite* sprite = panelSprites_[PanelIndex(spriteId)];
  if (sprite != nullptr && sprite->GetSprite() != nullptr)
    sprite->GetSprite()->SetFrame(submenu - (spriteId == bar_id::kCategoryPanel ? 60 : 70));
}

// One panel moves per frame, the closing ones first.
void CIngameInterface::StepPanels(float dt) {
  const int move = static_cast<int>(dt * kPanelSpeed);
  uint32_t width = 0, height = 0;
  GetScreenSize(width, height);
  const int rest = PanelRestOffsetForWidth(width);
  if (submenuClosing_ && StepSubmenuClosing(move, rest)) return;
  if (submenuOpening_ && StepSubmenuOpening(move, rest)) return;
  if (menuClosing_ && StepMenuClosing(move, rest)) return;
  if (menuOpening_) StepMenuOpening(move, rest);
}

bool CIngameInterface::StepSubmenuClosing(int move, int rest) {
  const int32_t sprite = PanelOfSubmenu(previousSubmenu_);
  SetSubmenuFrame(sprite, previousSubmenu_);
  int x = Panel(sprite).x - move;
  int y = Panel(sprite).y;
  if (x < 0) {
    x = 0;
    y = rest;
    submenuClosing_ = 0;
    if (!submenuOpening_) ShowPanelSprite(sprite, false);
  }
  MovePanel(sprite, x, y);
  return true;
}

bool CIngameInterface::StepSubmenuOpening(int move, int rest) {
  const int32_t sprite = PanelOfSubmenu(openSubmenu_);
  const int width = SubmenuWidth(openSubmenu_);
  SetSubmenuFrame(sprite, openSubmenu_);
  int x = Panel(sprite).x + move;
  int y = Panel(sprite).y;
  if (x > width - kOpenSlack) {
    x = width;
    y = rest;
    submenuOpening_ = 0;
    if (IsCategory(openSubmenu_)) SwitchBuildSubmenu(0, openSubmenu_);
    else SwitchStatsSubmenu(0, openSubmenu_);
  }
  MovePanel(sprite, x, y);
  return true;
}

bool CIngameInterface::StepMenuClosing(int move, int rest) {
  const MenuPanel& panel = MenuPanelOf(previousMenu_);
  if (closeSoundPlayed_ == 0) {
    PlayFrontEndSound(panel.shutSound);
    closeSoundPlayed_ = 1;
  }
  int x = Panel(panel.spriteId).x;
  int y = Panel(panel.spriteId).y + move;
  if (y > rest) {
    x = 0;
    y = rest;
    menuClosing_ = 0;
    closeSoundPlayed_ = 0;
  }
  MovePanel(panel.spriteId, x, y);
  return true;
}

bool CIngameInterface::StepMenuOpening(int move, int rest) {
  const MenuPanel& panel = MenuPanelOf(openMenu_);
  if (openSoundPlayed_ == 0) {
    PlayFrontEndSound(panel.openSound);
    openSoundPlayed_ = 1;
  }
  const int open = rest + panel.openOffset;
  int x = Panel(panel.spriteId).x;
  int y = Panel(panel.spriteId).y - move;
  if (y < open) {
    y = open;
    x = 0;
    SetMenusHidden(openMenu_ != kBuildMenu, openMenu_ != kStatsMenu, openMenu_ != kExitMenu);
    menuOpening_ = 0;
    openSoundPlayed_ = 0;
  }
  MovePanel(panel.spriteId, x, y);
  return true;
}

// ---------------------------------------------------------------- build menu

void CIngameInterface::CloseOpenCategory() {
  SwitchBuildSubmenu(openSubmenu_, 0);
  submenuClosing_ = 1;
  previousSubmenu_ = openSubmenu_;
  openSubmenu_ = kNoSubmenu;
  HideBuildWindowIfShown();
  hoveredBuildButton_ = kNoHoveredButton;
}

void CIngameInterface::HandleBuildMenu(int32_t s) {
  if (s != -1) SetElementState(s, kUIStateNormal);
  UpdateLockOverlays(false);
  CUIManager* manager = Elements();
  const int32_t hovered = manager != nullptr ? manager->GetHoveredId() : -1;
  if (IsStructureButton(hovered) && hovered != hoveredBuildButton_ && buildWindow_ != nullptr) {
    hoveredBuildButton_ = hovered;
    buildWindow_->Show();
    buildWindow_->ShowStructureInfo(hovered);
  }
  if (IsStructureButton(s)) {
    UpdateLockOverlays(true);
    BuyStructure(s);
    CloseOpenCategory();
  } else if (s != -1 && s == openSubmenu_) {
    UpdateLockOverlays(true);
    CloseOpenCategory();
  } else if (IsCategory(s)) {
    UpdateLockOverlays(true);
    if (IsCategory(openSubmenu_)) {
      SwitchBuildSubmenu(openSubmenu_, 0);
      submenuClosing_ = 1;
      previousSubmenu_ = openSubmenu_;
    }
    openSubmenu_ = s;
    submenuOpening_ = 1;
    DebugPrintf("Interface: submenu %d\n", s);
    ShowPanelSprite(bar_id::kCategoryPanel, true);
    HideBuildWindowIfShown();
    hoveredBuildButton_ = kNoHoveredButton;
  }
}

// ---------------------------------------------------------------- statistics menu

void CIngameInterface::HandleStatsMenu(int32_t s) {
  if (s != -1) SetElementState(s, kUIStateNormal);
  if (IsPageButton(s)) {
    OpenStatsWindow(s);
  } else if (s != -1 && s == openSubmenu_) {
    SwitchStatsSubmenu(s, 0);
    submenuClosing_ = 1;
    previousSubmenu_ = s;
    openSubmenu_ = kNoSubmenu;
  } else if (IsSubmenu(s)) {
    if (IsSubmenu(openSubmenu_)) {
      previousSubmenu_ = openSubmenu_;
      SwitchStatsSubmenu(openSubmenu_, 0);
      submenuClosing_ = 1;
    }
    openSubmenu_ = s;
    submenuOpening_ = 1;
    DebugPrintf("Interface: submenu %d\n", s);
    ShowPanelSprite(bar_id::kSubmenuPanel, true);
  }
}

void CIngameInterface::OpenStatsWindow(int32_t pageButton) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  const IngameScreens& screens = GetIngameScreens();
  if (pageButton == kDeckStatsPageButton) {
    if (screens.openDeckPopup) screens.openDeckPopup(*world);
    return;
  }
  if (screens.openShipStats) screens.openShipStats(*world, ShipStatsPageOf(pageButton));
  DebugPrintf("Interface: statistics page %d\n", ShipStatsPageOf(pageButton));
}
