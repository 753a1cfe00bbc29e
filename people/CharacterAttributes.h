#pragma once
// Character types: one record per guest or crew type, read from the people
// files when a game starts and freed when it ends. Characters keep a plain
// pointer to their record; saved characters find it again by unique name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBoatCharacter;
class CMeshInstance;
class COrientation;
class CUsePoint;

class CCommonCharacterAttributes {
 public:
  CCommonCharacterAttributes();
  // Virtual so that a record freed through the list of all types destroys its
  // kind's part too.
  virtual ~CCommonCharacterAttributes();
  CCommonCharacterAttributes(const CCommonCharacterAttributes&) = delete;
  CCommonCharacterAttributes& operator=(const CCommonCharacterAttributes&) = delete;

  // Reads the keys every type has from one section of a people file.
  void LoadCommon(const char* iniPath, const char* section);
  // Reads the keys only this kind of type has.
  virtual void LoadExtra(const char* iniPath, const char* section);
  // A new character of this type at the placement, handed the caller's
  // context; null when its setup refuses the type.
  virtual CBoatCharacter* CreateCharacter(void* context, const COrientation& placement);

  std::string meshPath;
  std::string uiMeshPath;
  std::string soundDirectory;
  std::string uniqueName;
  float walkingSpeed = 0.0f;
  float drunkWalkingSpeed = 0.0f;
  float happyWalkingSpeed = 0.0f;
  float sadWalkingSpeed = 0.0f;
  // Present only when the mesh file exists and loads.
  std::unique_ptr<CMeshInstance> templateMesh;
  std::string personality;
  // Kept by the use points that accept this type.
  std::vector<CUsePoint*> acceptingUsePoints;

 protected:
  // The character class of this kind of type.
  virtual CBoatCharacter* NewCharacter() const;
};

class CGuestAttributes : public CCommonCharacterAttributes {
 public:
  // A guest that set up gets its names drawn after the setup's draws.
  CBoatCharacter* CreateCharacter(void* context, const COrientation& placement) override;

 protected:
  CBoatCharacter* NewCharacter() const override;
};

// The lowest daily wage a staff type may have (0 and 1 mean a refused hire).
inline constexpr int32_t kMinimumSalary = 2;

class CStaffAttributes : public CCommonCharacterAttributes {
 public:
  void LoadExtra(const char* iniPath, const char* section) override;

  int32_t salary = 50;

 protected:
  CBoatCharacter* NewCharacter() const override;
};

// The character class a staff type's unique name selects.
enum class StaffKind { Maintenance, Server, Maid, Nurse, Janitor, ActivityDirector, Plain };
StaffKind StaffKindForName(const char* uniqueName);

// Loads "<folder>\Guests.ini" and then "<folder>\Staff.ini".
void LoadCharacterTypes(const char* folder);
void LoadGuestTypes(const char* iniPath);
void LoadStaffTypes(const char* iniPath);
void FreeCharacterTypes();

// In load order: guest types first, then staff types.
const std::vector<CCommonCharacterAttributes*>& AllCharacterTypes();
const std::vector<CGuestAttributes*>& GuestCharacterTypes();
const std::vector<CStaffAttributes*>& StaffCharacterTypes();

// The first record whose unique name matches without regard to case; null when none.
CCommonCharacterAttributes* FindCharacterAttributes(const char* name);
CGuestAttributes* FindGuestAttributes(const char* name);
CStaffAttributes* FindStaffAttributes(const char* name);

// Null when no guest type (or not the drawn one) is loaded.
CGuestAttributes* RandomGuestAttributes();
CGuestAttributes* RandomMaleGuestAttributes();
CGuestAttributes* RandomFemaleGuestAttributes();
