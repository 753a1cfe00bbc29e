#pragma once
// The interaction through which a character uses one use point of a structure.
#include "people/InteractionBase.h"

class CUsePointInteraction : public CInteractionBase {
 public:
  static constexpr uint16_t kTypeId = 4013;

  CUsePointInteraction() { AddKind(InteractionKind::kUsePoint); }

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) const override;
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;

  // The owning use point (-1 until the point takes the interaction).
  int32_t usePointId = -1;
  // When set, the character's own use tick does not decide when the work is done.
  uint8_t ignoreVerdict = 0;
};
