/*
 * Gives crew members their pay, their chat manners and their choice of work. Choosing work runs as
 * a chain: collect the points the crew member may use, rate them, walk to the best one and report
 * how the walk began. Points with a recorded failure are left out of the next collection. Derived
 * crew can change the choice by overriding the rating alone.
 */
#include "people/Staff.h"

#include "framework/TextTokenizer.h"
#include "people/CharacterAttributes.h"
#include "people/StaffRules.h"
#include "people/WorldLookup.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

CStaff::CStaff() { AddKindFlags(kKindCrew); }

// The job record is read only after the character record succeeded, in the order SaveState writes
// them.
bool CStaff::LoadState(ByteReader& reader) { return CBoatCharacter::LoadState(reader) && job_.Load(reader); }

void CStaff::SaveState(ByteWriter& writer) const {
  CBoatCharacter::SaveState(writer);
  job_.Save(writer);
}

bool CStaff::Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
                   bool addToWorld) {
  const bool ready = CBoatCharacter::Setup(context, type, placement, addToWorld);
  // Performers are recognised by type name, ignoring case, even when the common setup reports
  // failure.
  if (type != nullptr &&
      (EqualsNoCase(type->uniqueName.c_str(), "Captain") || EqualsNoCase(type->uniqueName.c_str(), "Musician"))) {
    performer_ = 1;
  }
  return ready;
}

void CStaff::Update(float seconds) {
  PlacedStructureServices& game = GetPlacedStructureServices();
  // The charge is worked out from the salary and the step length, so wages are spread over the
  // voyage instead of falling due at once.
  if (game.GetVoyageState() == kVoyageAtSea) game.AddCash(StaffWageCharge(GetSalary(), seconds));
  CBoatCharacter::Update(seconds);
}

bool CStaff::OnSelected() {
  GetBoatCharacterGame().ShowStaffWindow(GetId());
  return true;
}

int32_t CStaff::RespondToChat(CBoatCharacter* asker) {
  constexpr int32_t kNotNow = 1;
  constexpr int32_t kAccept = 3;
  if (asker == nullptr) return CBoatCharacter::RespondToChat(asker);
  if (performer_ == 0) return kNotNow;
  return IsFreeToChat() ? kAccept : kNotNow;
}

int32_t CStaff::GetSalary() const {
  // dynamic_cast passes a null type through, so having no type and having one that is not a crew
  // type both end at 0.
  const auto* type = dynamic_cast<const CStaffAttributes*>(GetTypeRecord());
  return type != nullptr ? type->salary : 0;
}

const char* CStaff::TypeName() const { return GetTypeRecord() != nullptr ? GetTypeRecord()->uniqueName.c_str() : ""; }

// Without an override the rating is random, so work is picked by chance, with the previous target
// put at a disadvantage.
float CStaff::RateUsePoint(CUsePoint& point) { return WithPenalty(UnitRandom(), point); }

float CStaff::WithPenalty(float rating, const CUsePoint& point) const {
  return WithPreviousTargetPenalty(rating, point.GetId() == previousTarget_);
}

float CStaff::DistanceTo(const CUsePoint& point, float heightFactor) const {
  return StaffDistance(point.GetPlacement().GetPosition(), Placement.GetPosition(), heightFactor);
}

bool CStaff::ResumeTargetWalk() {
  if (targetCharacter_ == kNoCharacter) return false;
  // Cleared before the walk is tried: if the walk cannot start, the caller goes on to choose new
  // work and this target character is not tried again.
  targetCharacter_ = kNoCharacter;
  return WalkToTarget(target_);
}

CUsePoint* CStaff::BestOf(const std::vector<CUsePoint*>& candidates) {
  float best = kUnratedJob;
  CUsePoint* chosen = nullptr;
  for (CUsePoint* point : candidates) {
    // Rated once per candidate and remembered, because a second call could return another random
    // number. The strict comparison lets the earlier of two equal ratings win.
    const float rating = RateUsePoint(*point);
    if (rating > best) {
      best = rating;
      chosen = point;
    }
  }
  return chosen;
}

bool CStaff::WalkToJob(CUsePoint* point) {
  // Accepts the null that BestOf returns when nothing qualifies, so the two can be chained
  // directly.
  if (point == nullptr) return false;
  const bool started = WalkToTarget(point->GetId());
  OnPathResult(started, point);
  return started;
}

std::vector<CUsePoint*> CStaff::JobBuildingCandidates(bool staffAreaOnly) const {
  std::vector<CUsePoint*> out;
  CPlaceableObject* building = FindBuilding(static_cast<uint32_t>(job_.jobBuildingId));
  if (building == nullptr) return out;
  const std::vector<uint32_t>* area = staffAreaOnly ? building->GetStaffAreaUsePoints(job_.staffArea) : nullptr;
  // A missing or empty staff area list falls back to all points of the building; the staff area
  // test in the loop then sorts out points of other areas.
  const std::vector<uint32_t>& ids = area != nullptr && !area->empty() ? *area : building->GetUsePoints();
  for (uint32_t id : ids) {
    CUsePoint* point = UsePointTable::Find(id);
    if (point == nullptr || !point->HasKind(kUsePointStaff) || HasFailedUsePoint(*point)) continue;
    if (staffAreaOnly && point->GetStaffArea() != job_.staffArea) continue;
    if (point->AcceptsPersonType(TypeName())) out.push_back(point);
  }
  return out;
}

void CStaff::ChooseNextActivity(float seconds) {
  (void)seconds;
  if (ResumeTargetWalk()) return;
  std::vector<CUsePoint*> candidates;
  // Crew tied to a building look only there. Others use the list of points kept by their type, so
  // the person type is not tested again. With no candidates the chain ends without a walk.
  if (job_.worksForBuilding != 0) {
    candidates = JobBuildingCandidates(true);
  } else if (GetTypeRecord() != nullptr) {
    for (CUsePoint* point : GetTypeRecord()->acceptingUsePoints) {
      if (point->HasKind(kUsePointStaff) && !HasFailedUsePoint(*point)) candidates.push_back(point);
    }
  }
  WalkToJob(BestOf(candidates));
}
