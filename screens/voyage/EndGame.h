#pragma once
// The end of a voyage in disaster: a short movie of the cause with its sound
// while every other layer stands still, then the cause's message. Running out
// of fuel is not fatal: a tug brings the ship into the next port at a price.
// Every other cause ends the game and returns to the main menu.
#include <cstdint>
#include <string>

#include "framework/UIActionLayer.h"
#include "screens/voyage/GenericDialog.h"

class CBoatProfile;
class CUISprite;
class CVoyage;

inline constexpr int32_t kOutOfFuelCause = 6;
inline constexpr int32_t kEndCauseCount = 9;

struct EndCause {
  const char* movie;  // art set with one "EndMovie" entry; null: none
  const char* sound;
  const char* message;
};
// The cause's movie, sound and message; causes outside 0..8 have none.
const EndCause& EndCauseOf(int32_t cause);

// The tug's bill: 2 reputation points (when the reputation is not negative)
// and three times the fuel the rest of the leg would have burnt.
void ChargeTow(CBoatProfile& economy, float fuelConsumption, float distanceToPort);

class CEndGame final : public CUIActionLayer {
 public:
  CEndGame(int32_t cause, CVoyage& voyage) : cause_(cause), voyage_(voyage) {}

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<End Game>"; }

  int32_t GetCause() const { return cause_; }
  CUISprite* GetMovie() const { return movie_; }
  bool HasMessage() const { return messageShown_; }

 private:
  int32_t cause_;
  CVoyage& voyage_;
  CUISprite* movie_ = nullptr;
  bool messageShown_ = false;
};

class CEndGameMessage final : public CGenericDialogWindow {
 public:
  CEndGameMessage(int32_t cause, CEndGame& endGame, CVoyage& voyage)
      : cause_(cause), endGame_(endGame), voyage_(voyage) {}

  void Update(float dt) override;

 private:
  void TowIntoPort();

  int32_t cause_;
  CEndGame& endGame_;
  CVoyage& voyage_;
};
