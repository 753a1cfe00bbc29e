#pragma once
// A cabin: a placed structure that guests book for a cruise. Its guest use
// points (the bed, the wardrobe) are private to the guests who own it.
#include <cstdint>
#include <vector>

#include "ship/PlaceableObject.h"

class CGuestRoomAttributes;

class CGuestRoom : public CPlaceableObject {
 public:
  CGuestRoom();
  ~CGuestRoom() override = default;

  uint16_t GetSaveTypeId() const override { return kSaveTypeGuestRoom; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  void CreateUsePoints() override;
  bool LoadMeshes(CCommonStructureAttributes* type, bool addToWorld) override;
  virtual bool Place() { return OnPlaced(true, true); }

  // Only a guest becomes an owner; it is granted the private points it may use.
  void AddOwner(uint32_t guestId);
  void RemoveOwner(uint32_t guestId);
  // End of the cruise: the points become private again and are revoked from
  // the owners; the fare is cleared and the owner list kept.
  void ReleaseOwners();

  const std::vector<uint32_t>& GetOwners() const { return owners_; }
  CGuestRoomAttributes* GetCabinType() const { return cabinType_; }
  float GetBookedFare() const { return bookedFare_; }
  void SetBookedFare(float fare) { bookedFare_ = fare; }

 private:
  void GrantGuestPoints(CAnimatedObject& guest) const;

  std::vector<uint32_t> owners_;
  CGuestRoomAttributes* cabinType_ = nullptr;
  float bookedFare_ = 0.0f;
};

// Makes cabin types build CGuestRoom structures and saved cabins load again.
void InstallGuestRooms();
