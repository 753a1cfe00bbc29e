/*
 * Ties guests to a cabin by granting them its private use points and taking these away again.
 * Owners are kept as ids and looked up at each use, so a guest that has left the world is simply
 * passed over. CreateUsePoints must fill the point list before owners can be granted anything, and
 * the save record appends the owners and the fare to the structure's own state.
 */
#include "ship/GuestRoom.h"

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace {

constexpr uint8_t kGuestRoomRecordVersion = 0;
constexpr size_t kIdSize = 4;

// Returns null for an id that is unknown or belongs to something other than a guest.
CAnimatedObject* FindGuest(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  auto* object = world != nullptr ? dynamic_cast<CAnimatedObject*>(world->FindObject(id)) : nullptr;
  return object != nullptr && object->HasKind(kKindGuest) ? object : nullptr;
}

CGuestUsePoint* FindGuestPoint(uint32_t id) { return dynamic_cast<CGuestUsePoint*>(UsePointTable::Find(id)); }

}  // namespace

CGuestRoom::CGuestRoom() { AddKindFlags(kKindCabin); }

// Public points are skipped because they need no grant; a private point is granted only if it
// accepts the guest's person type.
void CGuestRoom::GrantGuestPoints(CAnimatedObject& guest) const {
  UsePointServices& people = GetUsePointServices();
  const char* typeName = people.GetTypeNameOf(guest);
  for (uint32_t id : GetUsePoints()) {
    const CGuestUsePoint* point = FindGuestPoint(id);
    if (point != nullptr && point->IsPrivate() && point->AcceptsPersonType(typeName)) people.GrantUsePoint(guest, id);
  }
}

void CGuestRoom::AddOwner(uint32_t guestId) {
  CAnimatedObject* guest = FindGuest(guestId);
  if (guest == nullptr) {
    DebugPrintf("Uh oh!  This room was given an owner that's not a guest.  Owner not added.\n");
    return;
  }
  GetShipCharacterServices().SetCabin(*guest, GetId());
  owners_.push_back(guestId);
  GrantGuestPoints(*guest);
}

void CGuestRoom::RemoveOwner(uint32_t guestId) {
  // The id goes first, so an owner that no longer exists still leaves the list.
  std::erase(owners_, guestId);
  CAnimatedObject* guest = FindGuest(guestId);
  if (guest == nullptr) return;
  for (uint32_t id : GetUsePoints()) GetUsePointServices().RevokeUsePoint(*guest, id);
}

void CGuestRoom::ReleaseOwners() {
  for (uint32_t id : GetUsePoints()) {
    CGuestUsePoint* point = FindGuestPoint(id);
    if (point == nullptr) continue;
    point->SetPrivate(true);
    for (uint32_t owner : owners_) {
      if (CAnimatedObject* guest = FindGuest(owner)) GetUsePointServices().RevokeUsePoint(*guest, id);
    }
  }
  bookedFare_ = 0.0f;
}

void CGuestRoom::CreateUsePoints() {
  // The base call creates the points, so it has to run before they can be made private and granted
  // to the owners already listed.
  CPlaceableObject::CreateUsePoints();
  for (uint32_t id : GetUsePoints()) {
    if (CGuestUsePoint* point = FindGuestPoint(id)) point->SetPrivate(true);
  }
  for (uint32_t owner : owners_) {
    if (CAnimatedObject* guest = FindGuest(owner)) GrantGuestPoints(*guest);
  }
}

bool CGuestRoom::LoadMeshes(CCommonStructureAttributes* type, bool addToWorld) {
  const bool loaded = CPlaceableObject::LoadMeshes(type, addToWorld);
  // Null when the type is not a cabin type.
  cabinType_ = dynamic_cast<CGuestRoomAttributes*>(type);
  return loaded;
}

void CGuestRoom::SaveState(ByteWriter& writer) const {
  CPlaceableObject::SaveState(writer);
  writer.U8(kGuestRoomRecordVersion);
  writer.U32(static_cast<uint32_t>(owners_.size()));
  for (uint32_t id : owners_) writer.U32(id);
  writer.F32(bookedFare_);
}

bool CGuestRoom::LoadState(ByteReader& reader) {
  if (!CPlaceableObject::LoadState(reader)) return false;
  if (reader.U8() != kGuestRoomRecordVersion || !reader.Ok()) return false;
  const uint32_t count = reader.U32();
  // The count is checked against the bytes left before anything is allocated: with 10 bytes
  // remaining, at most 2 ids are accepted. Dividing avoids the overflow that multiplying the count
  // could cause.
  if (count > reader.Remaining() / kIdSize) return false;
  std::vector<uint32_t> owners(count);
  for (uint32_t& id : owners) id = reader.U32();
  const float fare = reader.F32();
  if (!reader.Ok()) return false;
  // Owners and fare are replaced only once the whole record has been read; a failure before this
  // leaves both as they were, though the base state is already loaded.
  owners_ = std::move(owners);
  bookedFare_ = fare;
  return true;
}

void InstallGuestRooms() {
  // Two makers are needed because they return different base types: one for structures built from
  // a cabin type, the other for objects read from a save.
  InstallGuestRoomMaker([]() -> std::unique_ptr<CPlaceableObject> { return std::make_unique<CGuestRoom>(); });
  InstallObjectCreator(kSaveTypeGuestRoom,
                       []() -> std::unique_ptr<CAnimatedObject> { return std::make_unique<CGuestRoom>(); });
}
