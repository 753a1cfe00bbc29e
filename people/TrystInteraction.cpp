#include "people/TrystInteraction.h"

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"

bool CTrystInteraction::Load(ByteReader& in) {
  if (in.U8() != 0) return false;
  if (!CUsePointInteraction::Load(in)) return false;
  partnerPointId = in.I32();
  if (!in.Ok()) return false;
  loaded = 1;
  return true;
}

void CTrystInteraction::Save(ByteWriter& out) const {
  out.U8(0);
  CUsePointInteraction::Save(out);
  out.I32(partnerPointId);
}

std::unique_ptr<CInteractionData> CTrystInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CTrystData>(GetGroupId(), character.GetId());
}
