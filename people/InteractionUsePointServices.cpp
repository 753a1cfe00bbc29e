#include "people/InteractionUsePointServices.h"

#include <memory>

#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "people/ServiceInteraction.h"
#include "people/TrystInteraction.h"

namespace {

CCommonCharacterAttributes* TypeAt(size_t type) {
  const std::vector<CCommonCharacterAttributes*>& all = AllCharacterTypes();
  return type < all.size() ? all[type] : nullptr;
}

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

}  // namespace

size_t CInteractionUsePointServices::GetCharacterTypeCount() { return AllCharacterTypes().size(); }

const char* CInteractionUsePointServices::GetCharacterTypeName(size_t type) {
  const CCommonCharacterAttributes* record = TypeAt(type);
  return record != nullptr ? record->uniqueName.c_str() : "";
}

bool CInteractionUsePointServices::IsGuestType(size_t type) {
  return dynamic_cast<CGuestAttributes*>(TypeAt(type)) != nullptr;
}

bool CInteractionUsePointServices::IsStaffType(size_t type) {
  return dynamic_cast<CStaffAttributes*>(TypeAt(type)) != nullptr;
}

std::vector<CUsePoint*>* CInteractionUsePointServices::GetTypeUsePoints(size_t type) {
  CCommonCharacterAttributes* record = TypeAt(type);
  return record != nullptr ? &record->acceptingUsePoints : nullptr;
}

uint32_t CInteractionUsePointServices::CreateInteraction(UsePointInteractionKind kind, uint32_t usePointId) {
  std::unique_ptr<CUsePointInteraction> interaction = MakeUsePointInteraction(kind);
  if (interaction == nullptr) return kNoInteractionId;
  interaction->usePointId = static_cast<int32_t>(usePointId);
  const uint32_t id = interaction->GetId();
  RegisterInteraction(interaction.release());
  return id;
}

void CInteractionUsePointServices::DeleteInteraction(uint32_t interactionId) { ::DeleteInteraction(interactionId); }

bool CInteractionUsePointServices::HasStaffType(const char* staffTypeName) {
  return FindStaffAttributes(staffTypeName) != nullptr;
}

void InstallInteractionServices() {
  static CInteractionUsePointServices services;
  InstallUsePointServices(&services);
  InstallInteractionSlotsLookup(CharacterSlots);
}
