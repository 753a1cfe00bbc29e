#include "ingame/IngameInterface.h"
#include "screens/ingame/IngameInterface.h"

void InstallIngameInterface() {
  InstallIngameInterfaceMaker([](CIngameLogic& logic) -> IngameInterfaceLink* { return new CIngameInterface(logic); });
}
