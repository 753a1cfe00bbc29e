#pragma once
// A tryst at the two tryst points of a cabin: the first to arrive waits for
// the other, then both stay together for a while.
#include "people/UsePointInteraction.h"

class CTrystInteraction : public CUsePointInteraction {
 public:
  static constexpr uint16_t kTypeId = 24261;

  CTrystInteraction() {
    AddKind(InteractionKind::kTryst);
    ignoreVerdict = 1;
  }

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) const override;
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
  // Finds the partner point, starts the use and waits for the partner.
  void Start(CGameObject& character) override;
  // Stage 1 shows the love bubble for the length of the tryst.
  void SetCharacterStage(int32_t value, CGameObject& character) override;
  // Waiting (stage 0) until the partner arrives or the wait runs out, then together (stage 1).
  bool Step(float seconds, CGameObject& character) override;
  // The roof comes back.
  void Stop(CGameObject& character) override;

  // Set when read from a saved game: the roof is hidden again at the next step.
  uint8_t loaded = 0;
  int32_t partnerPointId = -1;

 private:
  // True when the partner will not come; both start stage 1 once it is there.
  bool PartnerWillNotCome(CBoatCharacter& character);
  int32_t FindPartnerPoint() const;
};
