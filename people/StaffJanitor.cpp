// The janitor: mops deck marks nearest first through its own mop
// interaction, and cleans dirty buildings between marks.
#include "framework/ByteWriter.h"
#include "people/InteractionBase.h"
#include "people/ServiceInteraction.h"
#include "people/StaffKinds.h"
#include "people/StaffRules.h"
#include "people/WorldLookup.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"

namespace {

// Value of Reserved on a mark that is free to take; ChooseNextActivity passes over marks holding
// anything else.
constexpr uint32_t kUnclaimed = 0xFFFFFFFFu;

}  // namespace

bool CJanitor::LoadState(ByteReader& reader) {
  uint8_t version = 0;
  // The version byte must come first because mark_.Load needs it: a version 0 save has no mark
  // record, so nothing more is read and the mark ids keep their values. The first failing step
  // stops the rest.
  return ReadStaffKindVersion(reader, 1, version) && CStaff::LoadState(reader) && mark_.Load(reader, version);
}

void CJanitor::SaveState(ByteWriter& writer) const {
  writer.U8(1);
  CStaff::SaveState(writer);
  mark_.Save(writer);
}

CJanitor::~CJanitor() {
  // Leaves the current interaction before the mop interaction is deleted below, so it is not
  // destroyed while the janitor is still in it.
  CBoatCharacter::SetInteraction(kNoInteraction);
  if (DeckDecal* mark = DeckDecalTable::Find(static_cast<uint32_t>(mark_.markId))) {
    // Checks the holder first, so a mark that another janitor has reserved stays reserved.
    if (mark->Reserved == GetId()) mark->Reserved = kUnclaimed;
  }
  if (mark_.mopInteractionId != -1) DeleteInteraction(static_cast<uint32_t>(mark_.mopInteractionId));
}

void CJanitor::Update(float seconds) {
  // A stored id is not enough: the interaction behind it may be gone, for instance after a load,
  // so the id is looked up on each update.
  if (mark_.mopInteractionId == -1 || FindInteraction(static_cast<uint32_t>(mark_.mopInteractionId)) == nullptr) {
    MakeMopInteraction();
  }
  CStaff::Update(seconds);
}

void CJanitor::MakeMopInteraction() {
  auto* mop = new CJanitorInteraction;
  // Kept signed so that -1 can stand for no interaction; the destructor uses the id to delete it.
  mark_.mopInteractionId = static_cast<int32_t>(mop->GetId());
  RegisterInteraction(mop);
}

void CJanitor::ChooseNextActivity(float seconds) {
  // Frees the held mark before the search, otherwise the loop would skip it as reserved and this
  // janitor could not pick it again.
  if (DeckDecal* held = DeckDecalTable::Find(static_cast<uint32_t>(mark_.markId))) held->Reserved = kUnclaimed;
  mark_.markId = -1;
  DeckDecal* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (const auto& [id, mark] : DeckDecalTable::Entries()) {
    if (mark->Reserved != kUnclaimed || ContainsId(unreachableMarks_, id)) continue;
    const TVector gap = mark->Placement.GetPosition() - Placement.GetPosition();
    // Squared distance is enough for finding the nearest: gaps of (3, 4, 0) and (0, 6, 0) give 25
    // and 36, so the first wins without a square root.
    const float distance = gap.Dot(gap);
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = mark.get();
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) {
    CStaff::ChooseNextActivity(seconds);
    return;
  }
  if (PathTo(nearest->Placement.GetPosition())) {
    // Reserved only once a path exists, so a mark this janitor can't reach stays open to others.
    // On failure the id is remembered and skipped by later calls, which then try the next nearest.
    mark_.markId = static_cast<int32_t>(nearest->Id);
    SetState(kStateSettingOff);
    nearest->Reserved = GetId();
  } else {
    unreachableMarks_.push_back(nearest->Id);
  }
}

void CJanitor::StartAtTarget(float seconds) {
  // No mark means the walk led to an ordinary use point, which the base class handles.
  if (mark_.markId == -1) {
    CStaff::StartAtTarget(seconds);
    return;
  }
  DeckDecal* mark = DeckDecalTable::Find(static_cast<uint32_t>(mark_.markId));
  if (mark == nullptr) {
    RemoveDeckDecal(static_cast<uint32_t>(mark_.markId));
    mark_.markId = -1;
    return;
  }
  if (!SetInteraction(static_cast<uint32_t>(mark_.mopInteractionId))) {
    // A lost mop interaction is made afresh; the next tick joins it.
    MakeMopInteraction();
    return;
  }
  SetState(kStateInteracting);
  SetPosition(mark->Placement);
}

void CJanitor::FinishMark() {
  if (mark_.markId == -1) return;
  RemoveDeckDecal(static_cast<uint32_t>(mark_.markId));
  mark_.markId = -1;
}

float CJanitor::RateUsePoint(CUsePoint& point) {
  CPlaceableObject* building = FindBuilding(point.GetOwnerBuilding());
  if (building == nullptr) return kUnratedJob;
  const bool ownBuilding = static_cast<int32_t>(building->GetId()) == job_.jobBuildingId;
  return WithPenalty(JanitorBuildingRating(building->GetCleanliness(), DistanceTo(point, 30.0f), UnitRandom(), ownBuilding),
                     point);
}

// Returning true ends the job, also when the building is gone. Cleanliness is written back on each
// tick, so an interrupted job keeps the progress made so far.
bool CJanitor::UseTick(float seconds, CUsePoint* point) {
  CPlaceableObject* building = point != nullptr ? FindBuilding(point->GetOwnerBuilding()) : nullptr;
  if (building == nullptr) return true;
  float cleanliness = building->GetCleanliness();
  const bool done = JanitorCleanTick(cleanliness, seconds);
  building->SetCleanliness(cleanliness);
  return done;
}
