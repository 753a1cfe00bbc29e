#pragma once
// Boarding over the gangway, the two sides of table service, and the crew's
// own jobs of mopping and first aid.
#include <cstddef>
#include <vector>

#include "people/UsePointInteraction.h"

class CGuest;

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
  // The use, then the boarding stage becomes the gangway point's embarkment type.
  void Start(CGameObject& character) override;
  // Moves a guest through the boarding stages (0 to 5); others are done at once.
  bool Step(float seconds, CGameObject& character) override;

  // The guest walks to its cabin's gangway point for leaving (or the ship's)
  // and its boarding stage becomes 3.
  static void BeginLeavingShip(CGuest& guest);
};

// Boarding stages of a guest's kept gangway data.
namespace BoardingStage {
inline constexpr int32_t kAtShip = 0;
inline constexpr int32_t kAtCabin = 1;
inline constexpr int32_t kSettled = 2;
inline constexpr int32_t kLeavingCabin = 3;
inline constexpr int32_t kLeavingShip = 4;
inline constexpr int32_t kGone = 5;
}  // namespace BoardingStage

class CGuestServiceInteraction : public CUsePointInteraction {
 public:
  static constexpr uint16_t kTypeId = 51931;

  CGuestServiceInteraction() {
    AddKind(InteractionKind::kGuestService);
    ignoreVerdict = 1;
  }
  uint16_t GetTypeId() const override { return kTypeId; }
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
  // The use, then the order stage 0 (waiting to order).
  void Start(CGameObject& character) override;
  // The use; an injured guest is served and done, an unstaffed table is given
  // up after its wait, a served guest finishes by chance.
  bool Step(float seconds, CGameObject& character) override;
  // A served guest keeps the point's first set.
  int ChooseUsingAnimation(CAnimatedObject& character, CUsePoint* point) const override;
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
  // Reads the table's orders into the service bits and the animation set
  // (1 delivers, 0 takes orders) and books the visit with the server.
  void Start(CGameObject& character) override;
  // Every waiting order of the table is taken and every taken one served.
  void Stop(CGameObject& character) override;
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
  void Start(CGameObject& character) override;
  // Shrinks the janitor's mark until the mopping time runs out.
  bool Step(float seconds, CGameObject& character) override;
  // The mopped mark is gone.
  void Stop(CGameObject& character) override;
};

// Mopping one mark lasts 3 to 3.5 seconds and shrinks it by a third per second.
float MoppingTime(float random);
float ShrunkMarkScale(float scale, float seconds);

class CNurseInteraction : public CCrewJobInteraction {
 public:
  static constexpr uint16_t kTypeId = 29045;

  CNurseInteraction() { AddKind(InteractionKind::kNurse); }
  uint16_t GetTypeId() const override { return kTypeId; }
  // The nurse faces its patient and plays "applyFirstAid".
  void Start(CGameObject& character) override;
  // The patient is well once the nurse's animation has played.
  bool Step(float seconds, CGameObject& character) override;
  // Lets go of the patient, who stays a patient while still hurt.
  void Stop(CGameObject& character) override;
};

// The guests at the tables of a service point's group: how many points with
// the guest flags a guest has reserved, and the service data of those guests
// still at order stages 0 to 2. Empty without a group or an owning building.
struct TableOrders {
  size_t reservedPoints = 0;
  std::vector<CGuestServiceData*> waiting;
};
TableOrders CollectTableOrders(const CUsePoint& servicePoint, uint16_t guestFlags);
