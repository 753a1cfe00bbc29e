#pragma once
// The interaction through which a character uses one use point of a structure:
// it places the character, plays the point's begin, using and done animations
// (and the structure joint's), times the use, applies the point's damage and
// lets the guest pay, then releases the character.
#include "people/InteractionBase.h"

class CAnimatedObject;
class CBoatCharacter;
class CMeshInstance;
class CUsePoint;

inline constexpr float kInjuredHealth = 0.17f;

class CUsePointInteraction : public CInteractionBase {
 public:
  static constexpr uint16_t kTypeId = 4013;

  CUsePointInteraction() { AddKind(InteractionKind::kUsePoint); }

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) const override;
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;

  void Start(CGameObject& character) override;
  void Stop(CGameObject& character) override;
  bool Step(float seconds, CGameObject& character) override;
  // Starts the done animation (stage 4), or finishes (stage 5) without one.
  static void FinishUse(CBoatCharacter& character, CUsePointData& data);
  virtual int ChooseUsingAnimation(CAnimatedObject& character, CUsePoint* point) const;

  // The owning use point (-1 until the point takes the interaction).
  int32_t usePointId = -1;
  // When set, the character's own use tick does not decide when the work is done.
  uint8_t ignoreVerdict = 0;

 private:
  CUsePointData* DataOf(CBoatCharacter& character) const;
  void StepUsing(float seconds, CBoatCharacter& character, CUsePoint& point, CUsePointData& data) const;
  // True when the guest is sent away.
  static bool StepGuestAtBuilding(float seconds, CBoatCharacter& character, CUsePoint& point);
};

// Lowers the health by the damage of the point's animation set (clamped to
// 0..1); a character that falls below the injured level becomes a patient.
// True when this damage injured it.
bool ApplyUseDamage(CBoatCharacter& character, const CUsePoint& point, int32_t animationIndex);
// The structure mesh (or its named child) that a point animates; null when none.
CMeshInstance* FindUsePointJoint(const CUsePoint& point);
