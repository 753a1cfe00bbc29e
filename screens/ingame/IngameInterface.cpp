/*
 * Builds the in-game menu bar from layout tables: panels, buttons, readouts, menus, captions and
 * the separate build window. OnAdded first fixes the screen size and anchor offsets, which the
 * later creation steps read, then creates the elements, hides the menus and fills in the first
 * status. Pointers to elements that change later are kept in members, and some stay null when a
 * manager or font is missing. The elements belong to the layer's manager, while the build window
 * is a layer of its own on the world's stack.
 */
#include "screens/ingame/IngameInterface.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "ingame/IngameLogic.h"
#include "platform/InputState.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/ingame/ArtSetLayer.h"
#include "screens/ingame/BuildWindow.h"
#include "screens/ingame/TrashWindow.h"
#include "ship/PlayerProfile.h"
#include "ui/UIButton.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/UITicker.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr const char* kFontFace = "arial";
constexpr uint32_t kReadoutColour = 0xFFFF7F00u;
constexpr uint32_t kCaptionColour = 0x11FF1100u;
constexpr int kGoalsLines = 5;

// Compares addresses only and never looks inside layer, so a pointer to a layer that is already
// gone can be passed.
bool IsLayerOnStack(const CGameActionLayer* layer) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return false;
  for (const CGameActionLayer* on : world->GetLayers()) {
    if (on == layer) return true;
  }
  return false;
}

bool IsPickedFrameSprite(int32_t id) {
  // The lamp test takes in each id from kCashLampL to kMessageLampR, so the lamp ids must stay
  // consecutive with no other element's id between them.
  return id == bar_id::kGameSpeedPicture || id == bar_id::kDeckPicture || (id >= bar_id::kCashLampL && id <= bar_id::kMessageLampR);
}

void HideArtSprite(CArtSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->looping = false;
  sprite->visible = false;
  sprite->animating = false;
}

}  // namespace

// Returns a reference to one flag shared by the whole program, so callers both read and set it
// through this function. It starts at 0.
uint32_t& IngameModalFlag() {
  static uint32_t modal = 0;
  return modal;
}

CIngameInterface::CIngameInterface(CIngameLogic& logic) : logic_(logic) {}

CIngameInterface::~CIngameInterface() = default;

void CIngameInterface::GetScreenSize(uint32_t& width, uint32_t& height) const {
  CGameWorld* world = GetGameWorld();
  // Without a world the size is 0 x 0, and the positions computed from it still go through signed
  // arithmetic.
  width = world != nullptr ? world->GetScreenWidth() : 0;
  height = world != nullptr ? world->GetScreenHeight() : 0;
}

void CIngameInterface::OnAdded(bool added) {
  (void)added;
  // The order matters: sprites come from the art loaded here, positions need the offsets, and the
  // save button's tooltip needs careerGame_. The calls that hide menus, set lamps and refresh the
  // status work on elements, so they follow the creation.
  LoadArt(kMenubarArtSet);
  RegisterSounds();
  GetScreenSize(width_, height_);
  offsets_ = AnchorOffsetsForWidth(width_);
  careerGame_ = GetPlayerProfile().careerGame;
  CreateBarElements();
  CreateReadouts();
  CreateMenus();
  SetMenusHidden(true, true, true);
  CreateGoalsPanel();
  CreateBuildWindow();
  SetCashLamps(false);
  SetMessageLamps(false);
  SetTimeLamps(false);
  UpdateDeckSelection();
  messages_.message = kWelcomeText;
  messages_.count = 0;
  RefreshStatus();
  // Cleared only after RefreshStatus, so that first call starts with the value the member held
  // before.
  firstRefresh_ = 0;
  CreateCaptions();
  // A P pressed before the game started does not pause it.
  platform::GetAsyncKeyState(vk::Letter('P'));
  DebugPrintf("Interface: menu bar shown\n");
}

void CIngameInterface::RegisterSounds() {
  for (const char* sound : {kIngameRolloverSound, kDownClickSound, kAltRolloverSound, kPopupMenuASound,
                            kPopupMenuBSound, kPopupMenuCSound, kNavigateShipSound})
    RegisterFrontEndSound(sound);
}

int32_t CIngameInterface::SoundId(const char* path) const { return InterfaceSoundId(path); }

// Null without a font cache. AddTextField accepts a null font and then creates no field, so
// callers can pass the result straight on.
CFont* CIngameInterface::Font(int height, uint32_t colour, int smoothing) const {
  CUIResourceCache* cache = GetUIResourceCache();
  return cache != nullptr ? cache->GetFont(kFontFace, height, colour, false, false, true, 1, 1, 0, smoothing) : nullptr;
}

// ---------------------------------------------------------------- the bar

void CIngameInterface::CreateBarElements() {
  for (const BarElement& row : BarElements()) CreateBarElement(row);
}

// Turns one table row into an element. Each row moves down by dy, but only right-anchored rows
// move sideways by dx, so the left part of the bar keeps its place on wider screens.
void CIngameInterface::CreateBarElement(const BarElement& row) {
  CUIManager* manager = Elements();
  if (manager == nullptr) return;
  const int x = row.rightAnchored ? offsets_.dx : 0;
  const int y = offsets_.dy;
  if (row.kind == BarKind::kBackground) {
    // The background may consist of several pieces, chosen by screen width. They share id 0, so an
    // id cannot tell them apart.
    for (const char* entry : BackgroundEntriesForWidth(width_)) manager->AddElement(new CUISprite(0, Sprite(entry), 0, y, false));
    return;
  }
  if (row.kind == BarKind::kSprite || row.kind == BarKind::kHiddenSprite) {
    auto* sprite = new CUISprite(row.id, Sprite(row.entry), x, y, false);
    if (row.kind == BarKind::kHiddenSprite) HideArtSprite(sprite->GetSprite());
    // The lamps, the deck and the speed pictures show the frame the interface
    // picks; left animating they would run through their frames by themselves.
    if (IsPickedFrameSprite(row.id) && sprite->GetSprite() != nullptr) sprite->GetSprite()->animating = false;
    manager->AddElement(sprite);
    // Panels are also remembered by index, with their position and a flag that is true for kSprite
    // rows and false for kHiddenSprite ones. The panel ids must be consecutive for this range test
    // to hold.
    if (row.id >= bar_id::kBuildPanel && row.id <= bar_id::kSubmenuPanel) {
      panelSprites_[PanelIndex(row.id)] = sprite;
      panels_[PanelIndex(row.id)] = {0, y, row.kind == BarKind::kSprite};
    }
    if (row.id == bar_id::kGameSpeedPicture) speedPicture_ = sprite;
    if (row.id == bar_id::kDeckPicture) deckPicture_ = sprite;
    return;
  }
  // Background and sprite rows have returned by now, so each remaining row becomes a button.
  const int32_t click = SoundId(row.clickSound);
  const int32_t hover = SoundId(kAltRolloverSound);
  CUIButton* button = nullptr;
  if (row.kind == BarKind::kAniButton) {
    emergency_ = new CUIAniButton(row.id, Sprite(kAlertEntries[0]), Sprite(kAlertEntries[1]), Sprite(kAlertEntries[2]),
                                  x, y, -1, click, hover, 0, false, false);
    // The alert button starts inactive and stays so until other code changes its state.
    emergency_->SetState(kUIStateInactive);
    button = emergency_;
  } else {
    button = new CUIButton(row.id, Sprite(row.entry), x, y, -1, click, hover, 0, false, false);
  }
  if (row.tooltip != nullptr) button->SetTooltip(row.tooltip);
  manager->AddElement(button);
}

CUITextField* CIngameInterface::AddTextField(int32_t id, CFont* font, int left, int top, int right, int bottom,
                                             int alignment) {
  CUIManager* manager = Elements();
  // Returns null and adds nothing when the manager or font is missing, so check the result before
  // using it.
  if (manager == nullptr || font == nullptr) return nullptr;
  auto* field = new CUITextField(id, font, nullptr, left, top, right, bottom, false);
  field->alignment = alignment;
  field->editable = false;
  manager->AddElement(field);
  return field;
}

void CIngameInterface::CreateReadouts() {
  CUIManager* manager = Elements();
  CFont* fontA = Font(12, kReadoutColour, 1);
  CFont* fontB = Font(12, kReadoutColour, 2);
  const int dx = offsets_.dx;
  const int dy = offsets_.dy;
  if (manager != nullptr && fontA != nullptr) {
    ticker_ = new CUITicker(bar_id::kTicker, fontA, nullptr, 163, dy + 533, 494, dy + 552);
    manager->AddElement(ticker_);
  }
  // The cash, day and distance fields stay at fixed x positions, while the deck and guest fields
  // below move with dx. With dy = 168 the cash field spans y 738 to 756.
  cashField_ = AddTextField(bar_id::kCash, fontA, 175, dy + 570, 316, dy + 588, 0);
  dayField_ = AddTextField(bar_id::kDay, fontA, 355, dy + 570, 420, dy + 588, 1);
  distanceField_ = AddTextField(bar_id::kDistance, fontA, 426, dy + 570, 494, dy + 588, 1);
  deckField_ = AddTextField(bar_id::kDeckAndGuests, fontB, dx + 536, dy + 574, dx + 595, dy + 588, 0);
  // Shares its id with the deck field, so the two must be reached through their own pointers and
  // not by an id lookup.
  guestField_ = AddTextField(bar_id::kDeckAndGuests, fontB, dx + 630, dy + 574, dx + 669, dy + 588, 2);
}

// ---------------------------------------------------------------- menus

CUIButtonGroup* CIngameInterface::CreateMenuGroup(int menu) {
  // The group is returned without being added to the manager; CreateMenus does that and keeps the
  // pointer under the menu's number.
  auto* group = new CUIButtonGroup();
  group->SetExclusive(true);
  const int32_t click = SoundId(kDownClickSound);
  const int32_t hover = SoundId(kIngameRolloverSound);
  for (const MenuButton& entry : MenuButtons(menu)) {
    auto* button = new CUIButton(entry.id, Sprite(entry.entry), 0, offsets_.dy, -1, click, hover, 0, false, false);
    const bool careerSave = entry.id == bar_id::kSave && careerGame_;
    button->SetTooltip(careerSave ? kCareerSaveTooltip : entry.tooltip);
    group->AddElement(button);
  }
  return group;
}

void CIngameInterface::CreateMenus() {
  CUIManager* manager = Elements();
  if (manager == nullptr) return;
  // Relies on the menu numbers running without a gap from kBuildMenu to kExitMenu, each a valid
  // index into menuGroups_.
  for (int menu = kBuildMenu; menu <= kExitMenu; ++menu) {
    menuGroups_[static_cast<size_t>(menu)] = CreateMenuGroup(menu);
    manager->AddElement(menuGroups_[static_cast<size_t>(menu)]);
  }
  for (const BuildCategory& category : BuildCategories()) CreateCategory(category);
  // Runs after the loop because the lock sprites it deals with are created by CreateCategory.
  UpdateLockOverlays(true);
  for (const StatsSubmenu& submenu : StatsSubmenus()) CreateSubmenu(submenu);
}

// Uses the manager unchecked: CreateMenus has already returned when there is none. Keep that check
// if this is called from elsewhere.
void CIngameInterface::CreateCategory(const BuildCategory& category) {
  CUIManager* manager = Elements();
  auto* group = new CUIButtonGroup();
  group->SetExclusive(true);
  const int32_t click = SoundId(kDownClickSound);
  const int32_t hover = SoundId(kAltRolloverSound);
  std::vector<CUISprite*> locks;
  for (const StructureButton& entry : category.buttons) {
    CArtSprite* picture = Sprite(entry.entry);
    group->AddElement(new CUIButton(entry.id, picture, 0, offsets_.dy, -1, click, hover, 0, false, false));
    // A lock id of 0 marks a structure that has no lock sprite.
    if (entry.lockId == 0) continue;
    // The button is placed at x 0 and takes its place from the picture's own art position, so the
    // lock must add that position itself. Without a picture only the offsets remain.
    const int x = picture != nullptr ? picture->GetArtX() : 0;
    const int y = picture != nullptr ? picture->GetArtY() : 0;
    locks.push_back(new CUISprite(entry.lockId, Sprite(kLockEntry), x + kLockOffsetX, y + offsets_.dy + kLockOffsetY, false));
  }
  manager->AddElement(group);
  // The locks are added after the whole group, so they follow the buttons they cover in the
  // manager's order.
  for (CUISprite* lock : locks) manager->AddElement(lock);
  SwitchBuildSubmenu(category.id, 0);
}

void CIngameInterface::CreateSubmenu(const StatsSubmenu& submenu) {
  CUIManager* manager = Elements();
  auto* group = new CUIButtonGroup();
  group->SetExclusive(true);
  const int32_t click = SoundId(kDownClickSound);
  const int32_t hover = SoundId(kIngameRolloverSound);
  for (const PageButton& entry : submenu.buttons) {
    auto* button = new CUIButton(entry.id, Sprite(entry.entry), 0, offsets_.dy, -1, click, hover, 0, false, false);
    button->SetTooltip(entry.tooltip);
    group->AddElement(button);
  }
  manager->AddElement(group);
  SwitchStatsSubmenu(submenu.id, 0);
}

void CIngameInterface::CreateGoalsPanel() {
  const int w = static_cast<int>(width_);
  CUIResourceCache* cache = GetUIResourceCache();
  CFont* font = cache != nullptr ? cache->GetFont(kFontFace, 10, kCaptionColour, false, false, true, 1, 1, 0, 0) : nullptr;
  // A strip 150 wide along the right edge, from x 874 to 1024 on a 1024-wide screen. Its y range
  // of 90 to 190 ignores dy, because it hangs from the top and not from the bar.
  goalsField_ = AddTextField(bar_id::kGoals, font, w - 150, 90, w, 190, 0);
  if (goalsField_ != nullptr) goalsField_->SetMaxLines(kGoalsLines);
}

void CIngameInterface::CreateBuildWindow() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  buildWindow_ = new CBuildWindow();
  // The world's stack holds the window from here on and buildWindow_ is a plain pointer to it, so
  // later use must first check that the layer is still there.
  world->PushLayer(buildWindow_);
  buildWindow_->Hide();
}

void CIngameInterface::CreateCaptions() {
  const int w = static_cast<int>(width_) / 2;
  const int h = static_cast<int>(height_) / 2;
  struct Caption {
    int32_t id;
    const char* text;
    int height;
    int top, bottom;
  };
  // Placed around the screen's centre: at 1024 x 768 the pause caption spans y 314 to 384 and its
  // hint 384 to 454, both from x 312 to 712.
  const Caption captions[] = {
      {bar_id::kPauseCaption, "P A U S E", 48, h - 70, h},
      {bar_id::kPauseHint, "Hit 'P' to continue", 20, h, h + 70},
      {bar_id::kSavedCaption, "Game Saved", 36, h - 100, h},
  };
  for (const Caption& caption : captions) {
    CUITextField* field = AddTextField(caption.id, Font(caption.height, kCaptionColour, 0), w - 200, caption.top,
                                       w + 200, caption.bottom, 1);
    if (field == nullptr) continue;
    field->AddText(caption.text);
    // The captions are created with their text but inactive, so showing one later only takes a
    // change of state.
    field->SetState(kUIStateInactive);
  }
}

// ---------------------------------------------------------------- link

void CIngameInterface::HideBuildWindow() {
  // The stack is searched before the pointer is used, since the window may have been removed
  // without buildWindow_ being cleared.
  if (buildWindow_ != nullptr && IsLayerOnStack(buildWindow_)) buildWindow_->Hide();
}

void CIngameInterface::ShowMessage(const char* text) {
  // A null text keeps the current message. Any other text replaces it and restarts its count from
  // 0, even when it is the same text again.
  if (text == nullptr) return;
  messages_.message = text;
  messages_.count = 0;
}

void CIngameInterface::CloseStatsWindows() {
  // The statistics windows close with their own library; a structure being
  // placed is cancelled with its refund, as the trash window's Esc does.
  CancelPurchase(logic_);
}
