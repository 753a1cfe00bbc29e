#pragma once
// The engine's walking character: an upright collision sphere carrying an
// animated model, driven by the local player's input or by AI scripts. It
// walks, runs, sneaks or crouches, turns and looks up and down, falls under
// gravity, slides on steep ground, carries an inventory and a perception, and
// is replicated by state, control and damage messages.
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/AIControlInterface.h"
#include "actors/Body.h"
#include "actors/ControllableObject.h"
#include "actors/CreatureDefinition.h"
#include "actors/Inventory.h"
#include "framework/ActorBody.h"
#include "framework/GameObject.h"
#include "level/AttachObjectCarrier.h"
#include "spatial/SphereCollisionObject.h"

class MeshData;

inline constexpr uint8_t kCreatureMessageDamage = 4;
inline constexpr uint8_t kCreatureMessageControl = 5;
inline constexpr size_t kCreatureStateRecordSize = 34;
inline constexpr size_t kCreatureStateMessageSize = 56;
inline constexpr size_t kCreatureDamageMessageSize = 15;
inline constexpr size_t kCreatureControlMessageSize = 45;
// Collider flag that marks creatures.
inline constexpr uint32_t kCreatureColliderFlag = 0x400000;

// The replicated motion state (34 bytes on the wire).
struct CreatureState {
  TVector position;
  TVector velocity;
  float heading = 0.0f;
  int32_t gait = kGaitWalk;
  float moveX = 0.0f;
  float moveY = 0.0f;
  float jumpStartHeight = 0.0f;
  float fallHeight = 0.0f;
  float airTime = 0.0f;
};
void WriteCreatureState(ByteWriter& out, const CreatureState& state);
CreatureState ReadCreatureState(ByteReader& in);

class CCreature : public CGameObject,
                  public CSphereCollisionObject,
                  public CAttachObjectCarrier,
                  public CControllableObject,
                  public CAIControlInterface,
                  public CDamageInfo,
                  public ActorBody {
 public:
  CCreature();
  ~CCreature() override;

  // The model is the registry's mesh at modelIndex (none when it has no mesh).
  virtual void Spawn(int32_t modelIndex, const COrientation& frame, const char* name);
  void SpawnWithMesh(int32_t modelIndex, MeshData* model, const COrientation& frame, const char* name);
  virtual bool CanControl() const;
  virtual uint32_t GetSurfaceMask() const { return 0; }
  virtual void OnSurface() {}
  using CSphereCollisionObject::SetPlacement;
  virtual float SetPlacement(const COrientation& frame, bool level);
  void AddYawOffset(float angle) { yawOffset_ += angle; }
  virtual void Jump() {}
  virtual int ClearMovement();
  virtual void UseCurrentItem();
  void GetCameraFrame(COrientation& out);
  float GetLocalTriggerValue(uint32_t id) const;

  // CGameObject
  void OnAdded(bool addedNew) override;
  bool HandleMessage(int32_t sender, const ObjectMessage& message) override;
  std::vector<uint8_t> BuildStateMessage(bool full) override;
  float GetUpdatePeriod(const CPlayer& player) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  const char* GetName() const override { return "<Creature>"; }

  // Collision side
  void RenderVisible(CRenderContext& context) override;
  bool IsCollidable(CCollisionObject* other) override;
  void FitToMesh() override;

  // CControllableObject and ActorBody
  std::vector<uint8_t> BuildControlMessage() override;
  std::vector<uint8_t> BuildDamageMessage() override;
  void InitAvatar(uint32_t parameter, const StartPoint& start) override;
  bool GetBoxCentre(TVector& out) const override;
  bool GetDamage(float& damage, float& maximum) const override;
  std::vector<uint8_t> BuildAvatarUpdateMessage() override { return BuildStateMessage(true); }
  void DestroyAvatar() override { OnDestroyed(); }

  // CDamageInfo
  void OnDestroyed() override;

  // CAttachObjectCarrier
  float GetEventValue(uint32_t id) const override { return GetLocalTriggerValue(id); }

  // CAIControlInterface
  void ClearScripts() override;
  CInventory* GetInventory() override { return inventory_.get(); }
  COrientation& GetViewFrame(COrientation& out) override;
  TVector& GetBodyPoint(TVector& out) override;
  int32_t GetControllingTeamId() override { return GetOwningTeamId(); }
  CGameObject* GetGameObject() override { return this; }
  float GetHealthFraction() override { return 1.0f - Damage / Block.MaxDamage; }
  float GetRadius() override { return Spheres.empty() ? 0.0f : Spheres[0].Radius; }
  TVector& GetVelocity(TVector& out) override { return out = Velocity; }
  float GetSpeedFraction() override;
  void StopMoving() override;
  void Crouch() override { gait_ = kGaitCrouch; }
  void Walk() override { gait_ = kGaitWalk; }
  void Run() override { gait_ = kGaitRun; }
  void Sneak() override { gait_ = kGaitSneak; }
  void MoveTowards(const TVector& target, float speed, float turnRate, float tolerance) override;
  void MoveAlong(const TVector& offset, float speed, float turnRate) override;
  float TurnTowardsPoint(const TVector& point, float fraction, float dt) override;
  float TurnTowards(const TVector& direction, float fraction, float dt) override;
  bool FireAt(uint32_t item, const TVector& target) override;
  void HandleInputEvent(const InputEvent& event) override { HandleInput(event); }

  // The steps of an update, in the order Update runs them.
  void Control(float dt);
  void PlayerInput();
  void Steer(float dt);
  void Rotate(float angle);
  void Move(float dt);
  void Accelerate(float dt);
  void SetDamage(float value);
  void ApplyState(const CreatureState& state);
  CreatureState GetState() const;

  bool IsAlive() const { return !IsDestroyed(); }
  CreatureConstants& Constants() { return constants_; }
  int32_t GetGait() const { return gait_; }
  void SetGait(int32_t gait) { gait_ = gait; }
  float GetPitch() const { return pitch_; }
  const TMatrix& GetBodyFrame() const { return bodyFrame_; }
  void SetMoveDirection(float x, float y) { moveX_ = x, moveY_ = y; }
  float GetMoveX() const { return moveX_; }
  float GetMoveY() const { return moveY_; }
  const float* GetDesiredVelocity() const { return desired_; }
  float GetAirTime() const { return airTime_; }
  void SetAirTime(float value) { airTime_ = value; }
  float GetFallHeight() const { return fallHeight_; }
  float GetLandTime() const { return landTime_; }
  float GetDeathTime() const { return deathTime_; }
  float GetInputX() const { return inputX_; }
  float GetInputY() const { return inputY_; }
  int32_t GetModelIndex() const { return modelIndex_; }
  // The local player looks out of this living creature's eyes (the current
  // camera's mode 1), so it is not drawn.
  bool SeenFromOwnEyes();
  uint32_t GetDeadFlags() const { return deadFlags_; }

 protected:
  // The input manager's value for an action; 0 without one.
  virtual float ActionValue(uint32_t action) const;
  // A UI layer holds the input: the local avatar takes no steps from it.
  virtual bool InputCaptured() const;
  virtual bool IsLocalAvatar() const;

 private:
  // How far the model and what it carries reach around its vertical axis.
  struct ModelCylinder {
    float lowest = 0.0f;
    float highest = 0.0f;
    float radius = 0.0f;
    bool any = false;
  };
  static void WidenCylinder(CMeshInstance& instance, const COrientation& model, ModelCylinder& cylinder);
  bool Grounded() const;
  bool ScriptRunning() const { return GetCurrentScript() != nullptr; }
  float ForwardSpeed() const;
  float TangentOfHalfFov() const;
  void ApplyStateMessage(const ObjectMessage& message);
  // On the host, a peer's control message counts only from the machine of the
  // player that controls the creature.
  void UpdateSurface();
  void UpdateIdle(float dt);
  void ApplyBodyFrameToModel();
  void ApplyDeathView(COrientation& frame);
  void PullCameraIn(COrientation& frame);
  // With game debugging on, keypad 7 toggles every creature's box and script drawing.
  void RenderAIDebug(CRenderContext& context);

  uint32_t deadFlags_ = 0;
  int32_t modelIndex_ = -1;
  CreatureConstants constants_;
  // Hands the creature's inventory to pickups it touches.
  InventoryCarrierEvent contactEvent_;
  std::unique_ptr<CInventory> inventory_;
  TMatrix bodyFrame_;
  float yawOffset_ = 0.0f;
  float pitch_ = 0.0f;
  float extraYaw_ = 0.0f;
  int32_t gait_ = kGaitWalk;
  float desired_[2] = {0.0f, 0.0f};
  bool sliding_ = false;
  float jumpTime_ = -1.0f;
  float landTime_ = -1.0f;
  float airTime_ = 10.0f;
  bool canJump_ = true;
  TVector stillReference_;
  float jumpStartHeight_ = 10.0f;
  float fallHeight_ = 10.0f;
  float stillTime_ = 0.0f;
  float deathTime_ = 3.4028235e+38f;
  float idleTime_ = 0.0f;
  int32_t surfaceType_ = 6;
  float inputX_ = 0.0f;
  float inputY_ = 0.0f;
  float moveX_ = 0.0f;
  float moveY_ = 0.0f;
  uint8_t movementFlag_ = 0;
  uint32_t radarMode_ = 0;
};

// Registers the creature as object type 6 with the object factory.
bool RegisterCreatureType();
