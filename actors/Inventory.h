#pragma once
// The items an actor carries. An item is a small integer indexing the global
// table of item definitions; the inventory holds how many of each the owner
// has, on which mount node of the owner's model each sits, which is current,
// when items were last selected and used, and where the owner aims. On a
// networked game the host owns the truth: clients send requests and the host
// sends the whole list back.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ObjectMessage.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

class CActiveCollisionObject;
class CGameObject;
class CMeshInstance;
class COctree;
class CRenderContext;
class TCamera;
class MeshNode;

// What an item does; concrete kinds are supplied by the game.
class CItemDefinition {
 public:
  virtual ~CItemDefinition() = default;
  virtual bool CanMountOn(const MeshNode& node) { (void)node; return false; }
  virtual void Activate(CGameObject* owner, CActiveCollisionObject* collider, const COrientation* mount,
                        const TVector* target) = 0;
  virtual bool CanActivate(CGameObject* owner, CActiveCollisionObject* collider, const COrientation* mount,
                           const TVector* target) {
    (void)owner, (void)collider, (void)mount, (void)target;
    return true;
  }
  virtual void Render(CRenderContext& context, const COrientation* mount, const TVector& target,
                      float sinceSelected, float sinceUsed, uint32_t ownerId) {
    (void)context, (void)mount, (void)target, (void)sinceSelected, (void)sinceUsed, (void)ownerId;
  }
  virtual void OnAcquired(CGameObject* owner, CActiveCollisionObject* collider) { (void)owner, (void)collider; }
  virtual void RenderAim(CRenderContext& context, TVector target, int32_t targetObject) {
    (void)context, (void)target, (void)targetObject;
  }

  float weight = 0.0f;
  uint8_t needsMount = 0;
  float selectDelay = 0.0f;
  float reloadTime = 0.0f;
  uint32_t maxCount = 1;
  bool instant = false;
  bool timed = false;
  bool selectOnAcquire = false;
  bool keepWhenEmpty = false;
  bool consumesUnits = false;
  bool clientPredicted = false;
  bool autoAim = false;
  bool cameraAim = false;
  CMeshInstance* model = nullptr;  // not owned; its first node of type 4 is the muzzle
  float fixedAimDistance = 0.0f;
  float autoAimRange = 0.0f;
  float autoAimWidth = 0.0f;
  float autoAimAcquireCos = 0.0f;
  float autoAimKeepCos = 0.0f;
};

// The program-wide table; emptied at level reset.
CItemDefinition* GetItemDefinition(uint32_t item);
uint32_t GetItemDefinitionCount();
void AddItemDefinition(std::unique_ptr<CItemDefinition> definition);
void DeleteItemDefinitions();

inline constexpr uint16_t kNoMount = 0xFFFF;

// One held item, 5 bytes on the wire.
struct InventoryEntry {
  uint8_t item = 0;
  uint16_t count = 0;
  uint16_t node = kNoMount;
};

inline constexpr uint8_t kInventoryMessageRequest = 6;
inline constexpr uint8_t kInventoryMessageState = 7;
inline constexpr size_t kInventoryRequestSize = 25;
inline constexpr size_t kInventoryStateHeaderSize = 17;

enum InventoryResult : int32_t {
  kItemUsed = 0,
  kItemMounted = -1,
  kItemNotHeld = -2,
  kItemReloading = -3,
  kItemSelecting = -4,
  kItemNoMount = -5,
  kItemRequestSent = -6,
  kItemNotLocalAvatar = -7,
  kItemRefused = -8,
};

class CInventory {
 public:
  void Init(CGameObject* owner, float capacity);
  bool AddItem(uint32_t item, uint32_t count);
  int32_t UseItem(uint32_t item);
  int32_t UseCurrentItem();
  void SelectNextItem();
  void SelectPreviousItem();
  void SelectItem(uint32_t item);
  int32_t GetCurrentItem() const;
  CItemDefinition* GetCurrentItemDefinition() const;
  uint32_t GetItemCount(uint32_t item);
  const std::vector<InventoryEntry>& GetEntries() const { return entries_; }
  int32_t GetCurrentIndex() const { return current_; }
  uint32_t GetOwnerId() const;
  int32_t GetOwnerPlayerId() const;
  const TVector& GetTargetPoint() const { return targetPoint_; }
  void SetTarget(const TVector& point) {
    targetPoint_ = point;
    targetValid_ = 1;
  }
  uint32_t GetRepeatCount() const { return repeatCount_; }
  float GetTimeSinceUsed() const { return timeSinceUsed_; }

  void Update(float dt);
  // Aims along the cursor's ray from the camera; the cursor position is centred
  // (-1 to 1 across the larger screen side).
  void AimFromCamera(float cursorX, float cursorY, const TCamera& camera, COctree* octree);
  void UpdateAutoAim(float dt, COctree* octree);
  int32_t GetTargetObject() const { return targetObject_; }
  void Render(CRenderContext& context);
  // Types 6 and 7; false for others or a short message.
  bool HandleMessage(const ObjectMessage& message);
  std::vector<uint8_t> BuildStateMessage() const;
  std::vector<uint8_t> BuildRequestMessage(uint32_t item, bool select) const;

 private:
  int32_t FindEntry(uint32_t item);
  int32_t FindFreeMount(uint32_t item, CItemDefinition& definition) const;
  int32_t FindAnyMount(CItemDefinition& definition) const;
  const std::vector<MeshNode>* MountNodes() const;
  bool MountFrame(const InventoryEntry& entry, COrientation& out) const;
  COrientation GetMuzzleFrame(CItemDefinition& definition, const COrientation& nodeFrame) const;
  const InventoryEntry* CurrentEntry() const;
  void ScanForTarget(CItemDefinition& definition, const COrientation& mount, COctree& octree);
  void KeepTarget(CItemDefinition& definition, const COrientation& mount);
  void AimFromLocalCamera();
  // Clears the owner collider's flag for the duration of a query.
  uint32_t HideOwner(uint32_t flag);
  void RestoreOwner(uint32_t flag, uint32_t had);
  bool TakeMount(InventoryEntry& entry, uint32_t item, CItemDefinition& definition);
  void EraseEntry(size_t index);
  bool IsLocalAvatar() const;
  void SendRequest(uint32_t item, bool select);
  void BroadcastState(bool changed);
  void ApplyRequest(const ObjectMessage& message);
  void ApplyState(const ObjectMessage& message);

  CActiveCollisionObject* collider_ = nullptr;
  CGameObject* owner_ = nullptr;
  std::vector<InventoryEntry> entries_;
  std::vector<uint32_t> indexCache_;
  float cooldown_ = 0.0f;
  float reload_ = 0.0f;
  float timeSinceUsed_ = 10000.0f;
  float timeSinceSelected_ = 10000.0f;
  int32_t lastUsedItem_ = -1;
  uint32_t repeatCount_ = 0;
  int32_t current_ = -1;
  float capacity_ = 0.0f;
  float load_ = 0.0f;
  uint8_t targetValid_ = 0;
  TVector targetPoint_;
  int32_t targetObject_ = -1;
  float lastBroadcast_ = 0.0f;
  float scanTimer_ = 0.0f;
};
