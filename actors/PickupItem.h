#pragma once
// A small spinning item in the world that puts an inventory item into the
// inventory of whatever touches it, plays its pickup animation, disappears
// and, by its mode, comes back after a delay as a random item, stays away, or
// takes its turn in a rotation in which one pickup of the rotation is present
// at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "actors/Inventory.h"
#include "framework/GameObject.h"
#include "level/AttachObjectCarrier.h"
#include "spatial/SphereCollisionObject.h"

class CPickupItem;

// The values a pickup reads of its item beyond the inventory's; item
// definitions of other kinds give one unit, no model and no text.
class CPickupDefinition : public CItemDefinition {
 public:
  virtual void OnPickedUp(CPickupItem& pickup) { (void)pickup; }
  // The notice for the player who took count units; empty for none.
  virtual std::string PickupText(uint32_t count) const {
    (void)count;
    return {};
  }

  int32_t pickupMesh = -1;  // registry index of the pickup's model
  float sphereRadius = 0.1f;
  uint32_t minCount = 1;
  uint32_t maxCount = 1;
};

enum PickupMode : int32_t {
  kPickupFromMessage = -1,
  kPickupRespawnRandom = 0,
  kPickupKeepHidden = 1,
  kPickupOnce = 2,
  kPickupRotation = 3,
};

inline constexpr uint8_t kPickupObjectClass = 7;
inline constexpr uint8_t kPickupMessageTaken = 14;
inline constexpr uint8_t kPickupMessageBack = 15;
inline constexpr size_t kPickupStateSize = 73;

class CPickupItem : public CSphereCollisionObject, public CGameObject, public CAttachObjectCarrier {
 public:
  CPickupItem();
  ~CPickupItem() override;

  void Init(const COrientation& frame, float respawnDelay, int32_t mode, int32_t presetItem, float countFactor,
            uint32_t levelWord);
  void ChooseItem();
  void SetItem(int32_t item, int32_t count);
  void Activate(bool on);
  void PlayPickupEffect(const char* sequence);

  // CGameObject
  void OnAdded(bool addedNew) override;
  bool HandleMessage(int32_t sender, const ObjectMessage& message) override;
  std::vector<uint8_t> BuildStateMessage(bool full) override;
  void Update(float dt) override;

  // Collision side
  void RenderVisible(CRenderContext& context) override;
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;

  // CAttachObjectCarrier
  float GetEventValue(uint32_t id) const override;

  int32_t GetItem() const { return item_; }
  int32_t GetCount() const { return count_; }
  int32_t GetMode() const { return mode_; }
  bool IsInactive() const { return inactive_; }
  bool IsTaken() const { return taken_; }
  bool IsVisible() const { return visible_; }

  // The ids of the rotation's pickups and the one present; program-wide.
  static const std::vector<uint32_t>& GetRotation();
  static uint32_t GetPresentInRotation();
  static void ClearRotation();

 private:
  void HandleContact(CInventory* inventory);
  void AdvanceRotation();
  void SendItemBack();
  void Respawn(float dt);
  void Fade(float dt);
  void Spin(float dt);
  CPickupDefinition* Definition() const;

  int32_t item_ = -1;
  int32_t count_ = -1;
  float respawnDelay_ = 20.0f;
  float timer_ = 0.0f;
  float effectRangeSquared_ = 10000.0f;
  bool inactive_ = false;
  bool fadingIn_ = false;
  bool taken_ = false;
  int32_t mode_ = kPickupRespawnRandom;
  int32_t presetItem_ = 0;
  uint32_t levelWord_ = 0xFFFFFFFFu;
  float countFactor_ = 0.5f;
  bool visible_ = true;
};

// The object factory's maker for type 7.
bool RegisterPickupType();
