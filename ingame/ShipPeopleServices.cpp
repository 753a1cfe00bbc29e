/*
 * Each call casts the plain CAnimatedObject it is given to the people type that holds the data,
 * then forwards to it. Happiness, traits, comments and visibility need a CBoatCharacter, needs and
 * cabins a CGuest, salary a CStaff. An object of another type is left unchanged, and its queries
 * answer with zeros or an empty list.
 */
#include "ingame/ShipPeopleServices.h"

#include <algorithm>

#include "people/BoatCharacter.h"
#include "people/BoatCharacterComments.h"
#include "people/Guest.h"
#include "people/Staff.h"

namespace {

CBoatCharacter* AsCharacter(CAnimatedObject& object) { return dynamic_cast<CBoatCharacter*>(&object); }
CGuest* AsGuest(CAnimatedObject& object) { return dynamic_cast<CGuest*>(&object); }

}  // namespace

void CShipPeopleServices::UpdateVisibility(CAnimatedObject& character) {
  if (CBoatCharacter* person = AsCharacter(character)) person->UpdateVisibility();
}

void CShipPeopleServices::AdjustHappiness(CAnimatedObject& guest, float delta) {
  if (CBoatCharacter* person = AsCharacter(guest)) person->Condition().Adjust(delta);
}

float CShipPeopleServices::GetHappiness(CAnimatedObject& character) {
  CBoatCharacter* person = AsCharacter(character);
  // A character whose happiness is 0 and an object that is no character give the same answer.
  return person != nullptr ? person->Condition().happiness : 0.0f;
}

int32_t CShipPeopleServices::GetSalary(CAnimatedObject& crew) {
  auto* staff = dynamic_cast<CStaff*>(&crew);
  return staff != nullptr ? staff->GetSalary() : 0;
}

GuestNeedValues CShipPeopleServices::GetNeeds(CAnimatedObject& guest) {
  GuestNeedValues needs{};
  // The copy is bounded by the source alone, so GuestNeedValues must have room for as many entries
  // as the guest's array.
  if (CGuest* person = AsGuest(guest)) std::copy(std::begin(person->Needs().values), std::end(person->Needs().values), needs.begin());
  return needs;
}

PersonalityTraits CShipPeopleServices::GetTraits(CAnimatedObject& guest) {
  PersonalityTraits traits{};
  if (CBoatCharacter* person = AsCharacter(guest)) {
    std::copy(std::begin(person->Personality().traits), std::end(person->Personality().traits), traits.begin());
  }
  return traits;
}

std::vector<int32_t> CShipPeopleServices::GetRecentComments(CAnimatedObject& guest) {
  std::vector<int32_t> kinds;
  CBoatCharacter* person = AsCharacter(guest);
  if (person == nullptr) return kinds;
  const auto& comments = person->Comments().Comments();
  // Walking from the back puts the last stored comment first: kinds stored as 4, 7, 9 come out as
  // 9, 7, 4.
  for (auto it = comments.rbegin(); it != comments.rend(); ++it) kinds.push_back(it->kind);
  return kinds;
}

void CShipPeopleServices::SetCabin(CAnimatedObject& guest, uint32_t cabinId) {
  if (CGuest* person = AsGuest(guest)) person->SetCabin(cabinId);
}
