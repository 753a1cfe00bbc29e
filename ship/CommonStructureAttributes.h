#pragma once
// The record of one structure type: meshes, names, prices, wear rates, the
// footprint cells, the prerequisite, the sounds and the crew it employs.
// Placed structures point to their type, so the records live as long as the
// catalogue. Each of the ten kinds is a class of its own; only cabins add keys.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMeshInstance;
class CPlaceableObject;

// One crew type that a structure employs.
struct StructureStaffSpec {
  std::string StaffType;
  int32_t MinNum = 0;
  int32_t MaxNum = 0;
  int32_t NumToSpawn = 0;
  bool LockedToRoom = false;
};

class CCommonStructureAttributes {
 public:
  // An empty record: every text empty, every number 0, no cells, no crew.
  CCommonStructureAttributes();
  virtual ~CCommonStructureAttributes();
  CCommonStructureAttributes(const CCommonStructureAttributes&) = delete;
  CCommonStructureAttributes& operator=(const CCommonStructureAttributes&) = delete;

  // The keys of the kind; the base and the nine plain kinds have none.
  virtual void ReadKindKeys(const char* file, const char* section) {
    (void)file;
    (void)section;
  }
  // A new structure of this type with its meshes loaded, filed with the world
  // (which owns it); null when its meshes cannot be loaded or the world has
  // nowhere to file it.
  virtual CPlaceableObject* CreateInstance();

  // Reads the keys every kind shares and appends the record to the list of all types.
  void ReadCommonKeys(const char* file, const char* section);
  int32_t TotalMaxStaff() const;

  std::unique_ptr<CMeshInstance> PreviewMesh;
  std::string MeshName;
  std::string UIMeshName;
  std::string FriendlyName;
  std::string UniqueName;
  std::string Description;
  float Cost = 0.0f;
  float OperatingCosts = 0.0f;
  float DecayRate = 0.0f;
  float DirtyRate = 0.0f;
  std::vector<std::pair<float, float>> FootPrint;
  std::string Prerequisite;
  std::string SoundFile;
  std::string ClickSoundFile;
  std::string RandSoundFile;
  float MinSoundInterval = 0.0f;
  float MaxSoundInterval = 0.0f;
  std::vector<StructureStaffSpec> StaffSpecs;

 protected:
  // Loads the new structure's meshes and hands it to the world.
  CPlaceableObject* FileInstance(std::unique_ptr<CPlaceableObject> structure);

 private:
  void ReadFootprint(const char* file, const char* section);
  void ReadStaffSpecs(const char* file, const char* section);
};

class CBarAttributes : public CCommonStructureAttributes {};
class CBathroomAttributes : public CCommonStructureAttributes {};
class CDecorativeObjectAttributes : public CCommonStructureAttributes {};
class CEmployeeFacilityAttributes : public CCommonStructureAttributes {};
class CExteriorEntertainmentAttributes : public CCommonStructureAttributes {};
class CInteriorEntertainmentAttributes : public CCommonStructureAttributes {};
class CRestaurantAttributes : public CCommonStructureAttributes {};
class CRetailShopAttributes : public CCommonStructureAttributes {};
class CServiceBuildingAttributes : public CCommonStructureAttributes {};

// Cabins: their structures are CGuestRoom, and a booking brings AdultOccupants guests.
class CGuestRoomAttributes : public CCommonStructureAttributes {
 public:
  void ReadKindKeys(const char* file, const char* section) override;
  CPlaceableObject* CreateInstance() override;

  int32_t AdultOccupants = 0;
  int32_t ChildOccupants = 0;
};

// Cabins are made by the cabin code of this folder, which installs its maker;
// without one a cabin type makes no structure.
using GuestRoomMaker = std::unique_ptr<CPlaceableObject> (*)();
void InstallGuestRoomMaker(GuestRoomMaker maker);
