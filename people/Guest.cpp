/*
 * Gives a guest its money, names, clothes and needs, and decides what it does next. Each Update
 * grows the needs before the base character step runs, then lets unmet needs wear happiness down.
 * ChooseNextActivity settles departure, a character to go to and injury first, and only then
 * scores use points against the needs. UseTick later satisfies those needs at the point and takes
 * the payment. Saving writes the base character's state before the guest's own fields, and loading
 * must follow the same order.
 */
#include "people/Guest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "framework/ByteReader.h"
#include "framework/DebugSwitches.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "mesh/MeshInstance.h"
#include "ship/GuestRoom.h"
#include "people/BoatCharacterThought.h"
#include "people/CharacterAttributes.h"
#include "people/GuestNames.h"
#include "people/GuestScoring.h"
#include "people/InteractionBase.h"
#include "people/InteractionData.h"
#include "people/MeetingInteraction.h"
#include "people/ServiceInteraction.h"
#include "people/WorldLookup.h"
#include "platform/InputState.h"
#include "platform/Random.h"
#include "ship/GuestRoom.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"

namespace {

constexpr uint8_t kRecordVersion = 2;
constexpr size_t kNameField = 32;
constexpr float kHurtThoughtSeconds = 1.0f;

constexpr uint32_t kVkL = 'L';

// The developer key that sends every guest ashore, polled once per tick so
// that one press reaches every guest.
bool SendAshoreKeyPressed() {
  static double polledAt = -1.0;
  static bool pressed = false;
  if (GameDiagSwitch == 0) return false;
  CGameWorld* world = GetGameWorld();
  const double now = world != nullptr ? world->GetWorldTime() : 0.0;
  // World time identifies the tick: guests updated at the same time share the stored answer.
  // Starting from -1 makes the first call poll.
  if (now != polledAt) {
    polledAt = now;
    pressed = (platform::GetAsyncKeyState(kVkL) & platform::kKeyPressedBit) != 0;
  }
  return pressed;
}

double WorldTime() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetWorldTime() : 0.0;
}

uint32_t SwapVariantCount(const TextureSwapSlot& slot) {
  uint32_t count = 0;
  // The count sits 64 bytes into the slot's set data; copying it out avoids any alignment demand
  // on that address.
  std::memcpy(&count, slot.set + 64, sizeof(count));
  return count;
}

std::unique_ptr<CAnimatedObject> MakeGuest() { return std::make_unique<CGuest>(); }

}  // namespace

void InstallGuestHooks() { InstallObjectCreator(kSaveTypeGuest, &MakeGuest); }

CGuest::CGuest() { AddKindFlags(kKindGuest); }

bool CGuest::Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
                   bool addToWorld) {
  if (!CBoatCharacter::Setup(context, type, placement, addToWorld)) return false;
  // Money is a whole amount of at least 2000 for a trait that is not negative: a wealthy trait of
  // 0.5 gives 4500.
  money_ = std::floor(personality_.traits[kTraitWealthy] * 5000.0f) + 2000.0f;
  if (type != nullptr) SetName(type->uniqueName.c_str());
  const int slot = Mesh != nullptr ? Mesh->FindTextureSwap("multitexture_clothes") : -1;
  if (slot >= 0) {
    const uint32_t count = SwapVariantCount(Mesh->GetTextureSwapSlots()[static_cast<size_t>(slot)]);
    // A count of zero would make the remainder below divide by zero. The variant is kept in a
    // field so that it can be saved and put back on the mesh after loading.
    if (count > 0) {
      clothesVariant_ = static_cast<uint32_t>(platform::Random()) % count;
      Mesh->SetTextureSwap(static_cast<uint32_t>(slot), clothesVariant_, true);
    }
  }
  return true;
}

void CGuest::ChooseNames() {
  const GuestNames names = DrawGuestNames(personality_.traits[kTraitMale] > 0.5f);
  // At most 31 characters are taken, even from a field with no terminator. ReadName applies the
  // same limit on loading.
  firstName_.assign(names.firstName, strnlen(names.firstName, kNameField - 1));
  surname_.assign(names.surname, strnlen(names.surname, kNameField - 1));
}

std::string CGuest::GetFullName() const { return firstName_ + " " + surname_; }

void CGuest::SetTarget(uint32_t usePointId) {
  CBoatCharacter::SetTarget(usePointId);
  CUsePoint* point = UsePointTable::Find(usePointId);
  // Only a point whose owner building exists updates the last building, so a visit to any other
  // point keeps the earlier one. ScoreUsePoint uses it to steer the guest elsewhere.
  if (point != nullptr && FindAnimatedObject(point->GetOwnerBuilding()) != nullptr) {
    lastBuilding_ = point->GetOwnerBuilding();
  }
}

void CGuest::Update(float seconds) {
  needs_.Grow(seconds, personality_);
  CBoatCharacter::Update(seconds);
  if (SendAshoreKeyPressed()) {
    // The departure flag brings the guest back to the gangway after anything
    // that interrupts the walk ashore (a chat, a busy door, the player's hand).
    departure_ = 1;
    CBoardBoatInteraction::BeginLeavingShip(*this);
  }
  // Happiness falls by a fraction of itself: unhappiness 0.5 over 0.1 seconds gives a delta of
  // -0.01, a loss of one percent.
  condition_->Adjust(-0.2f * needs_.Unhappiness() * seconds);
}

void CGuest::RemoveFromWorld() {
  // The cabin is told first, so it does not go on listing an owner that has left the world.
  if (auto* cabin = dynamic_cast<CGuestRoom*>(FindAnimatedObject(cabin_))) cabin->RemoveOwner(GetId());
  CBoatCharacter::RemoveFromWorld();
}

void CGuest::PickThought() {
  // Being hurt overrides every need, and its thought uses a one-second time instead of the longer
  // ones below.
  if (condition_->health < kHurtHealth) {
    SetThought(kThoughtHurt, kHurtThoughtSeconds, kHurtThoughtSeconds);
    return;
  }
  const float thoughtSeconds = 4.5f + 0.5f * UnitRandom();
  SetThought(ChooseGuestThought(needs_, *condition_), thoughtSeconds, 10.0f + UnitRandom());
}

bool CGuest::BuildingStopsUse(const CUsePoint& point) const {
  CPlaceableObject* building = FindBuilding(point.GetOwnerBuilding());
  // A point with no building is never stopped by this test.
  if (building == nullptr) return false;
  // The negated comparisons also stop use at exactly the limits, and for a value that is not a
  // number.
  return !building->IsOpen() || !(building->GetCondition() > 0.15f) || !(building->GetConstruction() > 0.95f);
}

// Returns true when the use is over, whether satisfied or broken off. The checks run on every
// tick, so a building that closes or wears out ends a use already under way.
bool CGuest::UseTick(float seconds, CUsePoint* point) {
  auto* guestPoint = dynamic_cast<CGuestUsePoint*>(point);
  if (guestPoint == nullptr || !point->HasKind(kUsePointGuests)) return true;
  if (BuildingStopsUse(*point)) return true;
  auto* data = dynamic_cast<CUsePointData*>(interactions_.GetCurrentData());
  if (data == nullptr || (data->kindFlags & DataKind::kUsePoint) == 0) return true;
  const float cost = guestPoint->GetUseCost();
  // Someone who has already paid may now hold less than the cost, so the price is tested only
  // before payment.
  if (cost > money_ && data->costPaid == 0) return true;
  // The main need indexes the need values, so it is forced into their range.
  const int32_t mainNeed = std::clamp<int32_t>(guestPoint->GetMainNeed(), 0, kGuestNeedCount - 1);
  // Taken before Consume lowers the need, since the happiness gain depends on how strong the need
  // was.
  const float before = needs_.values[mainNeed];
  const bool done = needs_.Consume(seconds, *guestPoint);
  // Squaring makes relief of a strong need count far more: with a tick of 0.5 over 0.1 seconds, a
  // need of 0.8 gives a delta of about 0.017, a need of 0.4 only a quarter of that.
  condition_->Adjust(guestPoint->GetNeedTick(static_cast<size_t>(mainNeed)) * before * before * seconds * 0.528f);
  // Payment falls due when the use completes, and costPaid limits it to once per record. A use
  // broken off earlier costs nothing.
  if (done && data->costPaid == 0) {
    money_ = std::max(0.0f, money_ - cost);
    GetPlacedStructureServices().AddGuestPayment(cost);
    data->costPaid = 1;
  }
  return done;
}

float CGuest::ScoreUsePoint(CUsePoint& point) {
  auto* guestPoint = dynamic_cast<CGuestUsePoint*>(&point);
  // A point the guest cannot use or pay for gets the fixed lowest mark, which FindBestUsePoint
  // never selects.
  if (guestPoint == nullptr || !point.IsAvailableFor(*this) || guestPoint->GetUseCost() > money_) {
    return kUnusablePointScore;
  }
  float ticks[kGuestNeedCount];
  for (size_t i = 0; i < kGuestNeedCount; ++i) ticks[i] = guestPoint->GetNeedTick(i);
  const float distance = GuestPointDistance(GetMeshPosition(), point.GetPlacement().position);
  const auto idle = static_cast<float>(WorldTime() - point.GetLastUseTime());
  float score = GuestPointScore(GuestNeedValue(needs_, ticks), distance, idle);
  // The penalties add up and are graded: a building that failed the guest weighs most, then the
  // previous target, then any point in the last building. A point with all three loses 160000.
  if (HasFailedBuilding(point)) score -= 100000.0f;
  if (point.GetId() == previousTarget_) score -= 50000.0f;
  if (lastBuilding_ != kNoUsePointId && point.GetOwnerBuilding() == lastBuilding_) score -= 10000.0f;
  return score;
}

bool CGuest::ConsidersPoint(CUsePoint* point, bool reportNonGuest) const {
  if (point == nullptr) return false;
  // Points from the type's list are reported when they are not for guests; private points are
  // dropped silently.
  if (!point->HasKind(kUsePointGuests)) {
    if (reportNonGuest) {
      const char* typeName = type_ != nullptr ? type_->uniqueName.c_str() : "";
      if (CPlaceableObject* building = FindBuilding(point->GetOwnerBuilding())) {
        DebugPrintf("%s is potentially going to non guest point in building %s.\n", typeName, building->GetName());
      } else {
        DebugPrintf("%s is potentially going to non guest point on ship.\n", typeName);
      }
    }
    return false;
  }
  // A point that failed is ruled out completely, whereas a failed building only lowers the score
  // in ScoreUsePoint.
  return !HasFailedUsePoint(*point);
}

CUsePoint* CGuest::FindBestUsePoint() {
  CUsePoint* best = nullptr;
  float bestScore = kUnusablePointScore;
  const auto consider = [&](CUsePoint* point, bool reportNonGuest) {
    if (!ConsidersPoint(point, reportNonGuest)) return;
    const float score = ScoreUsePoint(*point);
    // The strict comparison means unusable points never win, so the result is null when nothing is
    // usable. On a tie the earlier point stays, which favours the type's list over private points.
    if (score > bestScore) {
      bestScore = score;
      best = point;
    }
  };
  if (type_ != nullptr) {
    for (CUsePoint* point : type_->acceptingUsePoints) consider(point, true);
  }
  for (uint32_t id : privateUsePoints_) consider(UsePointTable::Find(id), false);
  return best;
}

void CGuest::ChooseNextActivity(float seconds) {
  (void)seconds;
  // Departure is tested first, so neither needs nor injury can divert a leaving guest. The first
  // pass begins the departure, and later passes walk to the gangway if there is a ship.
  if (departure_ != 0) {
    // A guest already leaving walks to the ship's gangway.
    CShip* ship = GetBoatCharacterGame().GetShip();
    if (leaving_ == 0) {
      CBoardBoatInteraction::BeginLeavingShip(*this);
    } else if (ship != nullptr) {
      WalkToTarget(ship->GetEmbarkPoint4());
    }
    return;
  }
  if (targetCharacter_ != kNoCharacter) {
    const bool started = WalkToTarget(target_);
    // Cleared whether or not the walk started. A character that cannot be reached is therefore
    // tried once, and the guest goes on to the normal choice below.
    targetCharacter_ = kNoCharacter;
    if (started) return;
  }
  const size_t highest = needs_.Highest();
  const float pressing = needs_.values[highest];
  if (condition_->health < kHurtHealth) {
    SetState(kStateHurt);
    if (Mesh != nullptr) Mesh->PlayAnimation("guestRoom_sleeping", false);
    return;
  }
  CUsePoint* best = FindBestUsePoint();
  if (best == nullptr) {
    SetState(kStateWaiting);
    PlayIdle(false);
    ++failureCount_;
    // A short random pause, 0.5 to 1.5 seconds for a draw from 0 to 1, precedes the next attempt.
    waitTime_ = UnitRandom() + 0.5f;
    DebugPrintf("Should happen very rarely.  Maybe if people chatting get walled offf from world.\n");
    return;
  }
  auto* guestPoint = dynamic_cast<CGuestUsePoint*>(best);
  const int32_t served = guestPoint != nullptr ? std::clamp<int32_t>(guestPoint->GetMainNeed(), 0, kGuestNeedCount - 1) : 0;
  // The guest comments when its strongest need is pressing but the chosen point mainly serves a
  // clearly weaker one. With a highest need of 0.9, a served need of 0.6 brings a comment and one
  // of 0.8 does not. Company is exempt.
  if (pressing - needs_.values[served] > 0.15f && pressing > 0.75f && highest != kNeedCompany) {
    AddNeedComment(static_cast<int32_t>(highest));
  }
  // The outcome of the walk goes to OnPathResult together with the point, so success and failure
  // are both handled there.
  OnPathResult(WalkToTarget(best->GetId()), best);
}

uint32_t CGuest::FindAlternativeUsePoint(uint32_t usePointId) {
  CUsePoint* first = UsePointTable::Find(usePointId);
  CPlaceableObject* building = first != nullptr ? FindBuilding(first->GetOwnerBuilding()) : nullptr;
  if (building == nullptr) return kNoUsePointId;
  const char* typeName = type_ != nullptr ? type_->uniqueName.c_str() : "";
  // The first point in the building's own order that passes every test is taken; no scoring
  // happens here.
  for (uint32_t id : building->GetUsePoints()) {
    CUsePoint* point = UsePointTable::Find(id);
    if (point == nullptr || !point->IsAvailableFor(*this) || !first->MatchesPoint(point, *this)) continue;
    if (HasFailedUsePoint(*point) || !point->AcceptsPersonType(typeName)) continue;
    if (point->HasKind(kUsePointGuests | kUsePointService)) {
      auto* service = dynamic_cast<CGuestUsePoint*>(point);
      // Points that pass this kind test also need staff present, or the guest would swap to a
      // counter where nobody serves.
      if (service == nullptr || !service->IsStaffed()) continue;
    }
    return id;
  }
  return kNoUsePointId;
}

int32_t CGuest::RespondToChat(CBoatCharacter* asker) {
  constexpr int32_t kRefuse = 0;
  constexpr int32_t kNotNow = 1;
  constexpr int32_t kBusyButLiked = 2;
  constexpr int32_t kAccept = 3;
  if (needs_.values[kNeedCompany] < 0.1f || asker == nullptr || !IsFreeToChat()) return kNotNow;
  if (asker == this) return kAccept;
  CCharacterInteraction* own = asker->GetOwnCharacterInteraction();
  // The record is this guest's own memory of the asker, filed under the asker's interaction group.
  // A stranger has none and counts as neutral, with a liking of 0.
  auto* kept = own != nullptr ? dynamic_cast<CCharacterInteractionData*>(FindKeptRecord(own->GetGroupId())) : nullptr;
  const float liking = kept != nullptr ? kept->friendliness + kept->attraction : 0.0f;
  int32_t answer = kAccept;
  auto* target = dynamic_cast<CGuestUsePoint*>(GetTargetUsePoint());
  // The positive sum is required because the loop divides by it.
  if (target != nullptr && target->HasKind(kUsePointGuests) && target->GetNeedSum() > 0.0f) {
    for (size_t i = 0; i < kGuestNeedCount; ++i) {
      // The guest is busy when its target serves any need that has reached 0.75. A liking above
      // 0.6 softens the answer but does not turn it into acceptance.
      if (target->GetNeedTick(i) / target->GetNeedSum() > 0.0f && needs_.values[i] >= 0.75f) {
        answer = kept != nullptr && liking > 0.6f ? kBusyButLiked : kNotNow;
        break;
      }
    }
  }
  // Dislike is applied last and overrides the other answers: friendliness -0.4 with attraction
  // -0.2 gives -0.6 and a refusal. Without a record there is never a refusal.
  if (kept != nullptr && liking < -0.5f) answer = kRefuse;
  return answer;
}

void CGuest::SaveState(ByteWriter& writer) const {
  CBoatCharacter::SaveState(writer);
  SaveGuestFields(writer);
}

// The guest fields are read only if the base state loaded, since they directly follow it in the
// data.
bool CGuest::LoadState(ByteReader& reader) { return CBoatCharacter::LoadState(reader) && LoadGuestFields(reader); }

void CGuest::SaveGuestFields(ByteWriter& writer) const {
  // LoadGuestFields reads in exactly this order. A new field needs a higher version and a version
  // test on reading, as the last building and legs_ have.
  writer.U8(kRecordVersion);
  needs_.Save(writer);
  writer.U32(cabin_);
  writer.U8(departure_);
  writer.U8(leaving_);
  writer.CString(firstName_);
  writer.CString(surname_);
  writer.F32(money_);
  writer.U32(clothesVariant_);
  writer.U32(lastBuilding_);
  writer.U32(static_cast<uint32_t>(relations_.size()));
  for (const auto& [guest, kind] : relations_) {
    // Load refuses a relation that does not start with this zero byte. With the two ids it makes
    // up the nine bytes assumed by the count check.
    writer.U8(0);
    writer.U32(guest);
    writer.U32(kind);
  }
  writer.U32(legs_);
}

namespace {

std::string ReadName(ByteReader& reader) {
  std::string name = reader.CString();
  name.resize(std::min(name.size(), kNameField - 1));
  return name;
}

bool ReadRelations(ByteReader& reader, std::vector<std::pair<uint32_t, uint32_t>>& relations) {
  const uint32_t count = reader.U32();
  // Each relation takes nine bytes: a count beyond the data is a corrupt record.
  if (!reader.Ok() || count > reader.Remaining() / 9) return false;
  // Reserved only after the count has been checked against the remaining data, so a corrupt count
  // cannot demand a huge allocation.
  relations.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t marker = reader.U8();
    const uint32_t guest = reader.U32();
    const uint32_t kind = reader.U32();
    if (!reader.Ok() || marker != 0) return false;
    relations.emplace_back(guest, kind);
  }
  return true;
}

}  // namespace

// Everything is read into a copy first, so a refused record leaves the guest as it was.
bool CGuest::LoadGuestFields(ByteReader& reader) {
  const uint8_t version = reader.U8();
  if (!reader.Ok() || version > kRecordVersion) {
    DebugPrintf("CGuest: unknown record version %u\n", static_cast<unsigned>(version));
    return false;
  }
  GuestNeeds needs = needs_;
  if (!needs.Load(reader)) return false;
  const uint32_t cabin = reader.U32();
  const uint8_t departure = reader.U8();
  const uint8_t leaving = reader.U8();
  std::string firstName = ReadName(reader);
  std::string surname = ReadName(reader);
  const float money = reader.F32();
  uint32_t variant = reader.U32();
  // Version 0 records lack this field, and reading it there would shift everything after it.
  const uint32_t lastBuilding = version >= 1 ? reader.U32() : 0xFFFFFFFFu;
  std::vector<std::pair<uint32_t, uint32_t>> relations;
  // Relations are read only if all earlier reads succeeded, so their count never comes from a
  // reader that has already failed.
  const bool relationsRead = reader.Ok() && ReadRelations(reader, relations);
  const uint32_t legs = version >= 2 ? reader.U32() : 0;
  if (!relationsRead || !reader.Ok()) {
    DebugPrintf("CGuest: corrupt guest record\n");
    return false;
  }
  const int slot = Mesh != nullptr ? Mesh->FindTextureSwap("multitexture_clothes") : -1;
  if (slot >= 0) {
    const uint32_t count = SwapVariantCount(Mesh->GetTextureSwapSlots()[static_cast<size_t>(slot)]);
    if (count > 0) {
      // The saved variant may exceed what the present mesh offers: 7 with five variants becomes 2.
      // This runs after the last refusal because it already changes the mesh.
      variant %= count;
      Mesh->SetTextureSwap(static_cast<uint32_t>(slot), variant, true);
    }
  }
  // Nothing can refuse the record from here on, so the fields change together.
  needs_ = needs;
  cabin_ = cabin;
  departure_ = departure;
  leaving_ = leaving;
  firstName_ = std::move(firstName);
  surname_ = std::move(surname);
  money_ = money;
  clothesVariant_ = variant;
  lastBuilding_ = lastBuilding;
  relations_ = std::move(relations);
  legs_ = legs;
  return true;
}

void CGuest::LeaveWorld() {
  CGameWorld* world = GetGameWorld();
  auto* cabin = world != nullptr && cabin_ != kNoObjectId ? dynamic_cast<CGuestRoom*>(world->FindObject(cabin_)) : nullptr;
  // The cabin gives up its owner before the base class takes the guest out of the world, and the
  // id is then cleared so the guest no longer refers to a room it has left.
  if (cabin != nullptr) cabin->RemoveOwner(GetId());
  cabin_ = kNoObjectId;
  CBoatCharacter::LeaveWorld();
}
