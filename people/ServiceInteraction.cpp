#include "people/ServiceInteraction.h"

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"

std::unique_ptr<CInteractionData> CBoardBoatInteraction::CreateData(CGameObject& character) {
  if (auto kept = TakeKeptInteractionData(character, GetGroupId())) return kept;
  auto data = std::make_unique<CUsePointData>(GetGroupId(), character.GetId(), DataKind::kBoardBoat);
  data->keep = 1;
  return data;
}

std::unique_ptr<CInteractionData> CGuestServiceInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CGuestServiceData>(GetGroupId(), character.GetId());
}

uint8_t OrderServiceFlags(int32_t orderStage) {
  if (orderStage == 0 || orderStage == 1) return CStaffServiceData::kOrderWaiting;
  if (orderStage == OrderStage::kTaken) return CStaffServiceData::kDeliveryWaiting;
  return 0;
}

int32_t AdvanceOrderStage(int32_t orderStage) {
  if (orderStage == 0 || orderStage == 1) return OrderStage::kTaken;
  if (orderStage == OrderStage::kTaken) return OrderStage::kServed;
  return orderStage;
}

bool TickGuestWait(CGuestServiceData& data, float seconds, bool atGuestServicePoint, bool groupStaffed) {
  constexpr float kWaitPeriod = 15.0f;
  data.waitTime -= seconds;
  if (data.waitTime >= 0.0f) return false;
  data.waitTime = kWaitPeriod;
  if (!atGuestServicePoint || data.done != 0 || groupStaffed) return false;
  data.done = 1;
  return true;
}

void TickServedGuest(CGuestServiceData& data, float seconds, float random) {
  if (data.stage == OrderStage::kServed && random < seconds * 0.14f) data.done = 1;
}

std::unique_ptr<CInteractionData> CStaffServiceInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CStaffServiceData>(GetGroupId(), character.GetId());
}

bool CCrewJobInteraction::Load(ByteReader& in) {
  if (in.U8() != 0) return false;
  return CInteractionBase::Load(in);
}

void CCrewJobInteraction::Save(ByteWriter& out) const {
  out.U8(0);
  CInteractionBase::Save(out);
}

std::unique_ptr<CInteractionData> CJanitorInteraction::CreateData(CGameObject& character) {
  return std::make_unique<CJanitorData>(GetGroupId(), character.GetId());
}

float MoppingTime(float random) { return 3.0f + 0.5f * random; }

float ShrunkMarkScale(float scale, float seconds) { return std::max(scale - seconds * 0.3333f, 0.0f); }
