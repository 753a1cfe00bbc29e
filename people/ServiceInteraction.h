#pragma once
// Boarding over the gangway, the two sides of table service, and the crew's
// own jobs of mopping and first aid.
#include "people/UsePointInteraction.h"

// Every gangway interaction shares group 0, so a guest's boarding progress is
// one kept data object that travels with it from gangway point to gangway point.
class CBoardBoatInteraction : public CUsePointInteraction {
 public:
  static constexpr uint16_t kTypeId = 45229;

  CBoardBoatInteraction() {
    AddKind(InteractionKind::kBoardBoat);
    SetGroupId(0);
  }
  uint16_t GetTypeId() const override { return kTypeId; }
  // The boarding data the character keeps, or fresh data it will keep.
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
};

class CGuestServiceInteraction : public CUsePointInteraction {
 public:
  static constexpr uint16_t kTypeId = 51931;

  CGuestServiceInteraction() {
    AddKind(InteractionKind::kGuestService);
    ignoreVerdict = 1;
  }
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
};

// Order stages of a guest at a table.
namespace OrderStage {
inline constexpr int32_t kWaiting = 0;  // 1 counts the same
inline constexpr int32_t kTaken = 2;
inline constexpr int32_t kServed = 3;
}  // namespace OrderStage

// The service bits a guest's order stage calls for (none past kTaken).
uint8_t OrderServiceFlags(int32_t orderStage);
// A server's visit moves a waiting order one stage on.
int32_t AdvanceOrderStage(int32_t orderStage);
// The wait of a guest at a table: every 15 seconds a guest whose group nobody
// staffs gives up (done, a little less happy). True when it gave up now.
bool TickGuestWait(CGuestServiceData& data, float seconds, bool atGuestServicePoint, bool groupStaffed);
// A served guest is done with chance 0.14 per second.
void TickServedGuest(CGuestServiceData& data, float seconds, float random);

class CStaffServiceInteraction : public CUsePointInteraction {
 public:
  static constexpr uint16_t kTypeId = 51930;

  CStaffServiceInteraction() { AddKind(InteractionKind::kStaffService); }
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
};

// The record of the two crew-job interactions: their own version, then the base.
class CCrewJobInteraction : public CInteractionBase {
 public:
  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) const override;
};

class CJanitorInteraction : public CCrewJobInteraction {
 public:
  static constexpr uint16_t kTypeId = 49642;

  CJanitorInteraction() { AddKind(InteractionKind::kJanitor); }
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
};

// Mopping one mark lasts 3 to 3.5 seconds and shrinks it by a third per second.
float MoppingTime(float random);
float ShrunkMarkScale(float scale, float seconds);

class CNurseInteraction : public CCrewJobInteraction {
 public:
  static constexpr uint16_t kTypeId = 29045;

  CNurseInteraction() { AddKind(InteractionKind::kNurse); }
  uint16_t GetTypeId() const override { return kTypeId; }
};
