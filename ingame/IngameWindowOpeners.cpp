// Clicks on buildings open their window through the opener that the
// windows' library fills at start-up; without it a click opens nothing.
#include "framework/GameWorld.h"
#include "ingame/IngameScreens.h"
#include "ingame/IngameStructureServices.h"

void CIngameStructureServices::OpenStructureWindow(CAnimatedObject& structure) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && GetIngameScreens().openStructureWindow) {
    GetIngameScreens().openStructureWindow(*world, structure);
  }
}
