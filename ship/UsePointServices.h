#pragma once
// What use points and placed structures ask of the people on board: the
// character types and their use-point lists, the interactions a point runs,
// and the few character facts the points test. The people folder implements
// it and installs it at start-up; until then every answer is "nobody", so the
// ship's model works on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Vector.h"

class CAnimatedObject;
class CUsePoint;

inline constexpr uint32_t kNoInteractionId = 0xFFFFFFFFu;

// The interaction class made for a point.
enum class UsePointInteractionKind : uint8_t {
  kUsePoint,      // CUsePointInteraction
  kBoardBoat,     // CBoardBoatInteraction
  kGuestService,  // CGuestServiceInteraction
  kStaffService,  // CStaffServiceInteraction
  kTryst,         // CTrystInteraction
};

class UsePointServices {
 public:
  virtual ~UsePointServices() = default;

  // Character types, in the order of the list of all types.
  virtual size_t GetCharacterTypeCount() { return 0; }
  virtual const char* GetCharacterTypeName(size_t type) {
    (void)type;
    return "";
  }
  virtual bool IsGuestType(size_t type) {
    (void)type;
    return false;
  }
  virtual bool IsStaffType(size_t type) {
    (void)type;
    return false;
  }
  // The points the type's characters may consider; null for a type without one.
  virtual std::vector<CUsePoint*>* GetTypeUsePoints(size_t type) {
    (void)type;
    return nullptr;
  }

  // Makes and registers the point's interaction and answers its id; a use-point
  // interaction also learns the point's id.
  virtual uint32_t CreateInteraction(UsePointInteractionKind kind, uint32_t usePointId) {
    (void)kind;
    (void)usePointId;
    return kNoInteractionId;
  }
  virtual void DeleteInteraction(uint32_t interactionId) { (void)interactionId; }

  // Facts of one character (an object with the character kind flag).
  virtual const char* GetTypeNameOf(CAnimatedObject& character) {
    (void)character;
    return "";
  }
  virtual bool IsGranted(CAnimatedObject& character, uint32_t usePointId) {
    (void)character;
    (void)usePointId;
    return false;
  }
  virtual void GrantUsePoint(CAnimatedObject& character, uint32_t usePointId) {
    (void)character;
    (void)usePointId;
  }
  virtual void RevokeUsePoint(CAnimatedObject& character, uint32_t usePointId) {
    (void)character;
    (void)usePointId;
  }
  virtual int32_t GetStaffArea(CAnimatedObject& crew) {
    (void)crew;
    return -1;
  }
  virtual void SetStaffArea(CAnimatedObject& crew, int32_t area) {
    (void)crew;
    (void)area;
  }
  // Walking toward a use point (behaviour state 2), and the ids of the target
  // and the previous target use points.
  virtual bool IsWalking(CAnimatedObject& character) {
    (void)character;
    return false;
  }
  virtual uint32_t GetTargetUsePoint(CAnimatedObject& character) {
    (void)character;
    return 0xFFFFFFFFu;
  }
  virtual uint32_t GetPreviousTargetUsePoint(CAnimatedObject& character) {
    (void)character;
    return 0xFFFFFFFFu;
  }

  // Crew for structures: whether a staff type of that name exists, a new
  // character of it at the position (filed with the world; null when none is
  // made), and the workplace of a crew member.
  virtual bool HasStaffType(const char* staffTypeName) {
    (void)staffTypeName;
    return false;
  }
  virtual CAnimatedObject* CreateStaff(const char* staffTypeName, const TVector& position) {
    (void)staffTypeName;
    (void)position;
    return nullptr;
  }
  virtual void SetWorkplace(CAnimatedObject& crew, uint32_t buildingId, bool lockedToRoom) {
    (void)crew;
    (void)buildingId;
    (void)lockedToRoom;
  }
};

// Never null: a do-nothing instance until one is installed. The installer
// keeps ownership; null puts the do-nothing instance back.
UsePointServices& GetUsePointServices();
void InstallUsePointServices(UsePointServices* services);
