/*
 * Answers the ship side's questions about people by casting its general objects to the character
 * and crew classes, and by looking up character types by index or name. An object of the wrong
 * class or an index out of range is no error: queries give a neutral answer such as false, an
 * empty name or a "no id" value, and setters do nothing. Interactions made here pass to the
 * registry, and callers keep only their ids. InstallInteractionServices hooks all this up.
 */
#include "people/InteractionUsePointServices.h"

#include <memory>

#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "people/ServiceInteraction.h"
#include "people/Staff.h"
#include "people/TrystInteraction.h"

namespace {

// A type number is a position in AllCharacterTypes. One past the end gives null, which the callers
// below turn into their neutral answers.
CCommonCharacterAttributes* TypeAt(size_t type) {
  const std::vector<CCommonCharacterAttributes*>& all = AllCharacterTypes();
  return type < all.size() ? all[type] : nullptr;
}

// Returned as CUsePointInteraction, not as the base, so that CreateInteraction can set usePointId
// on any kind. A value outside the enumerators falls through to null.
std::unique_ptr<CUsePointInteraction> MakeUsePointInteraction(UsePointInteractionKind kind) {
  switch (kind) {
    case UsePointInteractionKind::kUsePoint: return std::make_unique<CUsePointInteraction>();
    case UsePointInteractionKind::kBoardBoat: return std::make_unique<CBoardBoatInteraction>();
    case UsePointInteractionKind::kGuestService: return std::make_unique<CGuestServiceInteraction>();
    case UsePointInteractionKind::kStaffService: return std::make_unique<CStaffServiceInteraction>();
    case UsePointInteractionKind::kTryst: return std::make_unique<CTrystInteraction>();
  }
  return nullptr;
}

CBoatCharacterInteractions* CharacterSlots(CGameObject& object) {
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  return character != nullptr ? &character->Interactions() : nullptr;
}

// The failed cast's null is what the methods below test. AsCrew is the narrower of the two: a
// character that is not CStaff gives null there.
CBoatCharacter* AsCharacter(CAnimatedObject& object) { return dynamic_cast<CBoatCharacter*>(&object); }
CStaff* AsCrew(CAnimatedObject& object) { return dynamic_cast<CStaff*>(&object); }

}  // namespace

size_t CInteractionUsePointServices::GetCharacterTypeCount() { return AllCharacterTypes().size(); }

// The text belongs to the type record, so the caller must not free it.
const char* CInteractionUsePointServices::GetCharacterTypeName(size_t type) {
  const CCommonCharacterAttributes* record = TypeAt(type);
  return record != nullptr ? record->uniqueName.c_str() : "";
}

// dynamic_cast of a null pointer is null, so an index out of range answers false without a check
// of its own.
bool CInteractionUsePointServices::IsGuestType(size_t type) {
  return dynamic_cast<CGuestAttributes*>(TypeAt(type)) != nullptr;
}

bool CInteractionUsePointServices::IsStaffType(size_t type) {
  return dynamic_cast<CStaffAttributes*>(TypeAt(type)) != nullptr;
}

// Hands out the record's own list, not a copy: a change made through the pointer changes the type
// for everyone.
std::vector<CUsePoint*>* CInteractionUsePointServices::GetTypeUsePoints(size_t type) {
  CCommonCharacterAttributes* record = TypeAt(type);
  return record != nullptr ? &record->acceptingUsePoints : nullptr;
}

uint32_t CInteractionUsePointServices::CreateInteraction(UsePointInteractionKind kind, uint32_t usePointId) {
  std::unique_ptr<CUsePointInteraction> interaction = MakeUsePointInteraction(kind);
  if (interaction == nullptr) return kNoInteractionId;
  // Set before registration, so the registry never holds an interaction without its point.
  interaction->usePointId = static_cast<int32_t>(usePointId);
  // Read while the unique_ptr still owns the object; release() leaves it empty.
  const uint32_t id = interaction->GetId();
  RegisterInteraction(interaction.release());
  return id;
}

// The leading :: picks the registry's function. Without it the name would find this method and
// call itself without end.
void CInteractionUsePointServices::DeleteInteraction(uint32_t interactionId) { ::DeleteInteraction(interactionId); }

const char* CInteractionUsePointServices::GetTypeNameOf(CAnimatedObject& character) {
  CBoatCharacter* person = AsCharacter(character);
  const CCommonCharacterAttributes* type = person != nullptr ? person->GetTypeRecord() : nullptr;
  return type != nullptr ? type->uniqueName.c_str() : "";
}

bool CInteractionUsePointServices::IsGranted(CAnimatedObject& character, uint32_t usePointId) {
  CBoatCharacter* person = AsCharacter(character);
  return person != nullptr && person->HasUsePointGrant(usePointId);
}

void CInteractionUsePointServices::GrantUsePoint(CAnimatedObject& character, uint32_t usePointId) {
  if (CBoatCharacter* person = AsCharacter(character)) person->GrantUsePoint(usePointId);
}

void CInteractionUsePointServices::RevokeUsePoint(CAnimatedObject& character, uint32_t usePointId) {
  if (CBoatCharacter* person = AsCharacter(character)) person->RevokeUsePoint(usePointId);
}

// A crew member whose staffArea is itself -1 cannot be told from an object that is not crew.
int32_t CInteractionUsePointServices::GetStaffArea(CAnimatedObject& crew) {
  CStaff* member = AsCrew(crew);
  return member != nullptr ? member->Job().staffArea : -1;
}

void CInteractionUsePointServices::SetStaffArea(CAnimatedObject& crew, int32_t area) {
  if (CStaff* member = AsCrew(crew)) member->Job().staffArea = area;
}

bool CInteractionUsePointServices::IsWalking(CAnimatedObject& character) {
  CBoatCharacter* person = AsCharacter(character);
  return person != nullptr && person->GetState() == kStateWalking;
}

uint32_t CInteractionUsePointServices::GetTargetUsePoint(CAnimatedObject& character) {
  CBoatCharacter* person = AsCharacter(character);
  return person != nullptr ? person->GetTargetUsePointId() : kNoUsePointId;
}

uint32_t CInteractionUsePointServices::GetPreviousTargetUsePoint(CAnimatedObject& character) {
  CBoatCharacter* person = AsCharacter(character);
  return person != nullptr ? person->GetPreviousTargetUsePointId() : kNoUsePointId;
}

bool CInteractionUsePointServices::HasStaffType(const char* staffTypeName) {
  return FindStaffAttributes(staffTypeName) != nullptr;
}

CAnimatedObject* CInteractionUsePointServices::CreateStaff(const char* staffTypeName, const TVector& position) {
  CStaffAttributes* type = FindStaffAttributes(staffTypeName);
  // Checked before anything is made, so an unknown type name creates no character.
  if (type == nullptr) return nullptr;
  COrientation placement;
  // Only the position is replaced; the facing stays as COrientation's constructor leaves it.
  placement.GetPosition() = position;
  return type->CreateCharacter(nullptr, placement);
}

void CInteractionUsePointServices::SetWorkplace(CAnimatedObject& crew, uint32_t buildingId, bool lockedToRoom) {
  CStaff* member = AsCrew(crew);
  if (member == nullptr) return;
  member->Job().jobBuildingId = static_cast<int32_t>(buildingId);
  member->Job().worksForBuilding = lockedToRoom ? 1 : 0;
}

void InstallInteractionServices() {
  // A static local lives until the program ends, so the installed pointer stays valid, and a
  // second call installs the same object again.
  static CInteractionUsePointServices services;
  InstallUsePointServices(&services);
  InstallInteractionSlotsLookup(CharacterSlots);
}
