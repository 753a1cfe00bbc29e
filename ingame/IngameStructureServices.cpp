#include "ingame/IngameStructureServices.h"

#include "ingame/IngameLogic.h"
#include "framework/FileUtils.h"

void CIngameStructureServices::StartMoving(CAnimatedObject& structure) { logic_.StartMoving(structure.GetId()); }

int CIngameStructureServices::GetVoyageState() { return logic_.GetVoyageState(); }

void CIngameStructureServices::AddCash(double amount) { logic_.AddCash(amount); }

void CIngameStructureServices::AddGuestPayment(double amount) {
  logic_.EarnIncome(amount);
  // Whole prices only: what a guest pays by the second would fill the log.
  if (amount >= 1.0) DebugPrintf("Income: a guest paid %.0f\n", amount);
}
