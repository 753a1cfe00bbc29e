#pragma once
// The engine's driveable machine: a body on wheels, pushed by a drive model
// and by the force nodes of its mesh. The local player's controls, an AI
// behaviour or control messages from its owner's machine drive it; it carries
// an inventory, takes damage, fades out when destroyed and is replicated by
// state, damage and control messages.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "actors/AIControlInterface.h"
#include "actors/Body.h"
#include "actors/ControllableObject.h"
#include "actors/ForceNode.h"

struct EffectSoundRequest;
class CInventory;
class CMeshInstance;
class CWheel;
class VehicleModel;

inline constexpr uint8_t kVehicleObjectClass = 5;
inline constexpr uint8_t kVehicleMessageDamage = 4;
inline constexpr uint8_t kVehicleMessageControl = 5;
inline constexpr size_t kVehicleStateSize = 80;
inline constexpr size_t kVehicleWheelStateSize = 12;
inline constexpr float kVehicleFadeOutTime = 4.0f;

class CVehicle : public CBody, public CControllableObject, public CAIControlInterface {
 public:
  CVehicle();
  ~CVehicle() override;

  // The model from the registry (its linked model when asked and present);
  // false when the index names no vehicle model.
  bool Setup(int32_t modelIndex, const COrientation& frame, bool useLinkedModel);
  // Sets the vehicle up from a model the caller keeps alive.
  void SetupWithModel(int32_t modelIndex, const COrientation& frame, VehicleModel& model);
  bool IsSetUp() const { return model_ != nullptr; }

  // CGameObject
  void OnAdded(bool addedNew) override;
  bool HandleMessage(int32_t sender, const ObjectMessage& message) override;
  std::vector<uint8_t> BuildStateMessage(bool full) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  const char* GetName() const override { return "<Vehicle>"; }

  // CBody
  void TakeDamage(const HitRecord* source, float amount) override;
  void PhysicsStep(float dt) override;
  void OnDestroyed() override;
  float GetEventValue(uint32_t id) const override;
  void RenderVisible(CRenderContext& context) override;

  // CControllableObject and the avatar's messages
  std::vector<uint8_t> BuildControlMessage() override;
  std::vector<uint8_t> BuildDamageMessage() override;
  std::vector<uint8_t> BuildAvatarUpdateMessage() override { return BuildDamageMessage(); }
  void InitAvatar(uint32_t parameter, const StartPoint& start) override;

  // CAIControlInterface
  CInventory* GetInventory() override { return inventory_.get(); }
  int32_t GetControllingTeamId() override { return GetOwningTeamId(); }
  float GetHealthFraction() override;
  float GetRadius() override;
  TVector& GetVelocity(TVector& out) override;
  void StopMoving() override;
  // speed is not read; throttle is the drive value, arrival the stopping radius.
  void MoveTowards(const TVector& target, float speed, float throttle, float arrival) override;
  bool FireAt(uint32_t item, const TVector& target) override;
  void HandleInputEvent(const InputEvent& event) override { HandleInput(event); }

  // Aircraft only: turns towards the point; answers 0.
  float SteerTowards(const TVector& point);
  void ResetControls();
  void UpdateControls(float dt);
  // The local player's controls from the action values (actions 21 to 38);
  // sensitivityBound: the speed-sensitivity axis has a binding.
  void ReadLocalControls(const std::function<float(uint32_t)>& value, bool sensitivityBound, float dt);
  void Drive(float dt);
  void Step(float dt);

  const VehicleModel* GetModel() const { return model_; }
  // The towed trailer, made from the model's linked model; null without one.
  CVehicle* GetTrailer() const { return trailer_.get(); }
  // The two hitch points in the world: the tractor's and the trailer's.
  TVector GetTractorHitch() const;
  TVector GetTrailerHitch() const;
  const std::vector<std::unique_ptr<CWheel>>& GetWheels() const { return wheels_; }
  const std::vector<uint32_t>& GetForceNodes() const { return forceNodes_; }
  // The engine's registry sound, and the handle of its playing loop (-1 while silent).
  int32_t GetEngineSound() const { return engineSound_; }
  int32_t GetEngineSoundHandle() const { return engineHandle_; }
  // The engine loop's frequency as the drive last set it (Hz).
  int32_t GetEngineFrequency() const { return engineFrequency_; }
  // The wheels' dust and skids, and the slide and jolt sounds they ask for.
  void WheelEffects(float dt);
  // The propellers turned and the wheels posed from their current frames.
  void PoseRig();

  VehicleControls Controls;  // throttle, axes, boost and aux; health is filled when read
  float Steering = 0.0f;     // -1, 0, +1 or an analog value
  float Sensitivity = -1.0f;
  bool Brake = false;
  bool Handbrake = false;
  bool Fire = false;
  int32_t WeaponItem = -1;
  bool ToggleA = false;
  bool ToggleB = false;
  bool IncrementalThrottle = true;
  float SteerAngle = 0.0f;
  float TimeSinceForwardReleased = 100.0f;
  float BoostMax = 0.0f;
  float BoostRecharge = 0.0f;
  float BoostReserve = 0.0f;
  float Fuel = 0.0f;
  float FuelCapacity = 0.0f;
  float FuelUse = 0.0f;

 private:
  void CreateWheels();
  void UpdateFade(float dt);
  void SetMeshAlpha(float alpha);
  void StopEngineSound();
  void StartEngineSound();
  EffectSoundRequest EngineSoundRequest() const;
  bool AnyWheelGrounded() const;
  float ForwardSpeed() const;
  float WheelGroundSpeed() const;
  void HandDriveToWheels(float drive, float dt);
  void SteerAndLockWheels();
  void RunForceNodes(float dt);
  void UpdateEnginePitch(float groundSpeed);
  void AttachTrailer(int32_t modelIndex, const COrientation& frame, VehicleModel& linked);
  void MoveAndCollideOnce(float dt);
  // The trailer's coupling pulls both bodies together; then both integrate.
  void StepCoupled(float dt);
  void CollectPropellers();
  void ToggleAIDebugView();
  void WriteMotion(ByteWriter& out) const;
  // The body after the motion fields; false (nothing changed) when short.
  bool ReadMotion(ByteReader& in, RigidBodySnapshot& snapshot, std::vector<float>& wheelValues) const;
  void ApplyMotion(const RigidBodySnapshot& snapshot, const std::vector<float>& wheelValues);
  bool ApplyStateMessage(const ObjectMessage& message);
  bool ApplyDamageMessage(const ObjectMessage& message);
  bool ApplyControlMessage(const ObjectMessage& message);
  void SetDamage(float damage);

  int32_t vehicleModelIndex_ = -1;
  VehicleModel* model_ = nullptr;
  std::vector<std::unique_ptr<CWheel>> wheels_;
  std::vector<uint32_t> forceNodes_;
  std::unique_ptr<CInventory> inventory_;
  InventoryCarrierEvent contactEvent_;
  int32_t engineSound_ = -1;
  int32_t engineHandle_ = -1;
  int32_t crashSound_ = -1;
  int32_t slideSound_ = -1;
  int32_t joltSound_ = -1;
  int32_t engineFrequency_ = 0;
  float lastBearing_ = 0.0f;
  std::vector<CMeshInstance*> propellers_;
  std::unique_ptr<CVehicle> trailer_;
  TVector tractorHitch_;  // in this vehicle's frame
  TVector trailerHitch_;  // in the trailer's frame
};

// The object factory's maker for type 5.
bool RegisterVehicleType();
