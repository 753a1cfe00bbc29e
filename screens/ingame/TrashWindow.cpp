/*
 * Runs the trash can shown while a building is being placed: choosing it or pressing Escape
 * refunds the building and ends the placement. OnAdded creates the button, and Update polls the
 * selection and the key, calls CancelPurchase and then closes the window. The window also closes
 * by itself, without a refund, once the placement is no longer active.
 */
#include "screens/ingame/TrashWindow.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "ingame/IngameLogic.h"
#include "screens/ingame/KeyPoll.h"
#include "ship/PlaceableObject.h"
#include "ui/UIButton.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kDestroySound = "data/sounds/UI/destroy_building.wav";
constexpr const char* kOpenLidSound = "data/sounds/UI/open_lid.wav";
constexpr const char* kCloseLidSound = "data/sounds/UI/close_lid.wav";

}  // namespace

// Does nothing without an active placement, so no refund is paid then. The cost is read before
// CancelPlacement, while the object is still looked up as live; if none is found, the placement is
// cancelled without payment.
void CancelPurchase(CIngameLogic& logic) {
  if (logic.GetPlacing() != kPlacingActive) return;
  if (auto* placed = dynamic_cast<CPlaceableObject*>(logic.FindLiveObject(logic.GetPlacedObject())))
    logic.AddCash(static_cast<double>(placed->GetCost()));
  logic.CancelPlacement();
}

// The edges are exclusive. At 800 x 600 the can covers x from 735 to 798 and y from 399 to 470.
bool IsOnTrashCan(float x, float y, float width, float height) {
  return width - 65.0f < x && x < width - 2.0f && height - 201.0f < y && y < height - 130.0f;
}

void CTrashWindow::OnAdded(bool added) {
  (void)added;
  LoadArt(kTrashArtSet);
  CUIManager* manager = Elements();
  CGameWorld* world = GetGameWorld();
  InterfaceSoundId(kCloseLidSound);
  if (manager == nullptr || world == nullptr) return;
  const int x = static_cast<int>(world->GetScreenWidth()) - kTrashFromRight;
  const int y = static_cast<int>(world->GetScreenHeight()) - kTrashFromBottom;
  auto* button = new CUIButton(kTrashButtonId, Sprite("Trash"), x, y, -1, InterfaceSoundId(kDestroySound),
                               InterfaceSoundId(kOpenLidSound), 0, false, false);
  button->SetTooltip("Trash");
  manager->AddElement(button);
  DebugPrintf("Window: trash\n");
}

void CTrashWindow::Update(float dt) {
  // A window already marked must not run again, or it could handle a second selection or key
  // press.
  if (IsMarkedForDestroy()) return;
  CUIActionLayer::Update(dt);
  CUIManager* manager = Elements();
  int32_t s = manager != nullptr ? manager->GetSelectedId() : -1;
  // Escape counts as choosing the can, and works even without a manager, when s is -1.
  if (KeyPressedSinceLastQuery(vk::kEscape)) s = kTrashButtonId;
  if (s == kTrashButtonId) {
    CancelPurchase(logic_);
    MarkForDestroy();
    return;
  }
  if (logic_.GetPlacing() != kPlacingActive) MarkForDestroy();
}
