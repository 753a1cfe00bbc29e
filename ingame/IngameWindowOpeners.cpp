// Clicks on people and buildings open their windows through the openers that
// the windows' library fills at start-up; without them a click opens nothing.
#include "framework/GameWorld.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "ingame/IngameStructureServices.h"

void CIngameLogic::ShowGuestWindow(uint32_t characterId) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && GetIngameScreens().openGuestWindow) GetIngameScreens().openGuestWindow(*world, characterId);
}

void CIngameLogic::ShowStaffWindow(uint32_t characterId) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && GetIngameScreens().openStaffWindow) GetIngameScreens().openStaffWindow(*world, characterId);
}

void CIngameStructureServices::OpenStructureWindow(CAnimatedObject& structure) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && GetIngameScreens().openStructureWindow) {
    GetIngameScreens().openStructureWindow(*world, structure);
  }
}
