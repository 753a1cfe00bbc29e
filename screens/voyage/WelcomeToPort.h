#pragma once
// The greeting when the ship reaches a port: how many guests ended their
// cruise there, how their happiness changed on the leg, and the reputation
// that follows from it. Closing it docks the ship; in a career game, back at
// the route's first port, it also ends the cruise and returns to the menu.
#include <cstdint>
#include <string>

#include "screens/voyage/GenericDialog.h"

class CVoyage;

struct PortWelcome {
  std::string message;
  bool changesReputation = false;
  float change = 0.0f;
};
// aboard: guests on board at arrival; finished: those whose cruise ended
// here; happinessSum: the sum of their happiness changes over the leg.
PortWelcome WelcomeToPort(const std::string& portName, int32_t aboard, int32_t finished, float happinessSum,
                          float reputation);
// The career result after a completed cruise.
std::string CareerResultMessage(bool careerCompleted, int32_t cruisesForCareer, int32_t cruises, float cash);

inline constexpr float kRetirementCash = 1000000.0f;

class CWelcomeToPortDialog final : public CGenericDialogWindow {
 public:
  explicit CWelcomeToPortDialog(CVoyage& voyage) : voyage_(voyage) {}

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;

 private:
  void EndCareerCruise();

  CVoyage& voyage_;
};
