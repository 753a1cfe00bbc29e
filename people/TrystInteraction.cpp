/*
 * Pairs two characters at two tryst points of one point group, where each runs its own interaction
 * and watches for the other. Start looks up the other point and sets a waiting time. Step counts
 * that time down and polls PartnerWillNotCome, which also moves both characters to stage 1 once
 * the partner has arrived. The trystTime field serves twice: as the wait left in stage 0 and as
 * the time together in stage 1. The base class supplies placement, reservation and animations, and
 * its Step runs here in stage 1 only.
 */
#include "people/TrystInteraction.h"

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "people/BoatCharacter.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterCondition.h"
#include "people/WorldLookup.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

// Reads in the order Save writes: a version byte that must be 0, the base data, then the partner
// point. The loaded flag is set only after a complete read, so Step hides the roof again once.
bool CTrystInteraction::Load(ByteReader& in) {
  if (in.U8() != 0) return false;
  if (!CUsePointInteraction::Load(in)) return false;
  partnerPointId = in.I32();
  if (!in.Ok()) return false;
  loaded = 1;
  return true;
}

void CTrystInteraction::Save(ByteWriter& out) const {
  out.U8(0);
  CUsePointInteraction::Save(out);
  out.I32(partnerPointId);
}

std::unique_ptr<CInteractionData> CTrystInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CTrystData>(GetGroupId(), character.GetId());
}

namespace {

constexpr int32_t kWaitingForPartner = 0;
constexpr int32_t kTogether = 1;

CTrystData* TrystDataOf(CGameObject& character) { return CurrentDataOfKind<CTrystData>(character, DataKind::kTryst); }

// The roof of the point's building, hidden while the two are together.
void PlayRoof(const CUsePoint* point, const char* sequenceName, bool unlessPlaying) {
  // A missing building, mesh, roof joint, sequence table or sequence ends the call without effect,
  // so a cabin without such a roof still works.
  CPlaceableObject* building = point != nullptr ? FindBuilding(point->GetOwnerBuilding()) : nullptr;
  CMeshInstance* roof = building != nullptr && building->Mesh != nullptr
                            ? building->Mesh->FindInstance("JOINT_roof", true)
                            : nullptr;
  const AnimSequenceTable* table = roof != nullptr ? roof->GetSequenceTable() : nullptr;
  const AnimSequence* sequence = table != nullptr ? table->Find(sequenceName) : nullptr;
  if (sequence == nullptr) return;
  // Both partners ask for "unhide" when they stop; this keeps the second request from restarting a
  // sequence that is already current.
  if (unlessPlaying && roof->OperandStack().GetCurrentSequence() == sequence) return;
  roof->PlayKeySequence(sequence, 0.0f, 0.0f, true, 1.0f);
}

}  // namespace

// Gives -1 when the own point is no tryst point or has no partner. With several candidates the
// last in the group wins: for tryst points 7, 9 and 12 and the own point 9, the result is 12.
int32_t CTrystInteraction::FindPartnerPoint() const {
  const CUsePoint* point = usePointId >= 0 ? UsePointTable::Find(static_cast<uint32_t>(usePointId)) : nullptr;
  if (point == nullptr || !point->HasKind(kUsePointTryst)) return -1;
  CPlaceableObject* building = FindBuilding(point->GetOwnerBuilding());
  const std::vector<uint32_t>* group = building != nullptr ? building->GetUsePointGroup(point->GetGroup()) : nullptr;
  if (group == nullptr) return -1;
  int32_t partner = -1;
  for (uint32_t id : *group) {
    const CUsePoint* other = UsePointTable::Find(id);
    if (id != point->GetId() && other != nullptr && other->HasKind(kUsePointTryst)) partner = static_cast<int32_t>(id);
  }
  return partner;
}

void CTrystInteraction::Start(CGameObject& character) {
  loaded = 0;
  partnerPointId = FindPartnerPoint();
  CUsePointInteraction::Start(character);
  SetCharacterStage(kWaitingForPartner, character);
  // The wait is 15 to 20 seconds; a draw of 0.5 gives 17.5.
  if (CTrystData* data = TrystDataOf(character)) data->trystTime = 15.0f + 5.0f * UnitRandom();
  auto* self = dynamic_cast<CAnimatedObject*>(&character);
  // Replaces the begin animation that the base Start may have set going, as the character must
  // first wait.
  if (self != nullptr && self->Mesh != nullptr) self->Mesh->PlayAnimation("Idle", false);
}

void CTrystInteraction::SetCharacterStage(int32_t value, CGameObject& character) {
  CInteractionBase::SetCharacterStage(value, character);
  auto* self = dynamic_cast<CBoatCharacter*>(&character);
  if (value != kTogether || self == nullptr) return;
  // The bubble's length comes from trystTime, so that field must hold the time together before
  // stage 1 is set.
  const CTrystData* data = TrystDataOf(character);
  self->SetThought(kThoughtLove, 5.0f, data != nullptr ? data->trystTime + 1.0f : 5.0f);
}

bool CTrystInteraction::PartnerWillNotCome(CBoatCharacter& self) {
  CUsePoint* partnerPoint = partnerPointId >= 0 ? UsePointTable::Find(static_cast<uint32_t>(partnerPointId)) : nullptr;
  CBoatCharacter* partner = FindCharacter(self.GetTargetCharacter());
  if (partnerPoint == nullptr || partner == nullptr) return true;
  // The base Start reserves the point for its character, so the reservation tells that the partner
  // is there and not merely on the way.
  const bool arrived = partnerPoint->GetReservedBy() == partner->GetId();
  if (!arrived && partner->GetTargetUsePointId() != partnerPoint->GetId()) return true;
  if (!arrived) return false;
  // One draw of 15 to 45 seconds goes to both characters, so their times run out together.
  const float together = 15.0f + 30.0f * UnitRandom();
  CTrystData* mine = TrystDataOf(self);
  CTrystData* theirs = TrystDataOf(*partner);
  for (CTrystData* data : {mine, theirs}) {
    if (data != nullptr) data->trystTime = together;
  }
  SetCharacterStage(kTogether, self);
  if (CInteractionBase* other = FindInteraction(partner->Interactions().GetCurrentInteraction())) {
    other->SetCharacterStage(kTogether, *partner);
  }
  PlayRoof(partnerPoint, "hide", false);
  return false;
}

bool CTrystInteraction::Step(float seconds, CGameObject& character) {
  CTrystData* data = TrystDataOf(character);
  auto* self = dynamic_cast<CBoatCharacter*>(&character);
  if (data == nullptr || self == nullptr) return true;
  data->trystTime -= seconds;
  if (data->stage == kWaitingForPartner) {
    const bool alone = PartnerWillNotCome(*self);
    // Leaving needs both an expired wait and a partner who is not coming; one still heading for
    // the point is waited for beyond the limit. The poll above runs first, so an arrival in the
    // last moment still counts.
    if (!(data->trystTime < 0.0f) || !alone) return false;
    self->Condition().Adjust(-0.25f);
    self->SetThought(kThoughtBrokenHeart, 5.0f, 5.0f);
    return true;
  }
  if (data->stage != kTogether) return false;
  if (loaded != 0) {
    loaded = 0;
    PlayRoof(UsePointTable::Find(static_cast<uint32_t>(usePointId)), "hide", false);
  }
  const bool over = CUsePointInteraction::Step(seconds, character);
  self->Condition().Adjust(0.1f * seconds);
  // The flag acts in the base class at a later step, which ends the use at a loop end once the
  // minimum time is over. The constructor sets ignoreVerdict so that the use tick does not
  // overwrite it.
  if (data->trystTime <= 0.0f) data->done = 1;
  return over;
}

void CTrystInteraction::Stop(CGameObject& character) {
  CUsePointInteraction::Stop(character);
  PlayRoof(usePointId >= 0 ? UsePointTable::Find(static_cast<uint32_t>(usePointId)) : nullptr, "unhide", true);
}
