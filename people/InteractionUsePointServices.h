#pragma once
// The people side of what use points ask: the character types with their
// use-point lists, and the interactions the points run. Character facts keep
// the do-nothing answers here; the character classes answer them.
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

  bool HasStaffType(const char* staffTypeName) override;
};

// Installs the program's one instance with the ship's use points, and lets
// interactions reach the slots of the characters taking part.
void InstallInteractionServices();
