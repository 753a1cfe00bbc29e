/*
 * Rates use points and carries out the work for maids and maintenance workers, keeps the activity
 * director's happiness full, and creates crew objects by name or by saved type id. Rating and
 * working are separate steps: RateUsePoint scores a candidate, and UseTick later does the job and
 * returns true when it is over. Maintenance workers share one table of claims from building id to
 * worker id, which SetTarget and the destructor must keep in step with the workers' targets. The
 * arithmetic itself comes from StaffRules, while this code reads and writes the buildings and
 * points.
 */
#include "people/StaffKinds.h"

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include <memory>
#include <unordered_map>

#include "people/CharacterAttributes.h"
#include "people/StaffRules.h"
#include "people/WorldLookup.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace {

// Which maintenance worker has claimed which building.
std::unordered_map<uint32_t, uint32_t> g_maintenanceClaims;

CPlaceableObject* BuildingOf(const CUsePoint* point) {
  return point != nullptr ? FindBuilding(point->GetOwnerBuilding()) : nullptr;
}

// The guest points of the point's group in its building; null when none.
const std::vector<uint32_t>* GroupOf(const CUsePoint& point) {
  CPlaceableObject* building = BuildingOf(&point);
  return building != nullptr ? building->GetUsePointGroup(point.GetGroup()) : nullptr;
}

// Ids that no longer resolve to a point are skipped, and so are points that are not for guests.
bool HasUntidyGuestPoint(const std::vector<uint32_t>& group) {
  for (uint32_t id : group) {
    const CUsePoint* member = UsePointTable::Find(id);
    if (member != nullptr && member->HasKind(kUsePointGuests) && member->IsUntidy()) return true;
  }
  return false;
}

}  // namespace

CActivityDirector::CActivityDirector() {
  AddKindFlags(kKindActivityDirector);
  performer_ = 1;
}

bool CActivityDirector::LoadState(ByteReader& reader) {
  uint8_t version = 0;
  return ReadStaffKindVersion(reader, 0, version) && CStaff::LoadState(reader);
}

void CActivityDirector::SaveState(ByteWriter& writer) const {
  writer.U8(0);
  CStaff::SaveState(writer);
}

void CActivityDirector::Update(float seconds) {
  CStaff::Update(seconds);
  // Set after the base update, so whatever that did to happiness is overwritten in the same tick.
  Condition().happiness = 1.0f;
}

float CMaid::RateUsePoint(CUsePoint& point) {
  // Points that offer no tidying still get a rating around -500. That is far above kUnratedJob, so
  // a maid with nothing to tidy can still go somewhere.
  if (!point.HasKind(kUsePointTidy) || point.GetGroup() < 1) return WithPenalty(UnitRandom() - 500.0f, point);
  const std::vector<uint32_t>* group = GroupOf(point);
  // A group that is already tidy is unrated, so the maid is not drawn back to it until a guest
  // point becomes untidy again.
  if (group == nullptr || !HasUntidyGuestPoint(*group)) return kUnratedJob;
  return WithPenalty(MaidTidyRating(Placement.GetPosition(), point.GetPlacement().GetPosition()), point);
}

// Tidies the whole group in a single call and reports done at once, so the elapsed time plays no
// part.
bool CMaid::UseTick(float seconds, CUsePoint* point) {
  (void)seconds;
  if (point == nullptr || !point->HasKind(kUsePointTidy) || point->GetGroup() < 1) return true;
  if (const std::vector<uint32_t>* group = GroupOf(*point)) {
    for (uint32_t id : *group) {
      CUsePoint* member = UsePointTable::Find(id);
      if (member != nullptr && member->HasKind(kUsePointGuests)) member->SetUntidy(false);
    }
  }
  return true;
}

uint32_t MaintenanceClaimOf(uint32_t buildingId) {
  const auto it = g_maintenanceClaims.find(buildingId);
  return it != g_maintenanceClaims.end() ? it->second : kNoCharacter;
}

CMaintenanceGuy::~CMaintenanceGuy() { ReleaseClaim(); }

// Every claim of this worker goes, even one whose target point is gone already.
void CMaintenanceGuy::ReleaseClaim() {
  std::erase_if(g_maintenanceClaims, [this](const auto& claim) { return claim.second == GetId(); });
}

void CMaintenanceGuy::ClaimTargetBuilding() {
  // A building holds one claim, and this assignment replaces an earlier worker's. Callers that
  // must respect an existing claim have to look it up first, as Update does.
  if (CPlaceableObject* building = BuildingOf(GetTargetUsePoint())) g_maintenanceClaims[building->GetId()] = GetId();
}

void CMaintenanceGuy::Update(float seconds) {
  if (reclaimAfterLoad_) {
    reclaimAfterLoad_ = false;
    CPlaceableObject* building = BuildingOf(GetTargetUsePoint());
    // Another worker may have claimed the building before this one's first update; that claim is
    // left alone.
    if (building != nullptr && MaintenanceClaimOf(building->GetId()) == kNoCharacter) ClaimTargetBuilding();
  }
  CStaff::Update(seconds);
}

bool CMaintenanceGuy::LoadState(ByteReader& reader) {
  // A failed load leaves the flag false, so Update will not try to claim for it.
  reclaimAfterLoad_ = CStaff::LoadState(reader);
  return reclaimAfterLoad_;
}

void CMaintenanceGuy::SetTarget(uint32_t usePointId) {
  // The order matters: the old claim goes first, then the base class stores the new target, and
  // only then can ClaimTargetBuilding find the new building through it.
  ReleaseClaim();
  CStaff::SetTarget(usePointId);
  ClaimTargetBuilding();
}

float CMaintenanceGuy::RateUsePoint(CUsePoint& point) {
  CPlaceableObject* building = point.HasKind(kUsePointMaintenance) ? BuildingOf(&point) : nullptr;
  if (building == nullptr) return WithPenalty(UnitRandom() - 500.0f, point);
  const uint32_t claim = MaintenanceClaimOf(building->GetId());
  // The worker's own claim does not count against it, so it can rate its present building again
  // without the penalty.
  const bool claimedByOther = claim != kNoCharacter && claim != GetId();
  return WithPenalty(MaintenanceBuildingRating(building->GetConstruction(), building->GetCondition(),
                                               DistanceTo(point, 10.0f), UnitRandom(), claimedByOther),
                     point);
}

bool CMaintenanceGuy::UseTick(float seconds, CUsePoint* point) {
  CPlaceableObject* building = BuildingOf(point);
  if (building == nullptr) return true;
  float progress = building->GetConstruction();
  float condition = building->GetCondition();
  // The tick works on local copies, and both values are stored even when the job is unfinished, so
  // progress carries over to the next tick.
  const bool done = MaintenanceRepairTick(progress, condition, seconds);
  building->SetConstruction(progress);
  building->SetCondition(condition);
  return done;
}

// Hands the caller an object made with new. A name that maps to the plain kind gives a CStaff.
CStaff* NewStaffForName(const char* uniqueName) {
  switch (StaffKindForName(uniqueName)) {
    case StaffKind::Maintenance: return new CMaintenanceGuy;
    case StaffKind::Server: return new CServer;
    case StaffKind::Maid: return new CMaid;
    case StaffKind::Nurse: return new CNurse;
    case StaffKind::Janitor: return new CJanitor;
    case StaffKind::ActivityDirector: return new CActivityDirector;
    case StaffKind::Plain: break;
  }
  return new CStaff;
}

namespace {

template <typename Crew>
std::unique_ptr<CAnimatedObject> MakeCrew() {
  return std::make_unique<Crew>();
}

}  // namespace

void InstallStaffHooks() {
  // For the six kinds the id must equal what the class returns from GetSaveTypeId; a mismatch
  // would have a record read by another class's LoadState.
  InstallObjectCreator(kSaveTypeStaff, &MakeCrew<CStaff>);
  InstallObjectCreator(kSaveTypeActivityDirector, &MakeCrew<CActivityDirector>);
  InstallObjectCreator(kSaveTypeJanitor, &MakeCrew<CJanitor>);
  InstallObjectCreator(kSaveTypeMaid, &MakeCrew<CMaid>);
  InstallObjectCreator(kSaveTypeMaintenanceGuy, &MakeCrew<CMaintenanceGuy>);
  InstallObjectCreator(kSaveTypeNurse, &MakeCrew<CNurse>);
  InstallObjectCreator(kSaveTypeServer, &MakeCrew<CServer>);
}
