// The figures the ship, guest, staff and finance windows show, computed on
// demand by walking every deck's ID lists in deck order.
#include <algorithm>

#include "framework/GameWorld.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"

namespace {

// The limit is inclusive: a need of exactly 0.8 counts as pressing.
constexpr float kPressingNeed = 0.8f;
// A guest's newest comment weighs 10, the next 9, and so on down to 0 from the eleventh.
constexpr int32_t kFirstCommentWeight = 10;

// Inserts before the first record with a strictly larger key, so records with equal keys keep the
// order they were added in. Adding a second 5 to 5, 9 puts it between the two.
template <typename Record, typename Key>
void InsertAscending(std::vector<Record>& list, const Record& record, Key key) {
  auto larger = std::find_if(list.begin(), list.end(), [&](const Record& r) { return key(r) > key(record); });
  list.insert(larger, record);
}

std::vector<CPlaceableObject*> AsStructures(const std::vector<CAnimatedObject*>& objects) {
  std::vector<CPlaceableObject*> structures;
  for (CAnimatedObject* object : objects) {
    if (auto* structure = dynamic_cast<CPlaceableObject*>(object)) structures.push_back(structure);
  }
  return structures;
}

// A structure without a type costs 0, so it adds nothing to the money totals.
float TypeCost(const CPlaceableObject& structure) {
  return structure.GetType() != nullptr ? structure.GetType()->Cost : 0.0f;
}

}  // namespace

// Counts listed IDs without looking the objects up, so an ID whose object is gone still counts.
// The member pointer picks which of a deck's lists to walk.
size_t CShip::CountEntries(std::vector<uint32_t> CDeck::*list) const {
  size_t count = 0;
  for (const auto& deck : decks_) count += ((*deck).*list).size();
  return count;
}

// Looks each ID up in the game world and drops those that lead to no animated object. Without a
// world the result is empty, while CountEntries still reports the listed IDs.
std::vector<CAnimatedObject*> CShip::ExistingObjects(std::vector<uint32_t> CDeck::*list) const {
  std::vector<CAnimatedObject*> objects;
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return objects;
  for (const auto& deck : decks_) {
    for (uint32_t id : (*deck).*list) {
      if (auto* object = dynamic_cast<CAnimatedObject*>(world->FindObject(id))) objects.push_back(object);
    }
  }
  return objects;
}

std::vector<CAnimatedObject*> CShip::ExistingGuests() const {
  std::vector<CAnimatedObject*> guests = ExistingObjects(&CDeck::Guests);
  // The list alone does not decide who is a guest; the guest statistics ask the services only
  // about objects of that kind.
  std::erase_if(guests, [](CAnimatedObject* object) { return !object->HasKind(kKindGuest); });
  return guests;
}

uint32_t CShip::CountGuests() const { return static_cast<uint32_t>(CountEntries(&CDeck::Guests)); }
uint32_t CShip::CountStaff() const { return static_cast<uint32_t>(CountEntries(&CDeck::Staff)); }

void CShip::GetGuestIds(std::vector<uint32_t>& out) const {
  for (const auto& deck : decks_) out.insert(out.end(), deck->Guests.begin(), deck->Guests.end());
}

void CShip::GetStaffIds(std::vector<uint32_t>& out) const {
  for (const auto& deck : decks_) out.insert(out.end(), deck->Staff.begin(), deck->Staff.end());
}

// Unlike the guest and staff lists, which are copied as they stand, this appends only buildings
// found in the world.
void CShip::GetBuildingIds(std::vector<uint32_t>& out) const {
  for (CAnimatedObject* object : ExistingObjects(&CDeck::Buildings)) out.push_back(object->GetId());
}

// The sum runs over guests found, the divisor is the number of listed IDs. With four IDs, three of
// them found and each holding a need at 0.8, the average is 0.6. The last need is left out and
// stays 0, whereas MostPressingGuestNeed covers it too.
GuestNeedValues CShip::AverageGuestNeeds() const {
  GuestNeedValues average{};
  const size_t entries = CountEntries(&CDeck::Guests);
  if (entries == 0) return average;
  for (CAnimatedObject* guest : ExistingGuests()) {
    const GuestNeedValues needs = GetShipCharacterServices().GetNeeds(*guest);
    for (size_t i = 0; i + 1 < kGuestNeedCount; ++i) average[i] += needs[i];
  }
  for (size_t i = 0; i + 1 < kGuestNeedCount; ++i) average[i] /= static_cast<float>(entries);
  return average;
}

PersonalityTraits CShip::AverageGuestPersonality() const {
  PersonalityTraits average{};
  const size_t entries = CountEntries(&CDeck::Guests);
  // Returning here keeps the division below from dividing by zero.
  if (entries == 0) return average;
  for (CAnimatedObject* guest : ExistingGuests()) {
    const PersonalityTraits traits = GetShipCharacterServices().GetTraits(*guest);
    for (size_t i = 0; i < kTraitCount; ++i) average[i] += traits[i];
  }
  for (float& value : average) value /= static_cast<float>(entries);
  return average;
}

int32_t CShip::TotalStaffWages() const {
  int32_t total = 0;
  for (CAnimatedObject* crew : ExistingObjects(&CDeck::Staff)) total += GetShipCharacterServices().GetSalary(*crew);
  return total;
}

int32_t CShip::BuildingsValue() const {
  int32_t value = 0;
  // The running total is cut to a whole number after each building, not once at the end: two
  // buildings worth 10.6 each give 10, then 20, where a single cut of 21.2 would give 21.
  for (const CPlaceableObject* structure : AsStructures(ExistingObjects(&CDeck::Buildings)))
    value = static_cast<int32_t>(TypeCost(*structure) * structure->GetCondition() + static_cast<float>(value));
  return value;
}

int32_t CShip::TotalOperatingCosts() const {
  int32_t value = 0;
  for (const CPlaceableObject* structure : AsStructures(ExistingObjects(&CDeck::Buildings)))
    value = static_cast<int32_t>(structure->GetOperatingCost() + static_cast<float>(value));
  return value;
}

// The count takes all listed IDs, while the sums take only structures found in the world. Resale
// is half the type's cost whatever the condition, unlike BuildingsValue, which scales the cost by
// it. The average is a whole-number division, so 100 over 3 buildings gives 33, and no buildings
// give 0.
void CShip::GetBuildingTotals(int32_t& count, int32_t& resale, int32_t& operating, int32_t& average) const {
  count = static_cast<int32_t>(CountEntries(&CDeck::Buildings));
  resale = 0;
  for (const CPlaceableObject* structure : AsStructures(ExistingObjects(&CDeck::Buildings)))
    resale = static_cast<int32_t>(TypeCost(*structure) * 0.5f + static_cast<float>(resale));
  operating = TotalOperatingCosts();
  average = count != 0 ? operating / count : 0;
}

// Adds up each type's weights over all guests. If one guest remembers a, a, b and another only b,
// then a weighs 10 + 9 = 19 and b weighs 8 + 10 = 18, so a is returned and its weight share is
// 19/37. One guest can raise a type's count more than once, so guestShare may exceed 1. A non-null
// list is refilled, lightest type first.
int32_t CShip::SummarizeGuestComments(std::vector<GuestCommentSummary>* list) const {
  int32_t counts[kCommentKindCount] = {};
  int32_t weights[kCommentKindCount] = {};
  int32_t totalWeight = 0;
  int32_t guests = 0;
  for (CAnimatedObject* guest : ExistingGuests()) {
    ++guests;
    int32_t weight = kFirstCommentWeight;
    for (int32_t type : GetShipCharacterServices().GetRecentComments(*guest)) {
      if (type >= 0 && type < kCommentKindCount) {
        ++counts[type];
        weights[type] += weight;
        totalWeight += weight;
      }
      // This stands outside the range check, so a comment of an unknown type still uses up its
      // step and the one after it weighs less.
      weight = std::max(weight - 1, 0);
    }
  }
  if (list != nullptr) list->clear();
  int32_t best = -1;
  for (int32_t t = 0; t < kCommentKindCount; ++t) {
    // A type seen only from the eleventh comment on has a count but no weight and is left out.
    // Past this line both divisors below are above zero.
    if (weights[t] <= 0) continue;
    // On a tie the lower type number is returned, while the list puts the higher one last. The
    // list's last record therefore need not be the returned type.
    if (best < 0 || weights[t] > weights[best]) best = t;
    if (list == nullptr) continue;
    const float guestShare = static_cast<float>(counts[t]) / static_cast<float>(guests);
    const float weightShare = static_cast<float>(weights[t]) / static_cast<float>(totalWeight);
    const GuestCommentSummary record{t, counts[t], weights[t], guestShare, weightShare};
    InsertAscending(*list, record, [](const GuestCommentSummary& r) { return r.weight; });
  }
  return best;
}

// Ranks needs by the number of guests pressed, not by how strongly. With four guests, a need
// pressing three of them gets a share of 0.75 and beats one pressing two. The average in the
// record covers every guest found, pressed or not. A tie goes to the lower need index.
int32_t CShip::MostPressingGuestNeed(std::vector<GuestNeedSummary>* list) const {
  float sums[kGuestNeedCount] = {};
  int32_t pressing[kGuestNeedCount] = {};
  int32_t guests = 0;
  for (CAnimatedObject* guest : ExistingGuests()) {
    ++guests;
    const GuestNeedValues needs = GetShipCharacterServices().GetNeeds(*guest);
    for (size_t i = 0; i < kGuestNeedCount; ++i) {
      sums[i] += needs[i];
      if (needs[i] >= kPressingNeed) ++pressing[i];
    }
  }
  if (list != nullptr) list->clear();
  int32_t best = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(kGuestNeedCount); ++i) {
    // A need pressing nobody gets no record. Passing this test also means at least one guest was
    // found, so the divisions below have a divisor above zero.
    if (pressing[i] < 1) continue;
    if (best < 0 || pressing[i] > pressing[best]) best = i;
    if (list == nullptr) continue;
    const GuestNeedSummary record{i, static_cast<float>(pressing[i]) / static_cast<float>(guests),
                                  sums[i] / static_cast<float>(guests)};
    InsertAscending(*list, record, [](const GuestNeedSummary& r) { return r.pressingShare; });
  }
  return best;
}

float CShip::AverageGuestHappiness() const {
  const size_t entries = CountEntries(&CDeck::Guests);
  if (entries == 0) return 0.0f;
  float sum = 0.0f;
  for (CAnimatedObject* guest : ExistingGuests()) sum += GetShipCharacterServices().GetHappiness(*guest);
  return sum / static_cast<float>(entries);
}

float CShip::AverageStaffHappiness() const {
  const size_t entries = CountEntries(&CDeck::Staff);
  // With no staff listed the answer is the middle value 0.5, whereas AverageGuestHappiness gives 0
  // for an empty ship.
  if (entries == 0) return 0.5f;
  float sum = 0.0f;
  for (CAnimatedObject* crew : ExistingObjects(&CDeck::Staff)) {
    // A listed object that is not crew adds nothing to the sum but still counts in the divisor.
    if (crew->HasKind(kKindCrew)) sum += GetShipCharacterServices().GetHappiness(*crew);
  }
  return sum / static_cast<float>(entries);
}

// Can be const because it changes the structures found through the world, not the ship's own
// fields.
void CShip::ResetBuildingConditions() const {
  for (CPlaceableObject* structure : AsStructures(ExistingObjects(&CDeck::Buildings))) {
    structure->SetCondition(1.0f);
    structure->SetConstruction(1.0f);
  }
}
