/*
 * Turns the ini sections that describe ship structures into attribute objects and makes placeable
 * objects from them. Reading the common keys also reads the footprint and the staff list, tries to
 * load a preview mesh and ends by registering the attributes in the list of structure types.
 * Instances of both kinds go through FileInstance, which returns an object only when its meshes
 * loaded and the world can find it. Guest rooms come from a maker function that has to be
 * installed beforehand.
 */
#include "ship/CommonStructureAttributes.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "mesh/MeshInstance.h"
#include "platform/Path.h"
#include "ship/PlaceableObject.h"
#include "ship/StructureCatalogue.h"

namespace {

// Counts beyond these come from broken files and would only stall the load.
constexpr int32_t kMaxListedEntries = 99;
// The limit holds for each rectangle by itself, not for the whole footprint: 64 by 64 cells still
// pass.
constexpr int64_t kMaxRectangleCells = 4096;

GuestRoomMaker guestRoomMaker = nullptr;

// A path longer than 259 characters is cut to fit the buffer.
std::string FormPath(const std::string& name) {
  char path[260];
  std::snprintf(path, sizeof path, "%s/%s", kStructuresFolder, name.c_str());
  return path;
}

float Decimal(const char* file, const char* section, const char* key, const char* fallback) {
  return static_cast<float>(DecimalToDouble(GetIniText(file, section, key, fallback, 128).c_str()));
}

int32_t Whole(const char* file, const char* section, const char* key, const char* fallback) {
  return DecimalToInt(GetIniText(file, section, key, fallback, 128).c_str());
}

// A count of 150 is reported and read as 99. A negative count is passed on, and the callers' loops
// then run zero times.
int32_t ListCount(const char* file, const char* section, const char* key) {
  const int32_t count = Whole(file, section, key, "0");
  if (count <= kMaxListedEntries) return count;
  DebugPrintf("CCommonStructureAttributes: %s of [%s] is %d, only %d are read\n", key, section, count,
              kMaxListedEntries);
  return kMaxListedEntries;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // The confinement test comes first, so a name that leads outside is never looked up on disk. The
  // error argument makes a failed lookup return false instead of throwing.
  return platform::IsConfinedPath(path) && std::filesystem::is_regular_file(platform::ResolvePath(path), error);
}

}  // namespace

CCommonStructureAttributes::CCommonStructureAttributes() = default;
CCommonStructureAttributes::~CCommonStructureAttributes() = default;

void CCommonStructureAttributes::ReadCommonKeys(const char* file, const char* section) {
  const std::string meshValue = GetIniText(file, section, "MeshName", "NULL", 260);
  // The mesh name is read first because it is the fallback here, just as UniqueName is for
  // FriendlyName below.
  const std::string uiMeshValue = GetIniText(file, section, "UIMeshName", meshValue.c_str(), 260);
  MeshName = FormPath(meshValue);
  UIMeshName = FormPath(uiMeshValue);
  UniqueName = GetIniText(file, section, "UniqueName", "NONAME", 128);
  FriendlyName = GetIniText(file, section, "FriendlyName", UniqueName.c_str(), 128);
  Description = GetIniText(file, section, "Description", "No description available", 256);
  SoundFile = GetIniText(file, section, "SoundFile", "", 260);
  ClickSoundFile = GetIniText(file, section, "ClickSoundFile", "", 260);
  RandSoundFile = GetIniText(file, section, "RandSoundFile", "", 260);
  MinSoundInterval = Decimal(file, section, "MinSoundInterval", "");
  MaxSoundInterval = Decimal(file, section, "MaxSoundInterval", "");
  OperatingCosts = Decimal(file, section, "OperatingCosts", "");
  Cost = Decimal(file, section, "Cost", "");
  DecayRate = Decimal(file, section, "DecayRate", "0");
  DirtyRate = Decimal(file, section, "DirtyRate", "0");
  Prerequisite = GetIniText(file, section, "Prerequisite", "", 128).substr(0, 63);
  ReadFootprint(file, section);
  if (FileExists(MeshName)) {
    auto preview = std::make_unique<CMeshInstance>();
    // A preview that fails to initialise is dropped and the structure is still registered, so
    // PreviewMesh can be null.
    if (preview->InitByName(MeshName.c_str(), nullptr, nullptr)) PreviewMesh = std::move(preview);
  }
  ReadStaffSpecs(file, section);
  // Comes last, so the attributes are filled in before they enter the shared list. The list is
  // handed this object itself, not a copy.
  AddToAllStructureTypes(this);
}

void CCommonStructureAttributes::ReadFootprint(const char* file, const char* section) {
  FootPrint.clear();
  const int32_t count = ListCount(file, section, "NumFootPrints");
  // Without listed rectangles the structure covers the single cell 0,0.
  if (count == 0) FootPrint.emplace_back(0.0f, 0.0f);
  for (int32_t i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "FootPrint%i", i);
    const std::string text = GetIniText(file, section, key, "0,0,0,0", 128);
    // Missing numbers read as 0.
    int64_t corner[4] = {};
    const char* cursor = text.c_str();
    // Moves on from comma to comma. "0,0,1,2" gives the corners 0,0 and 1,2, both included, which
    // makes 2 * 3 = 6 cells.
    for (int k = 0; k < 4 && cursor != nullptr; ++k) {
      corner[k] = DecimalToInt(cursor);
      cursor = std::strchr(cursor, ',');
      if (cursor != nullptr) ++cursor;
    }
    const int64_t cells = (corner[2] - corner[0] + 1) * (corner[3] - corner[1] + 1);
    // The corner order has to be tested as well, because two reversed sides multiply to a positive
    // number: "5,5,0,0" gives -4 * -4 = 16. A reversed rectangle adds no cells, since the loops
    // below do not run.
    if (corner[2] >= corner[0] && corner[3] >= corner[1] && cells > kMaxRectangleCells) {
      DebugPrintf("CCommonStructureAttributes: %s of [%s] covers %lld cells, ignored\n", key, section,
                  static_cast<long long>(cells));
      continue;
    }
    for (int64_t x = corner[0]; x <= corner[2]; ++x) {
      for (int64_t y = corner[1]; y <= corner[3]; ++y) {
        // Cells are not compared with earlier ones, so overlapping rectangles list a shared cell
        // twice.
        FootPrint.emplace_back(static_cast<float>(x), static_cast<float>(y));
      }
    }
  }
}

void CCommonStructureAttributes::ReadStaffSpecs(const char* file, const char* section) {
  StaffSpecs.clear();
  const int32_t count = ListCount(file, section, "NumStaffTypes");
  for (int32_t i = 1; i <= count; ++i) {
    char staffSection[160];
    // The number has at least two digits: the first entry of section "Bar" is read from
    // "Bar_Staff01".
    std::snprintf(staffSection, sizeof staffSection, "%s_Staff%.2d", section, i);
    StructureStaffSpec staff;
    staff.StaffType = GetIniText(file, staffSection, "StaffType", "", 128);
    staff.MinNum = Whole(file, staffSection, "MinNum", "");
    staff.MaxNum = Whole(file, staffSection, "MaxNum", "");
    staff.NumToSpawn = Whole(file, staffSection, "NumToSpawn", "");
    staff.LockedToRoom = Whole(file, staffSection, "LockedToRoom", "") != 0;
    StaffSpecs.push_back(staff);
  }
}

int32_t CCommonStructureAttributes::TotalMaxStaff() const {
  int32_t total = 0;
  for (const StructureStaffSpec& staff : StaffSpecs) total += staff.MaxNum;
  return total;
}

// The object leaves its unique_ptr before LoadMeshes runs, so each failure after that has to
// delete it by hand. Success means that the world finds this very object under its id; a different
// object there counts as failure.
CPlaceableObject* CCommonStructureAttributes::FileInstance(std::unique_ptr<CPlaceableObject> structure) {
  if (structure == nullptr) return nullptr;
  CPlaceableObject* made = structure.release();
  if (!made->LoadMeshes(this, true)) {
    delete made;
    return nullptr;
  }
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || world->FindObject(made->GetId()) != made) {
    DebugPrintf("CCommonStructureAttributes: %s could not be added to the world\n", UniqueName.c_str());
    delete made;
    return nullptr;
  }
  return made;
}

CPlaceableObject* CCommonStructureAttributes::CreateInstance() {
  return FileInstance(std::make_unique<CPlaceableObject>());
}

void CGuestRoomAttributes::ReadKindKeys(const char* file, const char* section) {
  AdultOccupants = Whole(file, section, "AdultOccupants", "");
  ChildOccupants = Whole(file, section, "ChildOccupants", "");
}

CPlaceableObject* CGuestRoomAttributes::CreateInstance() {
  // Null until a maker is installed. A maker that returns null is caught at the start of
  // FileInstance.
  return guestRoomMaker != nullptr ? FileInstance(guestRoomMaker()) : nullptr;
}

void InstallGuestRoomMaker(GuestRoomMaker maker) { guestRoomMaker = maker; }
