/*
 * Connects the game's window openers to the windows of this library. Opening a guest, staff or
 * structure window reuses one of that kind or pushes a new one, then points it at the object.
 */
#include "screens/windows/IngameWindows.h"

#include "ingame/IngameScreens.h"
#include "screens/windows/DeckPopupWindow.h"
#include "screens/windows/GuestStatsWindow.h"
#include "screens/windows/ShipStatsWindow.h"
#include "screens/windows/StaffStatsWindow.h"
#include "screens/windows/StructuresWindow.h"
#include "ship/AnimatedObject.h"

namespace {

template <class Window>
void OpenOn(CGameWorld& world, uint32_t id) {
  Window* window = FindOrPushWindow<Window>(world);
  // The target has to be set before Refresh, which fills the window from it.
  window->SetTarget(id);
  window->AddToQuickQueue(id);
  window->Refresh();
}

}  // namespace

void OpenGuestWindow(CGameWorld& world, uint32_t guestId) { OpenOn<CGuestStatsWindow>(world, guestId); }
void OpenStaffWindow(CGameWorld& world, uint32_t crewId) { OpenOn<CStaffStatsWindow>(world, crewId); }
void OpenStructureWindow(CGameWorld& world, CAnimatedObject& structure) {
  OpenOn<CStructuresWindow>(world, structure.GetId());
}

void CloseStatsWindows(CGameWorld& world) {
  for (CGameActionLayer* layer : world.GetLayers()) {
    // Windows are only marked, so the layer list doesn't change during the loop. The deck popup
    // derives from CStatsWindow and closes too.
    if (dynamic_cast<CStatsWindow*>(layer) != nullptr) layer->MarkForDestroy();
  }
}

void InstallIngameWindows() {
  // Plain assignments, so a repeated call just sets the same openers again.
  IngameScreens& screens = GetIngameScreens();
  screens.openShipStats = OpenShipStatsWindow;
  screens.openDeckPopup = OpenDeckPopup;
  screens.openGuestWindow = OpenGuestWindow;
  screens.openStaffWindow = OpenStaffWindow;
  screens.openStructureWindow = OpenStructureWindow;
  screens.clearQuickSelect = ClearQuickQueues;
  screens.closeStatsWindows = CloseStatsWindows;
}
