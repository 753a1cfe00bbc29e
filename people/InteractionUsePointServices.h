#pragma once
// The people side of what use points and structures ask: the character
// types with their use-point lists, the interactions the points run, the
// facts of one character, and crew made for a structure.
#include "ship/UsePointServices.h"

class CInteractionUsePointServices : public UsePointServices {
 public:
  size_t GetCharacterTypeCount() override;
  const char* GetCharacterTypeName(size_t type) override;
  bool IsGuestType(size_t type) override;
  bool IsStaffType(size_t type) override;
  std::vector<CUsePoint*>* GetTypeUsePoints(size_t type) override;

  uint32_t CreateInteraction(UsePointInteractionKind kind, uint32_t usePointId) override;
  void DeleteInteraction(uint32_t interactionId) override;

  const char* GetTypeNameOf(CAnimatedObject& character) override;
  bool IsGranted(CAnimatedObject& character, uint32_t usePointId) override;
  void GrantUsePoint(CAnimatedObject& character, uint32_t usePointId) override;
  void RevokeUsePoint(CAnimatedObject& character, uint32_t usePointId) override;
  int32_t GetStaffArea(CAnimatedObject& crew) override;
  void SetStaffArea(CAnimatedObject& crew, int32_t area) override;
  bool IsWalking(CAnimatedObject& character) override;
  uint32_t GetTargetUsePoint(CAnimatedObject& character) override;
  uint32_t GetPreviousTargetUsePoint(CAnimatedObject& character) override;

  bool HasStaffType(const char* staffTypeName) override;
  // A crew member of the type standing at the position, filed with the world.
  CAnimatedObject* CreateStaff(const char* staffTypeName, const TVector& position) override;
  void SetWorkplace(CAnimatedObject& crew, uint32_t buildingId, bool lockedToRoom) override;
};

// Installs the program's one instance with the ship's use points, and lets
// interactions reach the slots of the characters taking part.
void InstallInteractionServices();
