// The voyage's bookings: attempts while the booking window is open, the
// parties taken on board at departure and the accounting at each arrival.
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Random.h"
#include "ship/AnimatedObject.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/GuestRoom.h"
#include "ship/Voyage.h"
#include "ship/VoyageScreens.h"

namespace {

// This is about 1/32767, so a draw of 32767 becomes roughly 1.
constexpr float kRandomFraction = 3.0518509e-05f;
// The position is the room type index. The weights must add up to kRoomTypeWeightSum, and the loop
// in WeightedRoomType counts on ten of them.
constexpr int32_t kRoomTypeWeights[] = {10, 10, 5, 5, 5, 5, 3, 3, 1, 1};
constexpr int32_t kRoomTypeWeightSum = 48;
// DecideBooking picks from these with a remainder of 6, so the number there has to follow the
// length of this list.
constexpr const char* kChallengeRoomTypes[] = {"TwinPortal",        "TwinInterior", "DemiSuitePortal",
                                               "DemiSuiteInterior", "SuiteInterior", "SuitePortal"};

// A code names what the other person is to the one who holds the relation: a boy holds kToFather
// towards the man, who holds kToSon towards him.
enum RelationCode : int32_t {
  kToFather = 0,
  kToMother = 1,
  kToSon = 2,
  kToDaughter = 3,
  kToGrandfather = 4,
  kToGrandmother = 5,
  kToGrandson = 6,
  kToGranddaughter = 7,
  kToBrother = 8,
  kToSister = 9,
  kToHusband = 10,
  kToWife = 11,
  kToFriend = 12,
};

float RandomFraction() { return static_cast<float>(platform::Random()) * kRandomFraction; }

bool IsCabin(const CAnimatedObject* object) {
  return object != nullptr && (object->GetKindFlags() & kKindCabin) == kKindCabin;
}

// Walks the running total until it passes the draw: 19 stops at index 1 (total 20), 20 at index 2
// (total 25) and 47 at index 9 (total 48).
int32_t WeightedRoomType() {
  const int32_t r = platform::Random() % kRoomTypeWeightSum;
  int32_t total = 0;
  for (int32_t index = 0; index < 10; ++index) {
    total += kRoomTypeWeights[index];
    if (total > r) return index;
  }
  return 9;
}

enum class Role { kMan, kWoman, kGramps, kGranny, kBoy, kGirl };

bool IsMale(Role role) { return role == Role::kMan || role == Role::kGramps || role == Role::kBoy; }
bool IsChild(Role role) { return role == Role::kBoy || role == Role::kGirl; }
bool IsElder(Role role) { return role == Role::kGramps || role == Role::kGranny; }

GuestPick PickFor(Role role) {
  switch (role) {
    case Role::kMan:
      return {GuestPick::kMale, ""};
    case Role::kWoman:
      return {GuestPick::kFemale, ""};
    case Role::kGramps:
      return {GuestPick::kNamed, "SeniorGramps"};
    case Role::kGranny:
      return {GuestPick::kNamed, "SeniorGranny"};
    case Role::kBoy:
      return {GuestPick::kNamed, "LittleBoy"};
    case Role::kGirl:
      return {GuestPick::kNamed, "LittleGirl"};
  }
  return {};
}

// What a party member holds towards another of its family party: children
// towards their elders, elders towards the children, and between adults a
// couple when they differ in sex, else the same generation.
int32_t FamilyRelation(Role from, Role to) {
  if (IsChild(from) && !IsChild(to)) {
    if (IsElder(to)) return IsMale(to) ? kToGrandfather : kToGrandmother;
    return IsMale(to) ? kToFather : kToMother;
  }
  if (!IsChild(from) && IsChild(to)) {
    if (IsElder(from)) return IsMale(to) ? kToGrandson : kToGranddaughter;
    return IsMale(to) ? kToSon : kToDaughter;
  }
  // The child test keeps a boy and a girl from becoming a couple; they fall through to brother and
  // sister, as do two adults of the same sex.
  if (!IsChild(from) && IsMale(from) != IsMale(to)) return IsMale(to) ? kToHusband : kToWife;
  return IsMale(to) ? kToBrother : kToSister;
}

struct Party {
  std::vector<Role> members;
  bool friends = false;  // four friends: code 12 each way and no shared surname
};

// One time in four two girls, one in four two boys, otherwise one of each. They go behind the
// adults already in the list.
void AddChildren(std::vector<Role>& members) {
  switch (platform::Random() % 4) {
    case 0:
      members.insert(members.end(), {Role::kGirl, Role::kGirl});
      break;
    case 1:
      members.insert(members.end(), {Role::kBoy, Role::kBoy});
      break;
    default:
      members.insert(members.end(), {Role::kBoy, Role::kGirl});
      break;
  }
}

std::vector<Role> Couple() {
  if (platform::Random() % 5 == 0) return {Role::kGramps, Role::kGranny};
  return {Role::kMan, Role::kWoman};
}

// A single draw decides for all four, so the group is never mixed.
std::vector<Role> FourOfOneSex() {
  const Role role = platform::Random() % 2 == 0 ? Role::kMan : Role::kWoman;
  return {role, role, role, role};
}

// Out of 100 draws, 49 give a couple, 13 two men, 13 two women, 13 a man with a boy and 12 a woman
// with a girl. The adult is listed first, which IsMarried relies on.
Party TwoPersonParty() {
  const int32_t r = platform::Random() % 100;
  if (r >= 51) return {Couple()};
  if (r >= 38) return {{Role::kMan, Role::kMan}};
  if (r >= 25) return {{Role::kWoman, Role::kWoman}};
  if (r >= 12) return {{Role::kMan, Role::kBoy}};
  return {{Role::kWoman, Role::kGirl}};
}

// Out of 100 draws, 49 give a man and a woman with two children, 13 grandparents with two
// children, 19 four siblings of one sex and 19 four friends.
Party FourPersonParty() {
  const int32_t r = platform::Random() % 100;
  if (r >= 38) {
    Party party{r >= 51 ? std::vector<Role>{Role::kMan, Role::kWoman}
                        : std::vector<Role>{Role::kGramps, Role::kGranny}};
    AddChildren(party.members);
    return party;
  }
  if (r >= 19) return {FourOfOneSex()};
  return {FourOfOneSex(), true};
}

// Only the adults of a family with children or of a couple are married.
bool IsMarried(const Party& party, Role role) {
  if (party.friends || IsChild(role)) return false;
  bool otherSex = false;
  for (Role other : party.members) {
    if (!IsChild(other) && IsMale(other) != IsMale(role)) otherSex = true;
  }
  // The second case covers one parent with one child: a man with a boy has no adult of the other
  // sex beside him but still counts as married. Two men, or four siblings, do not.
  return otherSex || (party.members.size() == 2 && IsChild(party.members[1]));
}

// The cabin gets its owner only when the guest could be made. Passing kNoObjectId as surnameFrom
// leaves the guest's own surname alone.
uint32_t AddGuest(VoyageHost& host, CGuestRoom& cabin, const GuestPick& pick, uint32_t surnameFrom) {
  const uint32_t id = host.CreateGuest(pick, cabin.GetStructurePlacement());
  if (id == kNoObjectId) return id;
  cabin.AddOwner(id);
  if (surnameFrom != kNoObjectId) host.CopySurname(surnameFrom, id);
  return id;
}

// Works in two rounds because relations need the ids of both sides. The first guest actually made
// lends the surname to the later ones, and a guest that could not be made is left out of the
// relations. A full party of four gets 12 relations, one for each direction of each pair.
void BookParty(VoyageHost& host, CGuestRoom& cabin, const Party& party) {
  std::vector<std::pair<Role, uint32_t>> made;
  for (Role role : party.members) {
    const uint32_t surnameFrom = party.friends || made.empty() ? kNoObjectId : made.front().second;
    const uint32_t id = AddGuest(host, cabin, PickFor(role), surnameFrom);
    if (id != kNoObjectId) made.emplace_back(role, id);
  }
  for (const auto& [role, id] : made) {
    if (IsMarried(party, role)) host.SetMarried(id);
    for (const auto& [otherRole, otherId] : made) {
      if (otherId == id) continue;
      host.AddRelation(id, otherId, party.friends ? kToFriend : FamilyRelation(role, otherRole));
    }
  }
}

}  // namespace

void CVoyage::BookCoupleChallenge(CGuestRoom& cabin) { BookParty(host_, cabin, {Couple()}); }
void CVoyage::BookTwoPersonParty(CGuestRoom& cabin) { BookParty(host_, cabin, TwoPersonParty()); }
void CVoyage::BookFourPersonParty(CGuestRoom& cabin) { BookParty(host_, cabin, FourPersonParty()); }

// Challenge 4 puts couples in cabins for two or more adults, and challenge 5 puts in one unrelated
// senior per adult place. Otherwise the adult places must be exactly 4 or 2 for a party; any other
// number, or a cabin without a type, gets a single guest.
void CVoyage::MakeParty(CGuestRoom& cabin) {
  const int32_t adults = cabin.GetCabinType() != nullptr ? cabin.GetCabinType()->AdultOccupants : 0;
  switch (host_.GetChallengeLevel()) {
    case 4:
      if (adults >= 2) BookCoupleChallenge(cabin);
      return;
    case 5:
      for (int32_t i = 0; i < adults; ++i) AddGuest(host_, cabin, {GuestPick::kNamed, "SeniorGramps"}, kNoObjectId);
      return;
    default:
      break;
  }
  if (adults == 4) {
    BookFourPersonParty(cabin);
  } else if (adults == 2) {
    BookTwoPersonParty(cabin);
  } else {
    AddGuest(host_, cabin, {GuestPick::kAnyGuest, ""}, kNoObjectId);
  }
}


// Appends to the list it is given, unlike CollectFreeCabins, which empties it first.
void CollectGuestRooms(const std::vector<CAnimatedObject*>& objects, std::vector<CAnimatedObject*>& out) {
  for (CAnimatedObject* object : objects) {
    if (IsCabin(object)) out.push_back(object);
  }
}

void CollectFreeCabins(const std::vector<CAnimatedObject*>& objects, std::vector<CAnimatedObject*>& out) {
  out.clear();
  for (CAnimatedObject* object : objects) {
    if (!IsCabin(object)) continue;
    auto* cabin = dynamic_cast<CGuestRoom*>(object);
    // A fare of 0 is the mark of an unbooked cabin. The cast is checked here, which is what lets
    // DecideBooking use a static cast on the results.
    if (cabin != nullptr && cabin->GetBookedFare() == 0.0f && cabin->IsOpen()) out.push_back(object);
  }
}

void CVoyage::RunBookingAttempts(float dt) {
  CBookingsScreen* bookings = GetBookings();
  const float advertising = bookings != nullptr ? static_cast<float>(bookings->GetAdvertisingSpend()) : 0.0f;
  // With reputation 10, no advertising and dt 0.12, x is about 2.4: two certain attempts and a 40%
  // chance of a third. Advertising works through its logarithm, so a spend of 900 adds only about
  // 2.3 to the sum in brackets.
  float x = 2.0f * dt * (host_.GetReputation() + std::log(advertising + 100.0f) - 4.6f);
  while (x >= 1.0f) {
    DecideBooking();
    x -= 1.0f;
  }
  if (RandomFraction() < x) DecideBooking();
}

// One attempt books at most one cabin: it draws a room type and a willingness to pay, compares
// that with the price and takes the first free cabin of the type. No guests are made yet;
// FillBookedCabins does that.
void CVoyage::DecideBooking() {
  CBookingsScreen* bookings = GetBookings();
  if (bookings == nullptr) return;
  const bool challenge4 = host_.GetChallengeLevel() == 4;
  const int32_t roomType =
      challenge4 ? bookings->FindRoomTypeIndex(kChallengeRoomTypes[platform::Random() % 6]) : WeightedRoomType();
  // For a random fraction from 0 to 1 and reputation 10 this lies between 0.275 and 1.375, so a
  // price factor of 1.375 or more finds no buyer before any bonus.
  float willingness = (RandomFraction() + 0.25f) * (host_.GetReputation() * 0.01f + 1.0f);
  if (challenge4) {
    // The bonus is cut to whole percent: 12.9 counts as 12 and multiplies the willingness by 1.12.
    const int32_t bonus = static_cast<int32_t>(host_.GetBookingBonus());
    willingness *= static_cast<float>(bonus) * 0.01f + 1.0f;
  }
  // A challenge room type that the bookings screen does not list must stop here, before the index
  // is used to look up prices.
  if (roomType < 0) return;
  const float priceFactor = bookings->GetPriceFactor(roomType);
  if (!(willingness > priceFactor)) return;
  std::vector<CAnimatedObject*> freeCabins;
  CollectFreeCabins(host_.GetLevelObjects(), freeCabins);
  for (CAnimatedObject* object : freeCabins) {
    auto* cabin = static_cast<CGuestRoom*>(object);
    if (cabin->GetCabinType() == nullptr ||
        bookings->FindRoomTypeIndex(cabin->GetCabinType()->UniqueName) != roomType) {
      continue;
    }
    // A fare other than 0 takes the cabin off the free list, so the next attempt in the same
    // update looks at other cabins.
    cabin->SetBookedFare(bookings->GetBaseFare(roomType) * priceFactor);
    host_.PlaySound2D("data/sounds/ui/message_alert.wav", 1.0f);
    return;
  }
}

// Cabins that already have owners are skipped, so guests who stay aboard are not doubled or
// charged again. The fare is added once per cabin, not per guest.
void CVoyage::FillBookedCabins() {
  std::vector<CAnimatedObject*> cabins;
  CollectGuestRooms(host_.GetLevelObjects(), cabins);
  for (CAnimatedObject* object : cabins) {
    auto* cabin = dynamic_cast<CGuestRoom*>(object);
    if (cabin == nullptr || !cabin->GetOwners().empty() || cabin->GetBookedFare() == 0.0f) continue;
    MakeParty(*cabin);
    host_.AddFare(cabin->GetBookedFare());
  }
}


void CVoyage::CompleteLeg() {
  happinessChange = 0.0f;
  guestsFinished = 0;
  guestsAboard = 0;
  CruiseRoute* route = GetRoute();
  const uint32_t portCount = route != nullptr ? static_cast<uint32_t>(route->GetPorts().size()) : 0;
  const std::vector<CAnimatedObject*> objects = host_.GetLevelObjects();
  for (CAnimatedObject* object : objects) {
    if (object == nullptr || (object->GetKindFlags() & kKindGuest) != kKindGuest) continue;
    GuestLeg leg;
    if (!host_.CompleteGuestLeg(*object, leg)) continue;
    guestsAboard += 1;
    happinessChange += leg.happinessChange;
    // With three ports, a guest who has visited two stays aboard and one who has visited three
    // leaves. Without a route the count is 0 and no guest is held back.
    if (portCount > leg.portsVisited) continue;
    guestsFinished += 1;
    host_.RemoveGuestFromWorld(*object);
    if (auto* cabin = dynamic_cast<CGuestRoom*>(host_.FindLiveObject(leg.cabinId)); cabin != nullptr) {
      // The first finished guest of a party releases the whole cabin, and the zero fare makes it
      // bookable again.
      cabin->ReleaseOwners();
      cabin->SetBookedFare(0.0f);
    }
  }
  ReleaseVanishedOwners(objects);
}

void CVoyage::ReleaseVanishedOwners(const std::vector<CAnimatedObject*>& objects) {
  std::vector<CAnimatedObject*> cabins;
  CollectGuestRooms(objects, cabins);
  for (CAnimatedObject* object : cabins) {
    auto* cabin = dynamic_cast<CGuestRoom*>(object);
    if (cabin == nullptr) continue;
    // Works on a copy of the ids, because RemoveOwner changes the cabin's list while the loop
    // runs.
    const std::vector<uint32_t> owners = cabin->GetOwners();
    for (uint32_t id : owners) {
      if (host_.FindLiveObject(id) == nullptr) cabin->RemoveOwner(id);
    }
    // This also clears a cabin that had no owners to begin with, so a booking that was never
    // filled ends at the arrival.
    if (cabin->GetOwners().empty()) cabin->SetBookedFare(0.0f);
  }
}
