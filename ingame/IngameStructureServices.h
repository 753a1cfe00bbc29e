#pragma once
// The running game's side of what placed structures ask: the ship's answers
// plus the placing mode, the voyage state and the cash of the logic.
#include "ship/ShipStructureServices.h"

class CIngameLogic;

class CIngameStructureServices : public CShipStructureServices {
 public:
  CIngameStructureServices(CShip& ship, CIngameLogic& logic) : CShipStructureServices(ship), logic_(logic) {}

  void StartMoving(CAnimatedObject& structure) override;
  // Through the window openers of IngameScreens.h (IngameWindowOpeners.cpp).
  void OpenStructureWindow(CAnimatedObject& structure) override;
  int GetVoyageState() override;
  void AddCash(double amount) override;
  void AddGuestPayment(double amount) override;

 private:
  CIngameLogic& logic_;
};
