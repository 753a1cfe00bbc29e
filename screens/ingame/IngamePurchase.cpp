// Buying a structure from the build menu: the prerequisite on the ship, the
// cost against the cash, the payment, the hand-over to the placement and the
// trash window.
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ingame/IngameLogic.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/ingame/BuildWindow.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/ingame/TrashWindow.h"
#include "ship/PlaceableObject.h"
#include "ship/StructureCatalogue.h"

namespace {

constexpr const char* kAltCannotDoSound = "data/sounds/ui/alt_cannot_do.wav";

void PlayRefusal(const char* sound) {
  RegisterFrontEndSound(sound);
  PlayFrontEndSound(sound);
}

}  // namespace

bool CIngameInterface::IsPrerequisiteMet(int32_t buttonId) {
  const CCommonStructureAttributes* type = GetStructureTypeForButton(buttonId);
  if (type == nullptr) return false;
  std::vector<uint32_t> ids;
  logic_.Ship().GetBuildingIds(ids);
  CGameWorld* world = GetGameWorld();
  for (const uint32_t id : ids) {
    auto* building = world != nullptr ? dynamic_cast<CPlaceableObject*>(world->FindObject(id)) : nullptr;
    if (building != nullptr && building->GetType() != nullptr && building->GetType()->UniqueName == type->Prerequisite)
      return true;
  }
  return false;
}

void CIngameInterface::BuyStructure(int32_t buttonId) {
  const CCommonStructureAttributes* type = GetStructureTypeForButton(buttonId);
  if (type != nullptr && CheatSwitch == 0 && !type->Prerequisite.empty() && !IsPrerequisiteMet(buttonId)) {
    PlayRefusal(kCannotDoSound);
    return;
  }
  const double cost = type != nullptr ? static_cast<double>(type->Cost) : 0.0;
  if (type == nullptr || cost > logic_.Profile().cash) {
    PlayRefusal(kAltCannotDoSound);
    return;
  }
  logic_.Profile().AddCash(-cost);
  logic_.StartPlacingNew(type->UniqueName.c_str());
  // A type whose structure cannot be made is paid back at once.
  if (logic_.GetPlacing() != kPlacingActive) {
    logic_.Profile().AddCash(cost);
    PlayRefusal(kCannotDoSound);
    return;
  }
  if (CGameWorld* world = GetGameWorld()) world->PushLayer(new CTrashWindow(logic_));
  HideBuildWindowIfShown();
  DebugPrintf("Interface: bought %s\n", type->UniqueName.c_str());
}
