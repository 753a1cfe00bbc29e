/*
 * Reads guest and crew types from ini files into records and makes characters from those records.
 * LoadTypes takes each key of the list section as the name of a type's own section, runs
 * LoadCommon and then the kind's LoadExtra, and files the record. g_allOwned owns the records,
 * while g_all and the two kind lists hold plain pointers for the look-ups and random draws.
 * Loading appends to these lists, so FreeCharacterTypes has to run before a fresh load. It
 * destroys the records, and pointers handed out earlier end with them.
 */
#include "people/CharacterAttributes.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/TextTokenizer.h"
#include "mesh/MeshInstance.h"
#include "people/Guest.h"
#include "people/StaffKinds.h"
#include "platform/Path.h"
#include "platform/Random.h"
#include "ship/StructureCatalogue.h"

namespace {

constexpr const char* kPeopleFolder = "data/objects/people";
// Passed as the default value so that a missing key can be told from one that is present.
constexpr const char* kAbsentValue = "*G*A*R*B*A*G*E*";
// Applied to each speed as it is read from the file, so the stored speeds are already scaled.
constexpr float kSpeedScale = 1.3f;
// Compared with the UniqueName of the loaded guest types, not with their section names.
constexpr std::array<const char*, 5> kMaleGuestNames = {"AdultBallroomMale", "AdultFatMale", "AdultNerdyMale",
                                                        "AdultYuppieMale", "CollegeJockMale"};
constexpr std::array<const char*, 4> kFemaleGuestNames = {"AdultBallroomFemale", "AdultFatFemale",
                                                          "AdultFlirtFemale", "AdultTouristFemale"};

std::vector<std::unique_ptr<CCommonCharacterAttributes>> g_allOwned;
std::vector<CCommonCharacterAttributes*> g_all;
std::vector<CGuestAttributes*> g_guests;
std::vector<CStaffAttributes*> g_staff;

std::string ReadString(const char* iniPath, const char* section, const char* key, const char* defaultValue,
                       size_t size) {
  return GetIniText(iniPath, section, key, defaultValue, size);
}

// A missing file or list section still yields one type, made of defaults.
std::vector<std::string> ReadKeyNames(const char* iniPath, const char* section) {
  std::vector<std::string> names;
  GetIniKeyNames(names, section, iniPath);
  if (names.empty()) names.emplace_back("NULL");
  return names;
}

// A speed key scaled when present, else the plain walking speed.
float ReadOptionalSpeed(const char* iniPath, const char* section, const char* key, float fallback) {
  const std::string text = ReadString(iniPath, section, key, kAbsentValue, 50);
  if (EqualsNoCase(text.c_str(), kAbsentValue)) return fallback;
  // A key holding 2.0 gives 2.6. The fallback above is returned unscaled because the caller has
  // scaled it already.
  return static_cast<float>(DecimalToDouble(text.c_str())) * kSpeedScale;
}

std::string PeoplePath(const std::string& name) { return std::string(kPeopleFolder) + "/" + name; }

// Mesh names come from a data file, so only names that stay inside the game
// folder are looked at.
std::unique_ptr<CMeshInstance> LoadTemplateMesh(const std::string& meshPath) {
  // The path is checked before the disk is touched; a refused or absent file leaves the type
  // without a template mesh.
  if (!platform::IsConfinedPath(meshPath) || !DataFileExists(meshPath)) return nullptr;
  auto instance = std::make_unique<CMeshInstance>();
  if (!instance->InitByName(meshPath.c_str(), nullptr, nullptr)) return nullptr;
  return instance;
}

// Record is the concrete kind, so the same loop serves both lists and LoadExtra reaches that
// kind's override.
template <typename Record>
void LoadTypes(const char* iniPath, const char* listSection, std::vector<Record*>& kindList) {
  for (const std::string& name : ReadKeyNames(iniPath, listSection)) {
    auto record = std::make_unique<Record>();
    record->LoadCommon(iniPath, name.c_str());
    record->LoadExtra(iniPath, name.c_str());
    // The plain pointers are taken before the move, which empties the local owner. They stay valid
    // when g_allOwned grows, because only the owners move and not the records.
    kindList.push_back(record.get());
    g_all.push_back(record.get());
    g_allOwned.push_back(std::move(record));
  }
}

// The first match in list order wins, so in g_all a guest type hides a crew type of the same name.
template <typename Record>
Record* FindIn(const std::vector<Record*>& list, const char* name) {
  if (name == nullptr) return nullptr;
  for (Record* record : list) {
    if (EqualsNoCase(record->uniqueName.c_str(), name)) return record;
  }
  return nullptr;
}

}  // namespace

// Constructor and destructor are defined here, where CMeshInstance is a complete type; the header
// only declares it, and templateMesh needs the full type to delete its mesh.
CCommonCharacterAttributes::CCommonCharacterAttributes() = default;
CCommonCharacterAttributes::~CCommonCharacterAttributes() = default;

void CCommonCharacterAttributes::LoadCommon(const char* iniPath, const char* section) {
  const std::string meshName = ReadString(iniPath, section, "MeshName", "NULL", 260);
  // The mesh name is the default here, so a type without its own UI mesh uses the ordinary one.
  const std::string uiMeshName = ReadString(iniPath, section, "UIMeshName", meshName.c_str(), 260);
  meshPath = PeoplePath(meshName);
  uiMeshPath = PeoplePath(uiMeshName);
  uniqueName = ReadString(iniPath, section, "UniqueName", "NONAME", 128);
  personality = ReadString(iniPath, section, "Personality", "AverageSingleJoe", 128);
  soundDirectory = ReadString(iniPath, section, "SoundDirectory", "", 260);
  walkingSpeed =
      static_cast<float>(DecimalToDouble(ReadString(iniPath, section, "WalkingSpeed", "1.0", 50).c_str())) *
      kSpeedScale;
  // walkingSpeed must be set before these three lines, as it is their fallback. With WalkingSpeed
  // 1.0 and no drunk key, both speeds are 1.3.
  drunkWalkingSpeed = ReadOptionalSpeed(iniPath, section, "WalkingSpeedDrunk", walkingSpeed);
  happyWalkingSpeed = ReadOptionalSpeed(iniPath, section, "WalkingSpeedHappy", walkingSpeed);
  sadWalkingSpeed = ReadOptionalSpeed(iniPath, section, "WalkingSpeedSad", walkingSpeed);
  templateMesh = LoadTemplateMesh(meshPath);
}

// The base has no keys of its own kind; guest types use this empty version too.
void CCommonCharacterAttributes::LoadExtra(const char*, const char*) {}

// NewCharacter picks the class and Setup ties the character to this record. If Setup refuses, the
// unique_ptr destroys the half-made character; otherwise release passes ownership to the caller.
CBoatCharacter* CCommonCharacterAttributes::CreateCharacter(void* context, const COrientation& placement) {
  std::unique_ptr<CBoatCharacter> character(NewCharacter());
  if (!character->Setup(context, this, placement, true)) return nullptr;
  return character.release();
}

CBoatCharacter* CCommonCharacterAttributes::NewCharacter() const { return new CBoatCharacter; }

CBoatCharacter* CGuestAttributes::CreateCharacter(void* context, const COrientation& placement) {
  CBoatCharacter* character = CCommonCharacterAttributes::CreateCharacter(context, placement);
  // A refused setup gives null, which also casts to null, so no names are drawn for it.
  if (auto* guest = dynamic_cast<CGuest*>(character)) guest->ChooseNames();
  return character;
}

CBoatCharacter* CGuestAttributes::NewCharacter() const { return new CGuest; }

// The class depends on uniqueName, so LoadCommon must have filled it before a character is made.
CBoatCharacter* CStaffAttributes::NewCharacter() const { return NewStaffForName(uniqueName.c_str()); }

void CStaffAttributes::LoadExtra(const char* iniPath, const char* section) {
  salary = DecimalToInt(ReadString(iniPath, section, "Salary", "50", 10).c_str());
  // A hire reports its failures as 0 and 1, so those wages cannot be told
  // from a refused hire.
  if (salary == 0 || salary == 1) {
    DebugPrintf("CStaffAttributes: '%s' in '%s' has a salary of %d; a daily wage must be 2 or more, 2 is used\n",
                section, iniPath, salary);
    salary = kMinimumSalary;
  }
}

// Waitress and Bartender share the Server kind. Null and names outside the table give Plain, so a
// new crew type works without an entry here.
StaffKind StaffKindForName(const char* uniqueName) {
  struct Entry {
    const char* name;
    StaffKind kind;
  };
  static constexpr std::array<Entry, 7> kKinds = {{{"Maintenance", StaffKind::Maintenance},
                                                   {"Waitress", StaffKind::Server},
                                                   {"Bartender", StaffKind::Server},
                                                   {"Maid", StaffKind::Maid},
                                                   {"Nurse", StaffKind::Nurse},
                                                   {"Janitor", StaffKind::Janitor},
                                                   {"ActivityDirector", StaffKind::ActivityDirector}}};
  if (uniqueName == nullptr) return StaffKind::Plain;
  for (const Entry& entry : kKinds) {
    if (EqualsNoCase(uniqueName, entry.name)) return entry.kind;
  }
  return StaffKind::Plain;
}

void LoadCharacterTypes(const char* folder) {
  char path[300];
  std::snprintf(path, sizeof(path), "%s\\Guests.ini", folder);
  LoadGuestTypes(path);
  std::snprintf(path, sizeof(path), "%s\\Staff.ini", folder);
  LoadStaffTypes(path);
}

void LoadGuestTypes(const char* iniPath) { LoadTypes(iniPath, "GuestTypes", g_guests); }
void LoadStaffTypes(const char* iniPath) { LoadTypes(iniPath, "StaffTypes", g_staff); }

// The plain pointers go first, so no list points at a destroyed record while g_allOwned deletes
// them.
void FreeCharacterTypes() {
  g_guests.clear();
  g_staff.clear();
  g_all.clear();
  g_allOwned.clear();
}

const std::vector<CCommonCharacterAttributes*>& AllCharacterTypes() { return g_all; }
const std::vector<CGuestAttributes*>& GuestCharacterTypes() { return g_guests; }
const std::vector<CStaffAttributes*>& StaffCharacterTypes() { return g_staff; }

CCommonCharacterAttributes* FindCharacterAttributes(const char* name) { return FindIn(g_all, name); }
CGuestAttributes* FindGuestAttributes(const char* name) { return FindIn(g_guests, name); }
CStaffAttributes* FindStaffAttributes(const char* name) { return FindIn(g_staff, name); }

CGuestAttributes* RandomGuestAttributes() {
  // Guards the remainder below against a division by zero. With 3 types, a draw of 7 gives index
  // 1.
  if (g_guests.empty()) return nullptr;
  return g_guests[static_cast<size_t>(platform::Random()) % g_guests.size()];
}

// Draws from the fixed names, not from the loaded types. If the drawn type is not loaded the
// answer is null, without a second draw, even when other male types are there.
CGuestAttributes* RandomMaleGuestAttributes() {
  return FindGuestAttributes(kMaleGuestNames[static_cast<size_t>(platform::Random()) % kMaleGuestNames.size()]);
}

CGuestAttributes* RandomFemaleGuestAttributes() {
  return FindGuestAttributes(
      kFemaleGuestNames[static_cast<size_t>(platform::Random()) % kFemaleGuestNames.size()]);
}
