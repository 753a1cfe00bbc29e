/*
 * Runs three kinds of use point visit on top of the common use point interaction: boarding over
 * gangways, a guest being served, and a crew member serving. Boarding is a stage machine whose
 * progress sits in a kept record, so it continues when the guest moves to another gangway. Table
 * service is split over two characters that meet in the guest's service data: the server's visit
 * reads the order stages when it starts and moves them on when it stops, while the guest's own
 * step watches for the served stage, for injury and for a wait that lasted too long.
 */
#include "people/ServiceInteraction.h"

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameObject.h"
#include "people/Guest.h"
#include "people/StaffKinds.h"
#include "people/WorldLookup.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

// A kept record is handed back with its stage intact; a new one is marked keep so that the next
// gangway can find it in turn.
std::unique_ptr<CInteractionData> CBoardBoatInteraction::CreateData(CGameObject& character) {
  if (auto kept = TakeKeptInteractionData(character, GetGroupId())) return kept;
  auto data = std::make_unique<CUsePointData>(GetGroupId(), character.GetId(), DataKind::kBoardBoat);
  data->keep = 1;
  return data;
}

namespace {

constexpr uint16_t kGuestServicePoint = kUsePointGuests | kUsePointService;
constexpr int32_t kLeavingEmbarkment = 3;
constexpr int32_t kArrivingEmbarkment = 1;

// The group and kind tests come before the static_cast and are what justify it; anything else the
// character is currently doing yields null.
CUsePointData* BoardingDataOf(CGameObject& character) {
  CInteractionData* data = CurrentInteractionData(character);
  return data != nullptr && data->groupId == 0 && data->Is(DataKind::kUsePoint) ? static_cast<CUsePointData*>(data)
                                                                                 : nullptr;
}

// The cabin's gangway point of the embarkment type, or kNoUsePointId.
uint32_t CabinGangwayPoint(const CGuest& guest, int32_t embarkment) {
  CPlaceableObject* cabin = FindBuilding(guest.GetCabin());
  if (cabin == nullptr) return kNoUsePointId;
  // The first match wins. An id that no longer resolves gives a null pointer, which dynamic_cast
  // passes through, so it is skipped like a point of another type.
  for (uint32_t id : cabin->GetUsePoints()) {
    auto* gangway = dynamic_cast<CDisembarkPoint*>(UsePointTable::Find(id));
    if (gangway != nullptr && gangway->GetEmbarkmentType() == embarkment) return id;
  }
  return kNoUsePointId;
}

uint32_t ShipGangwayPoint() {
  CShip* ship = GetBoatCharacterGame().GetShip();
  return ship != nullptr ? ship->GetEmbarkPoint4() : kNoUsePointId;
}

// Arriving guests without a cabin gangway stay where they are.
void WalkToCabinGangway(CGuest& guest, bool leaving) {
  uint32_t id = CabinGangwayPoint(guest, leaving ? kLeavingEmbarkment : kArrivingEmbarkment);
  // The ship's own gangway stands in only for departures. If that is missing too, no walk is
  // started.
  if (id == kNoUsePointId && leaving) id = ShipGangwayPoint();
  if (id != kNoUsePointId) guest.WalkToTarget(id);
}

CGuestServiceData* GuestServiceDataOf(CGameObject& character) {
  return CurrentDataOfKind<CGuestServiceData>(character, DataKind::kGuestService);
}

CStaffServiceData* StaffServiceDataOf(CGameObject& character) {
  return CurrentDataOfKind<CStaffServiceData>(character, DataKind::kStaffService);
}

void RemoveId(std::vector<uint32_t>& ids, uint32_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

}  // namespace

// The common start runs first, then the gangway's embarkment type overwrites the stage, so a guest
// arriving at a type 3 point is at kLeavingCabin whatever the record said before. Types outside 0
// to 4 leave the stage alone, which means a gangway cannot set kGone.
void CBoardBoatInteraction::Start(CGameObject& object) {
  CUsePointInteraction::Start(object);
  auto* character = dynamic_cast<CBoatCharacter*>(&object);
  auto* gangway = character != nullptr ? dynamic_cast<CDisembarkPoint*>(character->GetTargetUsePoint()) : nullptr;
  CUsePointData* data = BoardingDataOf(object);
  if (gangway == nullptr || !gangway->HasKind(kUsePointDisembark) || data == nullptr) return;
  const int32_t embarkment = gangway->GetEmbarkmentType();
  if (embarkment >= BoardingStage::kAtShip && embarkment <= BoardingStage::kLeavingShip) data->SetStage(embarkment);
  DebugPrintf("Boarding: guest %u at a gangway, stage %d\n", object.GetId(), data->stage);
}

// Each call handles one stage and returns true when the interaction is over. Stages that start a
// walk also move the stage on in the same call, so the walk is ordered once and not again on the
// next step.
bool CBoardBoatInteraction::Step(float seconds, CGameObject& object) {
  auto* guest = dynamic_cast<CGuest*>(&object);
  CUsePointData* data = BoardingDataOf(object);
  if (guest == nullptr || data == nullptr) return true;
  switch (data->stage) {
    case BoardingStage::kAtShip:
      WalkToCabinGangway(*guest, false);
      data->SetStage(BoardingStage::kAtCabin);
      return false;
    case BoardingStage::kAtCabin: {
      const bool over = CUsePointInteraction::Step(seconds, object);
      // The interaction ends here, but kSettled stays in the data; a later step that still finds
      // this stage begins the way out.
      if (over) data->SetStage(BoardingStage::kSettled);
      return over;
    }
    case BoardingStage::kSettled:
      WalkToCabinGangway(*guest, true);
      data->SetStage(BoardingStage::kLeavingCabin);
      return false;
    case BoardingStage::kLeavingCabin:
      // The end of the use is not passed on as the end of the interaction, because the leg to the
      // ship's gangway remains. Without such a gangway the stage still advances, and the next step
      // at kLeavingShip removes the guest.
      if (CUsePointInteraction::Step(seconds, object)) {
        const uint32_t ship = ShipGangwayPoint();
        if (ship != kNoUsePointId) guest->WalkToTarget(ship);
        data->SetStage(BoardingStage::kLeavingShip);
      }
      return false;
    case BoardingStage::kLeavingShip:
      // The stage is written before the removal, so neither the data nor the guest is touched
      // after RemoveFromWorld.
      data->SetStage(BoardingStage::kGone);
      guest->RemoveFromWorld();
      return true;
    case BoardingStage::kGone:
      return true;
    default:
      return false;
  }
}

// Starts the departure from outside the stage machine, whatever the guest is doing. It finds or
// creates the group 0 record itself, since a guest may have none kept.
void CBoardBoatInteraction::BeginLeavingShip(CGuest& guest) {
  WalkToCabinGangway(guest, true);
  guest.SetLeaving(true);
  // Id 0 names no interaction: the guest only leaves its current one.
  guest.SetInteraction(0);
  CInteractionData* kept = guest.FindKeptRecord(0);
  if (kept == nullptr) {
    auto data = std::make_unique<CUsePointData>(0, guest.GetId(), DataKind::kBoardBoat);
    data->keep = 1;
    // The plain pointer is taken before the move empties the unique_ptr; the guest owns the record
    // from then on.
    kept = data.get();
    guest.KeepInteractionRecord(std::move(data));
  }
  // With this stage in the record, the next boarding step finishes the use at the cabin gangway
  // and then heads for the ship's.
  kept->SetStage(BoardingStage::kLeavingCabin);
}

std::unique_ptr<CInteractionData> CGuestServiceInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CGuestServiceData>(GetGroupId(), character.GetId());
}

void CGuestServiceInteraction::Start(CGameObject& character) {
  CUsePointInteraction::Start(character);
  SetCharacterStage(OrderStage::kWaiting, character);
}

// The result comes from the common step, taken before done is written below, so giving up or
// finishing here cannot change what this call returns.
bool CGuestServiceInteraction::Step(float seconds, CGameObject& object) {
  const bool over = CUsePointInteraction::Step(seconds, object);
  auto* guest = dynamic_cast<CBoatCharacter*>(&object);
  CGuestServiceData* data = GuestServiceDataOf(object);
  if (guest == nullptr || data == nullptr) return over;
  // An injured guest is marked done on each step. The first such step also jumps to kServed and
  // returns; later ones carry on, but with done set the wait below can no longer cost happiness.
  if (guest->Condition().health < kInjuredHealth) {
    data->done = 1;
    if (data->stage != OrderStage::kServed) {
      data->SetStage(OrderStage::kServed);
      return over;
    }
  }
  CUsePoint* point = guest->GetTargetUsePoint();
  auto* table = point != nullptr && point->HasKind(kGuestServicePoint) ? dynamic_cast<CGuestUsePoint*>(point) : nullptr;
  const bool staffed = table != nullptr && table->IsStaffed();
  // The happiness loss of 0.07 comes once per visit given up, because TickGuestWait sets done when
  // it returns true and refuses while done is set.
  if (TickGuestWait(*data, seconds, table != nullptr, staffed)) guest->Condition().Adjust(-0.07f);
  TickServedGuest(*data, seconds, UnitRandom());
  return over;
}

int CGuestServiceInteraction::ChooseUsingAnimation(CAnimatedObject& character, CUsePoint* point) const {
  const CInteractionData* data = CurrentInteractionData(character);
  if (point == nullptr || (data != nullptr && data->stage == OrderStage::kServed)) return 0;
  return point->ChooseUsingAnimation(character);
}

// Stages 0 and 1 ask for an order to be taken, stage 2 for a delivery; a served guest or an
// unknown stage asks for nothing.
uint8_t OrderServiceFlags(int32_t orderStage) {
  if (orderStage == 0 || orderStage == 1) return CStaffServiceData::kOrderWaiting;
  if (orderStage == OrderStage::kTaken) return CStaffServiceData::kDeliveryWaiting;
  return 0;
}

// A guest goes from 0 or 1 to 2 and then to 3, so full service takes two visits. Other stages come
// back unchanged, which makes repeated visits to a served guest harmless.
int32_t AdvanceOrderStage(int32_t orderStage) {
  if (orderStage == 0 || orderStage == 1) return OrderStage::kTaken;
  if (orderStage == OrderStage::kTaken) return OrderStage::kServed;
  return orderStage;
}

bool TickGuestWait(CGuestServiceData& data, float seconds, bool atGuestServicePoint, bool groupStaffed) {
  constexpr float kWaitPeriod = 15.0f;
  // The timer also runs for guests who are done or away from a service point. With 0.2 seconds
  // left, a step of 0.5 gives -0.3 and the wait restarts at a full 15; the overshoot is dropped.
  // Staffing counts only at that moment, so a staffed group earns another whole period.
  data.waitTime -= seconds;
  if (data.waitTime >= 0.0f) return false;
  data.waitTime = kWaitPeriod;
  if (!atGuestServicePoint || data.done != 0 || groupStaffed) return false;
  data.done = 1;
  return true;
}

void TickServedGuest(CGuestServiceData& data, float seconds, float random) {
  // The chance scales with the step length: a step of 0.05 seconds compares the random number with
  // 0.007.
  if (data.stage == OrderStage::kServed && random < seconds * 0.14f) data.done = 1;
}

std::unique_ptr<CInteractionData> CStaffServiceInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CStaffServiceData>(GetGroupId(), character.GetId());
}

// The service bits, animation and server's lists are filled in before the common start runs at the
// end, so they are already in place for it. A negative usePointId means no point.
void CStaffServiceInteraction::Start(CGameObject& object) {
  CStaffServiceData* data = StaffServiceDataOf(object);
  CUsePoint* point = usePointId >= 0 ? UsePointTable::Find(static_cast<uint32_t>(usePointId)) : nullptr;
  if (data != nullptr) {
    data->serviceFlags = 0;
    data->animationIndex = 0;
    // Without this test, a point with no group or building would get an empty result, look like a
    // table with no reservations and take the point's own animation; as it is, the index stays 0.
    if (point != nullptr && point->GetGroup() >= 1 && FindBuilding(point->GetOwnerBuilding()) != nullptr) {
      const TableOrders orders = CollectTableOrders(*point, kUsePointGuests);
      for (const CGuestServiceData* guest : orders.waiting) {
        // Bits add up over the table: guests at stages 0 and 2 set both, and the one delivery is
        // enough to choose animation 1.
        data->serviceFlags |= OrderServiceFlags(guest->stage);
        if (guest->stage == OrderStage::kTaken) data->animationIndex = 1;
      }
      if (orders.reservedPoints == 0) {
        if (auto* character = dynamic_cast<CAnimatedObject*>(&object)) {
          data->animationIndex = point->ChooseUsingAnimation(*character);
        }
      }
    }
    auto* server = dynamic_cast<CServer*>(&object);
    if (server != nullptr && point != nullptr) {
      ServerOrdersRecord& orders = server->Orders();
      // The visit itself settles the pending delivery, so the point leaves that list even if no
      // order is found. It joins ordersTaken at most once.
      RemoveId(orders.ordersToDeliver, point->GetId());
      const bool taking = (data->serviceFlags & CStaffServiceData::kOrderWaiting) != 0;
      if (taking && std::find(orders.ordersTaken.begin(), orders.ordersTaken.end(), point->GetId()) ==
                        orders.ordersTaken.end()) {
        orders.ordersTaken.push_back(point->GetId());
      }
    }
  }
  CUsePointInteraction::Start(object);
}

void CStaffServiceInteraction::Stop(CGameObject& object) {
  CUsePoint* point = usePointId >= 0 ? UsePointTable::Find(static_cast<uint32_t>(usePointId)) : nullptr;
  if (point != nullptr) {
    // The orders are collected afresh, so a guest who sat down during the visit moves on as well.
    // Looping over the member keeps the whole temporary TableOrders alive until the loop ends.
    for (CGuestServiceData* guest : CollectTableOrders(*point, kUsePointGuests).waiting) {
      guest->SetStage(AdvanceOrderStage(guest->stage));
    }
  }
  CUsePointInteraction::Stop(object);
}

// The pointers in waiting belong to the guests' interaction data, so use them at once and do not
// store them.
TableOrders CollectTableOrders(const CUsePoint& servicePoint, uint16_t guestFlags) {
  TableOrders orders;
  if (servicePoint.GetGroup() < 1) return orders;
  CPlaceableObject* building = FindBuilding(servicePoint.GetOwnerBuilding());
  const std::vector<uint32_t>* group = building != nullptr ? building->GetUsePointGroup(servicePoint.GetGroup()) : nullptr;
  if (group == nullptr) return orders;
  for (uint32_t id : *group) {
    const CUsePoint* table = UsePointTable::Find(id);
    if (table == nullptr || !table->HasKind(guestFlags)) continue;
    CAnimatedObject* guest = FindAnimatedObject(table->GetReservedBy());
    if (guest == nullptr || !guest->HasKind(kKindGuest)) continue;
    // Counted before the service data is examined, so a guest who is already served, or not yet in
    // a service interaction, still makes the table count as reserved.
    ++orders.reservedPoints;
    CInteractionData* data = CurrentInteractionData(*guest);
    if (data == nullptr || !data->Is(DataKind::kGuestService)) continue;
    auto* service = static_cast<CGuestServiceData*>(data);
    if (service->stage >= 0 && service->stage <= OrderStage::kTaken) orders.waiting.push_back(service);
  }
  return orders;
}
