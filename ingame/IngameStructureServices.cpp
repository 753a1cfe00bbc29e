#include "ingame/IngameStructureServices.h"

#include "ingame/IngameLogic.h"

void CIngameStructureServices::StartMoving(CAnimatedObject& structure) { logic_.StartMoving(structure.GetId()); }

int CIngameStructureServices::GetVoyageState() { return logic_.GetVoyageState(); }

void CIngameStructureServices::AddCash(double amount) { logic_.AddCash(amount); }

void CIngameStructureServices::AddGuestPayment(double amount) { logic_.EarnIncome(amount); }
