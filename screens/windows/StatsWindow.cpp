/*
 * Supplies what the statistics windows share: loading and centring the layout, creating elements,
 * scrolling, quick-select buttons and a camera that follows an object. A window calls LoadLayout
 * first; the methods that add lists, tabs and buttons use the layer's UI manager without a null
 * check and so need it to have succeeded. On later ticks the window polls the manager for the
 * selected id and reacts to it. The target is held as an object id and looked up in the world when
 * needed, so an object that has gone shows up as null.
 */
#include "screens/windows/StatsWindow.h"

#include <cmath>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/VirtualKeys.h"
#include "level/GameLevel.h"
#include "platform/InputState.h"
#include "ship/AnimatedObject.h"
#include "ship/PlayerCamera.h"
#include "ui/UIButton.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"

namespace {

// Counts window objects from constructor to destructor, so a window marked for destruction still
// counts until it is deleted.
int32_t g_openWindows = 0;
constexpr int kRowSpacing = 3;

// Gives 0 for a null path, a missing registry or an index that is not positive, so a button is not
// handed a negative sound index.
int32_t SoundIndex(const char* path) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (path == nullptr || registry == nullptr) return 0;
  const int32_t index = registry->GetIndex(path);
  return index > 0 ? index : 0;
}

int32_t FirstSelectedId(CUIButtonGroup& group) {
  for (uint32_t i = 0; i < group.GetElementCount(); ++i) {
    if (group.GetElement(i)->GetState() == kUIStateSelected) return group.GetElement(i)->GetId();
  }
  return -1;
}

}  // namespace

// Null when there is no world, when the level is not a game level or when its camera is of another
// class, so callers test the result before using it.
CNewObserverCam* CurrentObserverCamera() {
  CGameWorld* world = GetGameWorld();
  auto* level = world != nullptr ? dynamic_cast<CGameLevel*>(world->GetCurrentLevel()) : nullptr;
  return level != nullptr ? dynamic_cast<CNewObserverCam*>(level->GetCurrentGenericCamera()) : nullptr;
}

void CameraFollow::Aim(const TVector& target) {
  CNewObserverCam* camera = CurrentObserverCamera();
  if (camera == nullptr) return;
  camera->FocusOn(target);
  // The camera position is read after FocusOn, so a move made there is taken into account. Zoom
  // gets nine tenths of the straight distance: a target 6, 0, 8 away is at distance 10 and gives
  // 9.
  const TVector to = target - camera->view.frame.position;
  camera->Zoom(0.9f * std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z));
}

// The first call stores the view and starts following; the next one puts the stored view back and
// stops.
void CameraFollow::Toggle(const TVector& target, bool keepWithoutCamera) {
  CNewObserverCam* camera = CurrentObserverCamera();
  if (!following) {
    if (camera != nullptr) {
      // Has to be saved before Aim changes the view, or there would be nothing to go back to.
      saved = camera->view.frame;
      Aim(target);
    }
    following = true;
    return;
  }
  if (camera != nullptr) camera->view.frame = saved;
  // With a camera the view has been restored and following ends. Without one, keepWithoutCamera
  // decides whether it stays on.
  if (camera != nullptr || !keepWithoutCamera) following = false;
}

CStatsWindow::CStatsWindow() { ++g_openWindows; }

CStatsWindow::~CStatsWindow() {
  --g_openWindows;
  // The elements point at the art set's sprites: they go first.
  if (CUIManager* manager = Manager()) manager->DeleteAll();
}

int32_t CStatsWindow::OpenCount() { return g_openWindows; }

void CStatsWindow::OnAdded(bool addedNew) {
  CUIDragableElement::OnAdded(addedNew);
  SetDragRect(0, 0, 280, 22);
}

void CStatsWindow::Update(float dt) { CUIDragableElement::Update(dt); }

void CStatsWindow::AddToQuickQueue(uint32_t id) {
  if (QuickQueue* queue = GetQuickQueue()) queue->Add(id, GetQuickQueueLimit());
}

// Switches the window to the queue entry whose button is selected. True means that the target
// changed, even if the new one turned out to be gone and the window was marked for destruction.
bool CStatsWindow::HandleQuickSelect(CUIButtonGroup& group) {
  QuickQueue* queue = GetQuickQueue();
  if (queue == nullptr) return false;
  const int32_t selected = FirstSelectedId(group);
  // Button ids run on from kFirstQuickButtonId in queue order, so the third button gives index 2.
  // The test below also rejects buttons beyond the end of a short queue.
  const int32_t i = selected - kFirstQuickButtonId;
  if (selected < 0 || i < 0 || static_cast<size_t>(i) >= queue->Entries().size()) return false;
  const uint32_t id = queue->Entries()[static_cast<size_t>(i)];
  // UpdateQuickButtons keeps the target's button selected, so this is the usual case on each tick;
  // without the check Refresh would run every time.
  if (id == target_) return false;
  // Must be set before Refresh, which reads the target to fill the window.
  target_ = id;
  Refresh();
  CAnimatedObject* object = FindAnimatedTarget();
  if (FindTarget() == nullptr) {
    MarkForDestroy();
    return true;
  }
  if (object != nullptr && CurrentObserverCamera() != nullptr) CurrentObserverCamera()->FocusOn(object->GetMeshPosition());
  return true;
}

// Matches the buttons to the queue and, on the way, drops ids whose object is gone or not an
// animated one.
void CStatsWindow::UpdateQuickButtons(CUIButtonGroup& group) {
  QuickQueue* queue = GetQuickQueue();
  if (queue == nullptr) return;
  CGameWorld* world = GetGameWorld();
  size_t i = 0;
  while (i < queue->Entries().size()) {
    const uint32_t id = queue->Entries()[i];
    auto* object = world != nullptr ? dynamic_cast<CAnimatedObject*>(world->FindObject(id)) : nullptr;
    if (object == nullptr) {
      // i stays where it is, because the next entry has moved into this slot. With 4, 8, 15 and 8
      // gone, 15 moves to index 1 and gets the second button.
      queue->RemoveAt(i);
      continue;
    }
    const int32_t buttonId = kFirstQuickButtonId + static_cast<int32_t>(i);
    if (CUIElement* button = group.FindElement(buttonId)) {
      const char* name = object->GetDisplayName();
      button->SetTooltip(name != nullptr ? name : "");
      // Wakes a button that was switched off while the queue was shorter. Other states are left
      // alone so that a selection is not lost.
      if (button->GetState() == kUIStateInactive) button->SetState(kUIStateNormal);
      if (id == target_) group.Select(buttonId);
    }
    ++i;
  }
  // Goes on from the first slot without an entry and switches off the buttons left over.
  for (; i < GetQuickQueueLimit(); ++i) {
    if (CUIElement* button = group.FindElement(kFirstQuickButtonId + static_cast<int32_t>(i))) {
      button->SetState(kUIStateInactive);
    }
  }
}

CGameObject* CStatsWindow::FindTarget() const {
  CGameWorld* world = GetGameWorld();
  return world != nullptr && target_ != kNoObjectId ? world->FindObject(target_) : nullptr;
}

CAnimatedObject* CStatsWindow::FindAnimatedTarget() const { return dynamic_cast<CAnimatedObject*>(FindTarget()); }

CUIManager* CStatsWindow::Manager() { return GetLayerUIManager(*this); }

// Returns false when the art set, the manager or the world is missing or the art does not load;
// the window then has no elements and the caller must add none.
bool CStatsWindow::LoadLayout(const char* artSet, std::initializer_list<const char*> sounds) {
  // The indices are dropped here; AddButton looks its sounds up again.
  for (const char* sound : sounds) SoundIndex(sound);
  SetClearFrame(false);
  CArtSet* art = GetLayerArtSet(*this);
  CGameWorld* world = GetGameWorld();
  if (art == nullptr || Manager() == nullptr || world == nullptr || art->Load(artSet) == 0) {
    DebugPrintf("CStatsWindow: cannot load '%s'\n", artSet);
    return false;
  }
  // Made to measure the window. The rectangle is centred on the screen: 400 wide on a screen of
  // 800 gives left 200 and right 600. Without a backdrop the size is 0 and the rectangle shrinks
  // to the screen's centre.
  CArtSprite* backdrop = art->CreateSprite("Background");
  const int width = backdrop != nullptr ? backdrop->GetFrameWidth() : 0;
  const int height = backdrop != nullptr ? backdrop->GetFrameHeight() : 0;
  const int left = (static_cast<int>(world->GetScreenWidth()) - width) / 2;
  const int top = (static_cast<int>(world->GetScreenHeight()) - height) / 2;
  SetWindowRect(left, top, left + width, top + height);
  return true;
}

CArtSprite* CStatsWindow::MakeSprite(const char* entry) {
  CArtSet* art = GetLayerArtSet(*this);
  return art != nullptr ? art->CreateSprite(entry) : nullptr;
}

CUISprite* CStatsWindow::AddSprite(CUIManager& to, int32_t id, const char* entry) {
  auto* sprite = new CUISprite(id, MakeSprite(entry), 0, 0, false);
  // Animation is off so that the sprite holds the frame that SetPictureFrame chooses. The sprite
  // is null when the entry could not be made.
  if (sprite->GetSprite() != nullptr) sprite->GetSprite()->animating = false;
  to.AddElement(sprite);
  return sprite;
}

// The receiver can be a button group as well as the window's manager, which is how AddTabs and
// AddQuickButtons use it.
CUIButton* CStatsWindow::AddButton(CUIManager& to, int32_t id, const char* entry, const char* tooltip,
                                   const char* clickSound, const char* hoverSound) {
  auto* button =
      new CUIButton(id, MakeSprite(entry), 0, 0, -1, SoundIndex(clickSound), SoundIndex(hoverSound), 0, false, false);
  if (tooltip != nullptr) button->SetTooltip(tooltip);
  to.AddElement(button);
  return button;
}

void CStatsWindow::AddScrollButtons() {
  AddButton(*Manager(), kStatsMoveUpId, "MoveUp", nullptr, kClickSound, kHoverSound);
  AddButton(*Manager(), kStatsMoveDownId, "MoveDown", nullptr, kClickSound, kHoverSound);
}

// The group is not yet part of the window: the caller fills it and then adds it to the manager.
CUIButtonGroup* CStatsWindow::NewRadioGroup() {
  auto* group = new CUIButtonGroup;
  group->SetRadio(true);
  return group;
}

CUIButtonGroup* CStatsWindow::AddQuickButtons(const char* clickSound) {
  CUIButtonGroup* group = NewRadioGroup();
  // Creates the full six buttons whatever the queue holds; UpdateQuickButtons later switches off
  // those without an entry. Ids count from 0 and art entries from 1, so the first button uses
  // Quick1.
  for (int i = 0; i < static_cast<int>(kQuickQueueLimit); ++i) {
    const std::string entry = "Quick" + std::to_string(i + 1);
    const std::string tooltip = "Queue " + std::to_string(i + 1);
    AddButton(*group, kFirstQuickButtonId + i, entry.c_str(), tooltip.c_str(), clickSound, kHoverSound);
  }
  Manager()->AddElement(group);
  return group;
}

CUIListBox* CStatsWindow::AddList(int32_t id, const char* face, int height, uint32_t colour, bool bold, int shadowY,
                                  int left, int top, int right, int bottom, bool centred) {
  auto* list = new CUIListBox(id, WindowFont(face, height, colour, bold, 1, shadowY), nullptr, left, top, right, bottom, kRowSpacing, 0, 0);
  list->alignment = centred ? 1 : 0;
  Manager()->AddElement(list);
  return list;
}

CFont* CStatsWindow::WindowFont(const char* face, int height, uint32_t colour, bool bold, int shadowX, int shadowY) {
  CUIResourceCache* cache = GetUIResourceCache();
  return cache != nullptr ? cache->GetFont(face, height, colour, bold, false, true, shadowX, shadowY, 0, 2) : nullptr;
}

int32_t CStatsWindow::PollSelectedId() {
  CUIManager* manager = Manager();
  return manager != nullptr ? manager->GetIdIfState(kUIStateSelected) : -1;
}

// Releases a clicked button. Left selected, it would be polled again on the next tick and act a
// second time.
void CStatsWindow::PutBack(int32_t id) {
  if (CUIManager* manager = Manager()) manager->SetStateIfId(id, kUIStateNormal);
}

void CStatsWindow::ShowText(CUIListBox& list, const std::string& text) {
  list.Clear();
  list.AddText(text.c_str());
  list.SetSelection(0, 1);
  list.firstRow = 0;
}

// Scrolls by moving the selection one row and making that row the first one shown. False means
// that the list could not move.
bool CStatsWindow::Scroll(CUIListBox& list, int32_t buttonId) {
  // Done before the limits are tested, so a click at the end of the list is used up as well.
  PutBack(buttonId);
  const int selected = list.GetSelection();
  const int rows = static_cast<int>(list.GetRows().size());
  if (buttonId == kStatsMoveUpId) {
    if (selected <= 0) return false;
    list.SetSelection(selected - 1, 1);
  } else {
    if (rows < 1 || selected > rows - 1) return false;
    list.SetSelection(selected + 1, 1);
  }
  // Reads the selection back from the list and uses what it accepted; a negative one shows the
  // list from row 0. Moving up from row 3 shows it from row 2.
  list.firstRow = list.GetSelection() < 0 ? 0 : list.GetSelection();
  return true;
}

bool CStatsWindow::EscapePressed() {
  return (platform::GetAsyncKeyState(vk::kEscape) & platform::kKeyPressedBit) != 0;
}

void CObjectStatsWindow::AddFrame() {
  AddSprite(*Manager(), 0, "QuickSelectBackground");
  AddSprite(*Manager(), 0, "Background");
}

void CObjectStatsWindow::AddTabs(std::initializer_list<Tab> tabs) {
  tabs_ = NewRadioGroup();
  for (const Tab& tab : tabs) AddButton(*tabs_, tab.id, tab.entry, tab.tooltip, kClickSound, kHoverSound);
  Manager()->AddElement(tabs_);
}

void CObjectStatsWindow::SetPictureFrame(int32_t frame) {
  // A negative frame, as unknown staff types have, leaves the picture unchanged.
  if (frame >= 0 && picture_ != nullptr && picture_->GetSprite() != nullptr) picture_->GetSprite()->SetFrame(frame);
}

// Returns the object to show, or null when there is nothing to fill in. Only a target that was set
// and has vanished closes the window; having no target does not.
CGameObject* CObjectStatsWindow::BeginRefresh() {
  if (quick_ == nullptr) return nullptr;
  // Comes before the target is tested, so the quick buttons are up to date even in a window
  // without one.
  UpdateQuickButtons(*quick_);
  if (GetTarget() == kNoObjectId) return nullptr;
  CGameObject* target = FindTarget();
  if (target == nullptr) MarkForDestroy();
  return target;
}

// Handles the buttons common to object windows. False comes only from a scroll that could not
// move, and CStaffStatsWindow ends its tick on it.
bool CObjectStatsWindow::HandleCommonButton(int32_t id, int32_t focusId, const TVector& target) {
  if (id == focusId) {
    PutBack(focusId);
    // Passing false lets following be switched off even when there is no camera to restore.
    follow_.Toggle(target, false);
  }
  if ((id == kStatsMoveUpId || id == kStatsMoveDownId) && !Scroll(*content_, id)) return false;
  if (id == kStatsCloseId) MarkForDestroy();
  return true;
}
