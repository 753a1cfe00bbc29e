/*
 * Reads the structure types from one INI file per kind into a single program-wide catalogue and
 * finds them by name or by kind. Loading appends to the lists, so FreeStructureCatalogue has to
 * run before a second load or each type appears twice. Record pointers handed out stay valid only
 * until that call. The text helpers at the end read INI files for other code as well and share one
 * path check.
 */
#include "ship/StructureCatalogue.h"

#include <array>
#include <memory>
#include <strings.h>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

struct Catalogue {
  // The records go with the program's catalogue at exit too.
  ~Catalogue() {
    for (CCommonStructureAttributes* record : all) delete record;
  }
  std::vector<CCommonStructureAttributes*> all;  // owns the records
  // Indexed by kind; these pointers are borrowed from the list above and must not be deleted
  // through here.
  std::array<std::vector<CCommonStructureAttributes*>, kStructureKindCount> kinds;
};

// The catalogue is built on the first call, so it is ready whenever a caller first needs it.
Catalogue& TheCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

using RecordMaker = std::unique_ptr<CCommonStructureAttributes> (*)();

// Gives each record class a maker with the same signature, so the table below can hold them as
// plain function pointers.
template <typename Kind>
std::unique_ptr<CCommonStructureAttributes> Make() {
  return std::make_unique<Kind>();
}

struct KindFile {
  const char* file;  // joined to the folder as the game always has
  const char* listSection;
  RecordMaker make;
};

// Row n fills kinds[n], the list GetStructureTypes returns for kind n, so the rows must stay in
// the order of the StructureKind values.
const std::array<KindFile, kStructureKindCount> kKindFiles = {{
    {"\\Bars.ini", "BarTypes", &Make<CBarAttributes>},
    {"\\Bathrooms.ini", "BathroomTypes", &Make<CBathroomAttributes>},
    {"\\DecorativeObjects.ini", "DecorativeObjectTypes", &Make<CDecorativeObjectAttributes>},
    {"\\EmployeeFacilities.ini", "EmployeeFacilityTypes", &Make<CEmployeeFacilityAttributes>},
    {"\\ExteriorEntertainment.ini", "ExteriorEntertainmentTypes", &Make<CExteriorEntertainmentAttributes>},
    {"/GuestRooms.ini", "RoomTypes", &Make<CGuestRoomAttributes>},
    {"\\InteriorEntertainment.ini", "InteriorEntertainmentTypes", &Make<CInteriorEntertainmentAttributes>},
    {"\\Restaurants.ini", "RestaurantTypes", &Make<CRestaurantAttributes>},
    {"\\RetailShops.ini", "RetailShopTypes", &Make<CRetailShopAttributes>},
    {"\\ServiceBuildings.ini", "ServiceBuildingTypes", &Make<CServiceBuildingAttributes>},
}};

// The keys of the list section are themselves section names: a key Pub under BarTypes makes one
// record, read from the section Pub of the same file.
void ReadKindFile(size_t kind, const std::string& file) {
  std::vector<std::string> sections;
  GetIniKeyNames(sections, kKindFiles[kind].listSection, file.c_str());
  for (const std::string& section : sections) {
    std::unique_ptr<CCommonStructureAttributes> record = kKindFiles[kind].make();
    record->ReadCommonKeys(file.c_str(), section.c_str());
    record->ReadKindKeys(file.c_str(), section.c_str());
    // ReadCommonKeys entered the record in the list of all types, which owns it.
    TheCatalogue().kinds[kind].push_back(record.release());
  }
}

// Paths come from data files and saved games: one outside the game folder
// reads as a missing file.
bool IsReadablePath(const char* file) {
  if (file == nullptr) return false;
  if (platform::IsConfinedPath(file)) return true;
  DebugPrintf("GetIniText: Refused path outside the game folder '%s'\n", file);
  return false;
}

}  // namespace

// Takes ownership: the record must come from new and be entered once, since each entry is deleted.
void AddToAllStructureTypes(CCommonStructureAttributes* record) { TheCatalogue().all.push_back(record); }

void ReadStructureCatalogue(const char* folder) {
  for (size_t kind = 0; kind < kStructureKindCount; ++kind) {
    // A null folder counts as empty text. The separator comes from the table row, so the folder is
    // passed without one at its end.
    ReadKindFile(kind, std::string(folder != nullptr ? folder : "") + kKindFiles[kind].file);
  }
}

void FreeStructureCatalogue() {
  Catalogue& catalogue = TheCatalogue();
  for (CCommonStructureAttributes* record : catalogue.all) delete record;
  catalogue.all.clear();
  for (auto& list : catalogue.kinds) list.clear();
}

// Ignores case and returns the first match in loading order, so a later type with the same name is
// not found by name.
CCommonStructureAttributes* FindStructureType(const char* uniqueName) {
  if (uniqueName == nullptr) return nullptr;
  for (CCommonStructureAttributes* record : TheCatalogue().all) {
    if (strcasecmp(record->UniqueName.c_str(), uniqueName) == 0) return record;
  }
  return nullptr;
}

const std::vector<CCommonStructureAttributes*>& GetAllStructureTypes() { return TheCatalogue().all; }

const std::vector<CCommonStructureAttributes*>& GetStructureTypes(StructureKind kind) {
  // A kind past the last one gets the list of kind 0 instead of an index outside the array.
  return TheCatalogue().kinds[kind < kStructureKindCount ? static_cast<size_t>(kind) : size_t{0}];
}

// Appends to out without clearing it. A null key asks for all key names, which arrive one after
// another, each ended by a zero: for Pub and Cafe, i goes 0, 4, 9. The names of one section have
// to fit the buffer together.
void GetIniKeyNames(std::vector<std::string>& out, const char* section, const char* file) {
  char buffer[2048];
  if (!IsReadablePath(file)) return;
  // A missing section lists no names (rather than a key called "NULL").
  const uint32_t length = platform::GetPrivateProfileString(section, nullptr, "", buffer, sizeof buffer, file);
  for (uint32_t i = 0; i < length && buffer[i] != '\0';) {
    const std::string name(buffer + i);
    out.push_back(name);
    i += static_cast<uint32_t>(name.size()) + 1;
  }
}

// The size counts the closing zero, so a size of 5 yields at most 4 characters, also when a
// refused path returns the default.
std::string GetIniText(const char* file, const char* section, const char* key, const char* defaultValue,
                       size_t size) {
  const char* fallback = defaultValue != nullptr ? defaultValue : "";
  // Without this exit, size - 1 would wrap to a huge number.
  if (size == 0) return std::string();
  if (!IsReadablePath(file)) return std::string(fallback).substr(0, size - 1);
  std::string buffer(size, '\0');
  const uint32_t length = platform::GetPrivateProfileString(section, key, fallback, buffer.data(),
                                                            static_cast<uint32_t>(size), file);
  // Cuts off the zeros left after the text, which would otherwise count as part of the string.
  buffer.resize(length);
  return buffer;
}
