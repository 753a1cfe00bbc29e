#pragma once
// The structure types the player can buy, read once from ten INI files when
// a game starts and freed on the way back to the menu: the lists per kind for
// the build window, the lookup by unique name, and the INI routines that the
// people readers share.
#include <string>
#include <vector>

#include "ship/CommonStructureAttributes.h"

// The folder of the structure files.
inline constexpr const char* kStructuresFolder = "data/objects/buildings";

// The ten kinds, in reading order.
enum StructureKind : size_t {
  kBarKind,
  kBathroomKind,
  kDecorativeObjectKind,
  kEmployeeFacilityKind,
  kExteriorEntertainmentKind,
  kGuestRoomKind,
  kInteriorEntertainmentKind,
  kRestaurantKind,
  kRetailShopKind,
  kServiceBuildingKind,
  kStructureKindCount,
};

// Reads the ten files of the folder in kind order.
void ReadStructureCatalogue(const char* folder);
// Enters a record in the list of all types, which takes it over.
void AddToAllStructureTypes(CCommonStructureAttributes* record);
// Deletes every type and empties all lists.
void FreeStructureCatalogue();
// The first type read whose unique name equals the text (ASCII case ignored).
CCommonStructureAttributes* FindStructureType(const char* uniqueName);
// Every type, in the order read; the catalogue owns them.
const std::vector<CCommonStructureAttributes*>& GetAllStructureTypes();
const std::vector<CCommonStructureAttributes*>& GetStructureTypes(StructureKind kind);

// Appends the key names of the section, in file order.
void GetIniKeyNames(std::vector<std::string>& out, const char* section, const char* file);
// A profile value cut to size - 1 characters. Files outside the game folder
// read as missing, so every key takes its default.
std::string GetIniText(const char* file, const char* section, const char* key, const char* defaultValue,
                       size_t size = 260);
