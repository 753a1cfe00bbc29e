/*
 * Checks the owner list, booked fare and creation of a guest room, with a hook that records
 * SetCabin calls. For the id of a guest, AddOwner both extends the list and calls SetCabin with
 * the room's id. The id of a crew member or of no known object is reported and changes neither.
 */
#include "ship/GuestRoom.h"

#include <gtest/gtest.h>

#include "platform/DebugSink.h"
#include "ship/Ship.h"
#include "StructureFixtures.h"

namespace {

using ship_fixtures::AddCharacter;

class RecordingCabins : public ShipCharacterServices {
 public:
  // Registers itself for its own lifetime; the destructor clears the pointer so that no later call
  // reaches a dead object.
  RecordingCabins() { InstallShipCharacterServices(this); }
  ~RecordingCabins() override { InstallShipCharacterServices(nullptr); }
  void SetCabin(CAnimatedObject& guest, uint32_t cabinId) override { cabins.emplace_back(guest.GetId(), cabinId); }
  std::vector<std::pair<uint32_t, uint32_t>> cabins;
};

class GuestRoomTest : public ship_fixtures::WorldTest {
 protected:
  ship_fixtures::FakePeople people;
  RecordingCabins hooks;
  CGuestRoom room;
};

TEST_F(GuestRoomTest, OnlyGuestsBecomeOwners) {
  CAnimatedObject* guest = AddCharacter(kKindCharacter | kKindGuest, "Adult");
  CAnimatedObject* crew = AddCharacter(kKindCharacter | kKindCrew, "Janitor");
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(crew, nullptr);
  EXPECT_TRUE(room.HasKind(kKindCabin));
  for (uint32_t id : {crew->GetId(), 0xDEADu}) {
    platform::DebugCapture capture;
    room.AddOwner(id);
    EXPECT_EQ(capture.Text(), "Uh oh!  This room was given an owner that's not a guest.  Owner not added.\n");
  }
  EXPECT_TRUE(room.GetOwners().empty());
  EXPECT_TRUE(hooks.cabins.empty());

  room.AddOwner(guest->GetId());
  room.AddOwner(guest->GetId());
  EXPECT_EQ(room.GetOwners(), (std::vector<uint32_t>{guest->GetId(), guest->GetId()}));
  ASSERT_EQ(hooks.cabins.size(), 2u);
  EXPECT_EQ(hooks.cabins[0].second, room.GetId());
  // Duplicates are kept, and one RemoveOwner takes out both entries.
  room.RemoveOwner(guest->GetId());
  EXPECT_TRUE(room.GetOwners().empty());
  // An owner that has left the world still leaves the list.
  room.AddOwner(guest->GetId());
  // An id that is not in the list changes nothing, so the guest added above stays.
  room.RemoveOwner(0xDEADu);
  EXPECT_EQ(room.GetOwners().size(), 1u);
}

TEST_F(GuestRoomTest, ReleaseClearsFareAndKeepsOwners) {
  CAnimatedObject* guest = AddCharacter(kKindCharacter | kKindGuest, "Adult");
  ASSERT_NE(guest, nullptr);
  EXPECT_FLOAT_EQ(room.GetBookedFare(), 0.0f);
  EXPECT_EQ(room.GetCabinType(), nullptr);
  room.SetBookedFare(450.0f);
  room.AddOwner(guest->GetId());
  // Releasing resets the fare to 0 but leaves the owner entry in place; RemoveOwner is what takes
  // it out.
  room.ReleaseOwners();
  EXPECT_FLOAT_EQ(room.GetBookedFare(), 0.0f);
  EXPECT_EQ(room.GetOwners().size(), 1u);
}

TEST_F(GuestRoomTest, InstalledMakersBuildCabins) {
  // Installed first, since the object is then made from its type id alone.
  InstallGuestRooms();
  std::unique_ptr<CAnimatedObject> made = CreateObjectByTypeId(kSaveTypeGuestRoom);
  ASSERT_NE(dynamic_cast<CGuestRoom*>(made.get()), nullptr);
  EXPECT_EQ(made->GetSaveTypeId(), kSaveTypeGuestRoom);
}

}  // namespace
