// What the ship's figures and deck passes read of the people on board.
#include "people/BoatCharacter.h"
#include "people/BoatCharacterComments.h"
#include "people/Guest.h"
#include "people/ShipPeopleServices.h"
#include "people/Staff.h"
#include "ship/Ship.h"

namespace {

// Null for an object that is not a character. The services below lean on that: they then do
// nothing or answer with zeros.
CBoatCharacter* AsCharacter(CAnimatedObject& object) { return dynamic_cast<CBoatCharacter*>(&object); }

// Translates the ship's questions about an animated object into calls on the character classes. It
// holds no state, so one instance can answer for everybody.
class PeopleShipServices : public ShipCharacterServices {
 public:
  void UpdateVisibility(CAnimatedObject& object) override {
    if (CBoatCharacter* character = AsCharacter(object)) character->UpdateVisibility();
  }
  void AdjustHappiness(CAnimatedObject& object, float delta) override {
    if (CBoatCharacter* character = AsCharacter(object)) character->Condition().Adjust(delta);
  }
  bool CanStumbleDrunk(CAnimatedObject& object) override {
    CBoatCharacter* character = AsCharacter(object);
    // Being able to stumble is not enough: the character must also be walking at this moment, so
    // one who stands or uses something is left alone.
    return character != nullptr && character->CanStumble() && character->GetState() == kStateWalking;
  }
  void StumbleDrunk(CAnimatedObject& object, float amount) override {
    if (CBoatCharacter* character = AsCharacter(object)) character->StumbleDrunk(amount);
  }
  float GetHappiness(CAnimatedObject& object) override {
    CBoatCharacter* character = AsCharacter(object);
    // An object that is no character reads the same as a character with happiness 0; a caller
    // cannot tell them apart.
    return character != nullptr ? character->Condition().happiness : 0.0f;
  }
  int32_t GetSalary(CAnimatedObject& object) override {
    // The cast goes to CStaff and not to the general character, so guests fall through to 0.
    auto* crew = dynamic_cast<CStaff*>(&object);
    return crew != nullptr ? crew->GetSalary() : 0;
  }
  GuestNeedValues GetNeeds(CAnimatedObject& object) override {
    // The braces zero the values, which is the answer for anyone but a guest.
    GuestNeedValues values{};
    if (auto* guest = dynamic_cast<CGuest*>(&object)) {
      for (size_t i = 0; i < kGuestNeedCount; ++i) values[i] = guest->Needs().values[i];
    }
    return values;
  }
  PersonalityTraits GetTraits(CAnimatedObject& object) override {
    PersonalityTraits traits{};
    if (CBoatCharacter* character = AsCharacter(object)) {
      // Copied index for index, so the result keeps the PersonalityTrait order.
      for (size_t i = 0; i < kTraitCount; ++i) traits[i] = character->Personality().traits[i];
    }
    return traits;
  }
  std::vector<int32_t> GetRecentComments(CAnimatedObject& object) override {
    std::vector<int32_t> kinds;
    CBoatCharacter* character = AsCharacter(object);
    if (character == nullptr) return kinds;
    const auto& comments = character->Comments().Comments();
    // Walks the stored list from back to front, so the entry stored last comes first in the
    // result.
    for (auto it = comments.rbegin(); it != comments.rend(); ++it) kinds.push_back(it->kind);
    return kinds;
  }
  void SetCabin(CAnimatedObject& object, uint32_t cabinId) override {
    if (auto* guest = dynamic_cast<CGuest*>(&object)) guest->SetCabin(cabinId);
  }
};

}  // namespace

void InstallShipPeopleServices() {
  // Static because only its address is handed over and it has to outlive this call.
  static PeopleShipServices services;
  InstallShipCharacterServices(&services);
}
