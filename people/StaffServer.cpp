// The server: rates tables by their waiting guests and the counter by the
// orders it carries, and at the counter turns taken orders into deliveries.
#include <algorithm>

#include "framework/ByteWriter.h"
#include "mesh/MeshInstance.h"
#include "people/InteractionData.h"
#include "people/ServiceInteraction.h"
#include "people/StaffKinds.h"
#include "people/StaffRules.h"
#include "people/WorldLookup.h"
#include "ship/PlaceableObject.h"
#include "ship/UsePoint.h"

namespace {

constexpr uint16_t kStaffService = kUsePointStaff | kUsePointService;
constexpr uint16_t kGuestService = kUsePointGuests | kUsePointService;

// Zero stands for no rating in this code, so it must become kUnratedJob before it is compared with
// negative ratings, which it would beat.
float UnratedWhenZero(float rating) { return rating == 0.0f ? kUnratedJob : rating; }

}  // namespace

// No version byte is read ahead of the crew part here; the orders record carries its own.
bool CServer::LoadState(ByteReader& reader) { return CStaff::LoadState(reader) && orders_.Load(reader); }

void CServer::SaveState(ByteWriter& writer) const {
  CStaff::SaveState(writer);
  orders_.Save(writer);
}

float CServer::RateTable(CUsePoint& point) {
  if (FindBuilding(point.GetOwnerBuilding()) == nullptr) return 0.0f;
  const TableOrders orders = CollectTableOrders(point, kGuestService);
  // A table with no reserved points is a last resort around -1000, and only if the server has an
  // animation to use there.
  if (orders.reservedPoints == 0) return point.ChooseUsingAnimation(*this) != 0 ? UnitRandom() - 1000.0f : 0.0f;
  float rating = 0.0f;
  // Adds one random value per waiting entry, so tables with more waiting tend to rate higher. With
  // nobody waiting the sum stays 0, which means unrated.
  for (size_t i = 0; i < orders.waiting.size(); ++i) rating += UnitRandom();
  return rating;
}

float CServer::RateUsePoint(CUsePoint& point) {
  // An order already taken from this table must go to the counter before the table is worth a
  // visit again.
  if (ContainsId(orders_.ordersTaken, point.GetId())) return kUnratedJob;
  // Deliveries return before the availability check and the penalty, so neither can hold them
  // back.
  if (ContainsId(orders_.ordersToDeliver, point.GetId())) return UnitRandom() + 100.0f;
  if (!point.IsAvailableFor(*this)) return kUnratedJob;
  float rating;
  if (point.HasKind(kStaffService) && point.GetGroup() >= 1) {
    rating = RateTable(point);
  } else if (point.HasKind(kStaffService)) {
    rating = ServerCounterRating(orders_.ordersTaken.size(), UnitRandom());
  } else {
    rating = UnitRandom() - 1000.0f;
  }
  // Tested before the penalty, because subtracting from 0 would turn an unrated point into one
  // with a usable rating.
  if (rating == 0.0f) return kUnratedJob;
  return UnratedWhenZero(WithPenalty(rating, point));
}

bool CServer::UseTick(float seconds, CUsePoint* point) {
  (void)seconds;
  CInteractionData* data = Interactions().GetCurrentData();
  if (data == nullptr || !data->Is(DataKind::kStaffService)) return true;
  auto& service = static_cast<CStaffServiceData&>(*data);
  if (point != nullptr && point->GetGroup() >= 1) {
    constexpr uint8_t kBoth = CStaffServiceData::kOrderWaiting | CStaffServiceData::kDeliveryWaiting;
    // The visit goes on only when an order and a delivery are both waiting and animationIndex is
    // not 0; otherwise it ends here.
    if ((service.serviceFlags & kBoth) != kBoth || service.animationIndex == 0) return true;
    // Delivered first; now the orders of the same visit.
    if (Mesh != nullptr && Mesh->OperandStack().IsSequenceFinished()) {
      // Once the running sequence has finished, the zero index makes the next tick end the visit.
      service.animationIndex = 0;
      if (point->GetAnimationSetCount() > 0) Mesh->PlayAnimation(point->GetUsingName(0).c_str(), true);
    }
    return false;
  }
  // At the counter, taken orders are appended behind deliveries still open. The taken list is then
  // cleared, otherwise RateUsePoint would keep those tables unrated and they would never be
  // served.
  std::vector<uint32_t>& deliver = orders_.ordersToDeliver;
  deliver.insert(deliver.end(), orders_.ordersTaken.begin(), orders_.ordersTaken.end());
  orders_.ordersTaken.clear();
  return true;
}
