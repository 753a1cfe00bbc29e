#include "framework/GameWorld.h"
#include "ingame/IngameInterface.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/ingame/TrashWindow.h"

namespace {

// The trash can over a building the player is moving; the logic is the one
// of the running game, as the can pays back into its cash.
void OpenTrashWindow(CGameWorld& world) {
  if (CIngameLogic* logic = GetIngameLogic()) world.PushLayer(new CTrashWindow(*logic));
}

CIngameInterface* RunningInterface() {
  CIngameLogic* logic = GetIngameLogic();
  return logic != nullptr ? dynamic_cast<CIngameInterface*>(logic->GetInterface()) : nullptr;
}

// The character goes into the interface's hand, as if picked in the view.
void PickUpCharacter(CGameWorld& world, uint32_t characterId) {
  (void)world;
  if (CIngameInterface* face = RunningInterface()) face->PickUpCharacter(characterId);
}

}  // namespace

void InstallIngameInterface() {
  InstallIngameInterfaceMaker([](CIngameLogic& logic) -> IngameInterfaceLink* { return new CIngameInterface(logic); });
  IngameScreens& screens = GetIngameScreens();
  screens.openTrashWindow = OpenTrashWindow;
  screens.pickUpCharacter = PickUpCharacter;
}
