#include "people/UsePointInteraction.h"

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"

bool CUsePointInteraction::Load(ByteReader& in) {
  if (!CInteractionBase::Load(in)) return false;
  const uint8_t version = in.U8();
  usePointId = in.I32();
  ignoreVerdict = in.U8();
  return in.Ok() && version == 0;
}

void CUsePointInteraction::Save(ByteWriter& out) const {
  CInteractionBase::Save(out);
  out.U8(0);
  out.I32(usePointId);
  out.U8(ignoreVerdict);
}

std::unique_ptr<CInteractionData> CUsePointInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CUsePointData>(GetGroupId(), character.GetId(), DataKind::kUsePoint);
}
