#pragma once
// The engine's free-moving physical object: a game object whose motion is a
// rigid collision body. It takes damage from impacts, hard contacts and area
// effects, plays collision sounds by contact strength, fades in when created
// and is removed when destroyed or when it falls out of the level. The damage
// record is shared with structures, vehicles and creatures.
#include <cstdint>
#include <vector>

#include "framework/ActorBody.h"
#include "framework/GameObject.h"
#include "level/AttachObjectCarrier.h"
#include "spatial/RigidCollisionBody.h"

class CMeshInstance;
class MeshNode;
class PhysicsModel;

// The stored damage settings; vehicle models keep the same 32-byte layout.
struct DamageBlock {
  float MaxDamage = 100.0f;
  float ImpactSpeedThreshold = 256.0f;  // impacts up to this speed do no damage
  float ReservedA = 300.0f;             // carried with the block, read by nothing
  float ReservedB = 4.0f;               // carried with the block, read by nothing
  float ImpactDamageFactor = 0.2f;      // per unit of speed above the threshold, per second
  float ContactImpulseThreshold = 30000.0f;
  float ContactDamageFactor = 0.0001f;  // per unit of impulse above the threshold
  float DamageToFraction = 0.01f;
};
inline constexpr uint32_t kDamageBlockSize = 32;

// Events other collision objects hand a body on contact. Each record begins
// with its kind; the contact report (kind 4) comes from the collision response.
enum BodyEventKind : uint32_t {
  kBodyContactEvent = kContactReportInfo,
  kBodyDamageEvent = 5,
  kBodyImpactEvent = 6,
  kBodyPushEvent = 7,
  kBodyAreaDamageEvent = 8,
  kBodyAreaImpactEvent = 9,
  kBodyAreaPushEvent = 10,
  kBodyInventoryEvent = 11,
};

struct BodyAmountEvent : CollisionInfo {  // kinds 5 and 6
  float Amount = 0.0f;
};
struct BodyPushEvent : CollisionInfo {
  BodyPushEvent() { Kind = kBodyPushEvent; }
  TVector Force;
  uint8_t AtPoint = 0;
};
class CInventory;
// What a carrier of an inventory hands the objects it touches (kind 11).
struct InventoryCarrierEvent : CollisionInfo {
  InventoryCarrierEvent() { Kind = kBodyInventoryEvent; }
  CInventory* Inventory = nullptr;
};
struct BodyAreaEvent : CollisionInfo {  // kinds 8 to 10
  const TVector* Centre = nullptr;
  float Strength = 0.0f;
  float Radius = 1.0f;
  float Falloff = 0.0f;
};

class CDamageInfo {
 public:
  virtual ~CDamageInfo() = default;
  virtual void OnDestroyed() {}
  virtual void OnImpact(const HitRecord* source, float speed) {
    (void)source;
    (void)speed;
  }
  virtual void TakeDamage(const HitRecord* source, float amount) {
    (void)source;
    (void)amount;
  }
  virtual void AddForceAtPoint(const TVector& force, const TVector& point) {
    (void)force;
    (void)point;
  }

  // Applies a damage, impact, push or area event (kinds 5 to 10) through the
  // three operations above; false for any other kind. pushPoint is where a
  // push without its own point acts.
  bool ApplyDamageEvent(const CollisionInfo& record, const HitRecord& hit, const TVector& pushPoint);

  bool IsDestroyed() const { return Damage >= Block.MaxDamage; }
  float DamageFraction() const { return Damage * Block.DamageToFraction; }

  float Damage = 0.0f;
  DamageBlock Block;
};

// Bounded-object flag by which inventory actions find objects to affect.
inline constexpr uint32_t kBodyQueryFlag = 0x200000;
// Seconds a body takes to fade in, and to fade out once destroyed.
inline constexpr float kBodyFadeTime = 2.0f;

class CBody : public CGameObject,
              public CRigidCollisionBody,
              public CDamageInfo,
              public CAttachObjectCarrier,
              public ActorBody {
 public:
  CBody();
  ~CBody() override;

  // The model is the physics model, or null to fetch it from the registry by
  // its index. The frame's position may move to the model's origin node.
  void Setup(int32_t modelIndex, COrientation& frame, const TVector& velocity, const TVector& angularVelocity,
             float startDamageFraction, PhysicsModel* model);

  // CGameObject
  float GetUpdatePeriod(const CPlayer& player) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Body>"; }

  void OnImpact(const HitRecord* source, float speed) override;
  void TakeDamage(const HitRecord* source, float amount) override;
  virtual void PlayCollisionSounds(const HitRecord& hit, const ContactReport& contact);
  void AddForceAtPoint(const TVector& force, const TVector& point) override;
  virtual void PhysicsStep(float dt);

  // Collision side
  void RenderVisible(CRenderContext& context) override;
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;

  // CDamageInfo
  void OnDestroyed() override;

  // CAttachObjectCarrier: the trigger values of the body's attached effects.
  float GetEventValue(uint32_t id) const override;

  // ActorBody
  void InitAvatar(uint32_t parameter, const StartPoint& start) override;
  bool GetBoxCentre(TVector& out) const override;
  bool GetDamage(float& damage, float& maximum) const override;
  std::vector<uint8_t> BuildAvatarUpdateMessage() override { return BuildStateMessage(true); }
  std::vector<uint8_t> BuildControlMessage() override { return {}; }
  void DestroyAvatar() override { OnDestroyed(); }

  int32_t GetModelIndex() const { return modelIndex_; }
  float GetFadeTimer() const { return fadeTimer_; }
  float GetTimeSinceCollisionSound() const { return timeSinceSound_; }
  double GetLastDamageTime() const { return lastDamageTime_; }
  float GetLastDamageFraction() const { return lastDamageFraction_; }

  // Sound ids of the model's sound node; -1 for none.
  int32_t SmashSound = -1;
  int32_t ClunkSound = -1;
  int32_t ChinkSound = -1;
  int32_t SlideSound = -1;

 protected:
  // Plays the sound at the point (3D, not looping, range 50).
  void PlaySoundAt(int32_t soundId, const TVector& point);
  void ReportContactEffects(const HitRecord& hit, const ContactReport& contact, bool impact);
  // The sound id the model's sound node (type 57) gives the key; -1 for none.
  int32_t LookUpSound(const char* key) const;
  // True when the top of the body lies below the level's octree.
  bool IsBelowLevel() const;

  float fadeTimer_ = 0.0f;
  float timeSinceSound_ = 0.0f;

 private:
  void UpdateFade(float dt);
  void DestroyIfOutsideLevel();

  int32_t modelIndex_ = -1;
  double lastDamageTime_ = 0.0;
  float lastDamageFraction_ = 0.0f;
};

// The trigger values every damageable object shares: 1.0 for id 0, the damage
// fraction's quarter steps for ids 1 to 8, else 0.0.
float DamageTriggerValue(const CDamageInfo& info, uint32_t id);
// The animation event weight of the instance; 0.0 without one.
float MeshEventWeight(const CMeshInstance* mesh, uint32_t id);
