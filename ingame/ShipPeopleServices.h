#pragma once
// The people's side of what the ship asks: visibility, happiness, wages,
// needs, traits, recent comments and cabins of the characters on board.
#include "ship/Ship.h"

class CShipPeopleServices : public ShipCharacterServices {
 public:
  void UpdateVisibility(CAnimatedObject& character) override;
  void AdjustHappiness(CAnimatedObject& guest, float delta) override;
  float GetHappiness(CAnimatedObject& character) override;
  int32_t GetSalary(CAnimatedObject& crew) override;
  GuestNeedValues GetNeeds(CAnimatedObject& guest) override;
  PersonalityTraits GetTraits(CAnimatedObject& guest) override;
  std::vector<int32_t> GetRecentComments(CAnimatedObject& guest) override;
  void SetCabin(CAnimatedObject& guest, uint32_t cabinId) override;
};
