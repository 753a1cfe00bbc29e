/*
 * Simulates a ground vehicle or aircraft, with an optional trailer that is a second CVehicle
 * stepped by the first. Update lets the AI and then local input fill the control fields,
 * UpdateControls turns them into steering and wheel locks, and Step moves the bodies, gathers
 * forces and integrates them. Vehicles steered elsewhere have their motion overwritten by state
 * and control messages, whose field order must match between the Build and Apply methods. The
 * radar entry, the contact event and the engine loop refer to this object, so the destructor
 * withdraws them.
 */
#include "actors/Vehicle.h"
#include "actors/WorldClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "actors/Inventory.h"
#include "actors/Radar.h"
#include "actors/VehicleHandling.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "particles/ContactEffects.h"
#include "platform/Clock.h"
#include "platform/InputState.h"
#include "platform/Random.h"
#include "framework/VirtualKeys.h"
#include "spatial/Force.h"
#include "spatial/Octree.h"
#include "spatial/SurfaceMaterial.h"
#include "spatial/Wheel.h"

namespace {

using actor_clock::WorldStep;
using actor_clock::WorldTick;

constexpr float kMaxGroundSpeed = 45.0f;
constexpr float kEngineRange = 500.0f;
constexpr float kIncrementalThrottleRate = 0.7f;
constexpr float kRampDelay = 0.5f;
constexpr float kReverseFlipSpeed = 5.0f;
constexpr float kRollTorque = 16.0f;
constexpr float kAircraftNear = 16.0f;
constexpr float kAiSteerGain = 0.025f;
constexpr uint32_t kVehicleQueryFlag = 0x400000;
constexpr float kEffectSpeedSquared = 1.0f;
constexpr float kSlideSpeed = 1.5f;
constexpr float kJoltExtension = 0.85f;
constexpr float kPropellerTurn = 3.0f;
constexpr float kHitchGapShare = 0.2f;
constexpr uint32_t kIdleEngineFrequency = 10000;
constexpr uint32_t kAIDebugToggleGap = 1000;  // milliseconds

// One AI debug view for all vehicles, toggled by Shift+Ctrl+M.
bool g_aiDebugView = false;
// Zero means not toggled yet, which lets the first toggle through at once.
uint32_t g_aiDebugToggled = 0;

float RandomUnit() { return static_cast<float>(platform::Random()) / static_cast<float>(platform::kRandomMax); }

bool Held(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }

// Where a wheel touches the ground, as the contact effects read it.
ContactEffectContact WheelContact(const CWheel& wheel) {
  ContactEffectContact where;
  where.ownMaterial = kSurfaceDefaultWheel;
  where.partner = wheel.HitObject;
  where.partnerMaterial = wheel.GroundSurface != nullptr ? wheel.GroundSurface->SurfaceId : kSurfaceConcrete;
  where.point = wheel.Contact.HitPoint;
  where.normal = wheel.Contact.HitNormal;
  return where;
}

bool IsPropellerName(const std::string& name) {
  return name.find("propeller") != std::string::npos || name.find("Propeller") != std::string::npos ||
         name.find("PROPELLER") != std::string::npos;
}

SoundService* WorldSound() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetSoundManager() : nullptr;
}

// A negative id means the sound was not found; the fallback path is then registered, or -1
// returned when there is no registry.
int32_t SoundOrFallback(int32_t id, const char* fallback) {
  if (id >= 0) return id;
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  return registry != nullptr ? registry->FindOrRegister(fallback) : -1;
}

// Steps value towards target by rate without passing it.
float Approach(float value, float target, float rate) {
  return value < target ? std::min(value + rate, target) : std::max(value - rate, target);
}

// Writes 13 floats, 52 bytes: position, velocity, quaternion x y z w, angular momentum. ReadMotion
// reads this order, and ApplyStateMessage counts on the quaternion starting 24 bytes in.
void WriteSnapshot(ByteWriter& out, const RigidBodyState& state) {
  const TVector vectors[2] = {state.Position, state.Velocity};
  for (const TVector& v : vectors) {
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
  }
  out.F32(state.Orientation.x);
  out.F32(state.Orientation.y);
  out.F32(state.Orientation.z);
  out.F32(state.Orientation.w);
  out.F32(state.AngularMomentum.x);
  out.F32(state.AngularMomentum.y);
  out.F32(state.AngularMomentum.z);
}

TVector ReadVector(ByteReader& in) {
  // Separate statements fix the reading order; C++ does not fix the order in which constructor
  // arguments in parentheses are evaluated.
  const float x = in.F32();
  const float y = in.F32();
  const float z = in.F32();
  return TVector(x, y, z);
}

}  // namespace

CVehicle::CVehicle() {
  SetReplicationFlags(true, false, true, true, true, false, false);
  ResetControls();
}

CVehicle::~CVehicle() {
  StopEngineSound();
  // The trailer is no object of the level, which would take it out of the octree.
  if (trailer_) {
    // Has to happen while the trailer is still alive, as the octree refers to it by pointer.
    if (COctree* octree = GetCurrentOctree()) octree->RemoveObject(trailer_.get());
  }
  // The entry points at this object's position and velocity, so it must not outlive them.
  if (RadarRegistry* radar = GetRadarRegistry()) radar->RemoveEntry(GetId());
  if (GetOwnerId() != kNoObjectId && GetOwnerId() != 0) RemoveControl();
  // The list holds the address of a member that ends with this object.
  std::erase(ExtraCollisionInfo, &contactEvent_);
}

// Returns false and leaves the vehicle as it was when the index names no vehicle model.
// useLinkedModel sets up the model's linked part in its place, if it has one.
bool CVehicle::Setup(int32_t modelIndex, const COrientation& frame, bool useLinkedModel) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  auto* model = registry != nullptr && registry->GetType(modelIndex) == kResourceVehicleModel
                    ? static_cast<VehicleModel*>(registry->GetObject(modelIndex))
                    : nullptr;
  if (model == nullptr) {
    DebugPrintf("CVehicle: No vehicle model %d.\n", modelIndex);
    return false;
  }
  if (useLinkedModel && model->Linked) model = model->Linked.get();
  SetupWithModel(modelIndex, frame, *model);
  return true;
}

// May run again on the same vehicle: wheels, force nodes, inventory and trailer are replaced. The
// base setup has to come before CollectPropellers, which reads its mesh, and model_ has to be set
// before CreateWheels and AttachTrailer.
void CVehicle::SetupWithModel(int32_t modelIndex, const COrientation& frame, VehicleModel& model) {
  wheels_.clear();
  vehicleModelIndex_ = modelIndex;
  model_ = &model;
  COrientation placed = frame;
  CBody::Setup(modelIndex, placed, TVector(), TVector(), 0.0f, &model.Physics);
  Block = model.Damage;
  inventory_ = std::make_unique<CInventory>();
  inventory_->Init(this, static_cast<float>(model.Inventory.InventoryValue()));
  // Pointed at the new inventory on each setup, because the assignment above frees the old one.
  contactEvent_.Inventory = inventory_.get();
  contactEvent_.Object = this;
  // Keeps a second setup from listing the event twice.
  if (std::find(ExtraCollisionInfo.begin(), ExtraCollisionInfo.end(), &contactEvent_) == ExtraCollisionInfo.end())
    ExtraCollisionInfo.push_back(&contactEvent_);
  CreateWheels();
  CollectPropellers();
  CRigidCollisionBody::Flags |= kVehicleQueryFlag;
  forceNodes_.clear();
  if (model.Physics.Mesh != nullptr) model.Physics.Mesh->CollectNodesByType(kForceNodeType, forceNodes_);
  const VehicleHandling& handling = model.Handling;
  BoostMax = handling.BoostMax;
  BoostRecharge = handling.BoostRecharge;
  BoostReserve = handling.BoostStart;
  Fuel = handling.FuelStart;
  FuelCapacity = handling.FuelCapacity;
  FuelUse = handling.FuelUse;
  ResetControls();
  trailer_.reset();
  if (model.Linked) AttachTrailer(modelIndex, frame, *model.Linked);
}

// The trailer hangs from the node that holds its mesh, moved so the two
// hitches meet.
void CVehicle::AttachTrailer(int32_t modelIndex, const COrientation& frame, VehicleModel& linked) {
  tractorHitch_ = model_->LinkedHitch;
  trailerHitch_ = linked.Hitch;
  COrientation placed = frame;
  // Turns the hitch match into a position. With an unrotated frame at the origin, a tractor hitch
  // at (-3,0,0) and a trailer hitch at (4,0,0) put the trailer at (-7,0,0), and its hitch lands on
  // -7 + 4 = -3.
  placed.position = frame.TransformPoint(tractorHitch_) - frame.TransformVector(trailerHitch_);
  trailer_ = std::make_unique<CVehicle>();
  // Goes through the same setup, so a linked model with a link of its own gets a trailer in turn.
  trailer_->SetupWithModel(modelIndex, placed, linked);
}

TVector CVehicle::GetTractorHitch() const { return State.Frame.TransformPoint(tractorHitch_); }

// Without a trailer both hitch getters agree, so a caller measuring the gap gets zero.
TVector CVehicle::GetTrailerHitch() const {
  return trailer_ ? trailer_->State.Frame.TransformPoint(trailerHitch_) : GetTractorHitch();
}

// The model's order carries meaning: the steering and drive code takes wheels 0 and 1 as the front
// pair and the last two as the rear pair.
void CVehicle::CreateWheels() {
  for (const WheelParams& params : model_->Wheels) {
    auto wheel = std::make_unique<CWheel>();
    wheel->Setup(this, 0.0f, 0.0f, params);
    wheels_.push_back(std::move(wheel));
  }
}

// Keeps plain pointers into the mesh's linked children, so the list has to be collected again
// whenever the mesh is replaced.
void CVehicle::CollectPropellers() {
  propellers_.clear();
  if (CRigidCollisionBody::Mesh == nullptr) return;
  for (const LinkedInstance& child : CRigidCollisionBody::Mesh->GetLinkedChildren()) {
    const MeshData* mesh = child.instance ? child.instance->GetMesh() : nullptr;
    if (mesh != nullptr && IsPropellerName(mesh->name)) propellers_.push_back(child.instance.get());
  }
}

void CVehicle::InitAvatar(uint32_t parameter, const StartPoint& start) {
  Setup(static_cast<int32_t>(parameter), start.frame, false);
}

// Clears the momentary inputs and the steering angle. WeaponItem, Sensitivity and the throttle
// mode keep their values.
void CVehicle::ResetControls() {
  Controls.Throttle = Controls.Side = Controls.Vertical = 0.0f;
  Steering = Controls.Roll = Controls.Turn = Controls.Tilt = SteerAngle = 0.0f;
  Brake = Handbrake = Controls.Aux = Fire = Controls.Boost = ToggleA = ToggleB = false;
}

// ---------------------------------------------------------------- sounds, radar

void CVehicle::OnAdded(bool addedNew) {
  (void)addedNew;
  engineSound_ = LookUpSound("engine");
  crashSound_ = LookUpSound("glass_break");
  slideSound_ = LookUpSound("rubber_slide");
  joltSound_ = LookUpSound("shock_jolt");
  if (WorldSound() != nullptr) {
    // Engine, crash and jolt fall back to fixed files; the slide sound has no fallback and keeps
    // the id it was found with.
    engineSound_ = SoundOrFallback(engineSound_, "data/sounds/biplane.wav");
    crashSound_ = SoundOrFallback(crashSound_, "data/sounds/planecrash.wav");
    joltSound_ = SoundOrFallback(joltSound_, "data/sounds/hit_wall.wav");
    if (GetCurrentScript() == nullptr) StartEngineSound();
  } else {
    engineSound_ = -1;
  }
  if (RadarRegistry* radar = GetRadarRegistry()) {
    RadarEntry entry;
    entry.teamId = GetControllingTeamId();
    // Pointers to the live state, so the blips follow the vehicle without updates here. The team,
    // by contrast, is a copy taken now.
    entry.position = &State.Frame.position;
    entry.velocity = &State.Velocity;
    entry.kind = kRadarKindActor;
    entry.visibility = kRadarAlwaysShown;
    radar->SetEntry(entry, GetId());
  }
  if (trailer_) {
    // The trailer is not added to the world on its own, so its tractor files it in the octree.
    if (COctree* octree = GetCurrentOctree()) octree->SetObjectEnabled(trailer_.get(), true);
  }
}

// The engine as a 3D sound that follows the vehicle, its note driven by the drive.
EffectSoundRequest CVehicle::EngineSoundRequest() const {
  EffectSoundRequest request;
  request.soundId = engineSound_;
  request.is3D = true;
  request.position = State.Position;
  request.velocity = State.Velocity;
  request.maxDistance = kEngineRange;
  request.volume = 0.0f;
  request.frequencyControl = true;
  return request;
}

void CVehicle::StartEngineSound() {
  SoundService* sound = WorldSound();
  // A handle of zero or more means the loop is already running, which lets Drive call this every
  // step.
  if (sound == nullptr || engineHandle_ >= 0) return;
  EffectSoundRequest request = EngineSoundRequest();
  request.loop = true;
  // UpdateEnginePitch eases up from this value, so a newly started engine winds up from nothing.
  engineFrequency_ = 0;
  engineHandle_ = sound->PlayEffectSound(request);
}

// Only the loop this vehicle started is stopped; the sound id stays, so the
// engine can start again.
void CVehicle::StopEngineSound() {
  if (SoundService* sound = WorldSound(); sound != nullptr && engineHandle_ >= 0) sound->StopEffectSound(engineHandle_);
  engineHandle_ = -1;
}

// ---------------------------------------------------------------- update

void CVehicle::Update(float dt) {
  timeSinceSound_ += dt;
  UpdateFade(dt);
  if (trailer_) trailer_->UpdateFade(dt);
  if (inventory_) inventory_->Update(dt);
  if (!IsDestroyed()) {
    // Runs before the local input, so a player at the controls overrides what the script set.
    AITick(dt, true);
    if (IsControlledLocally()) {
      CGameWorld* world = GetGameWorld();
      if (InputService* input = world != nullptr ? world->GetInputManager() : nullptr)
        ReadLocalControls([input](uint32_t action) { return input->GetActionValue(action); }, false, dt);
    }
    UpdateControls(dt);
  } else if (fadeTimer_ < 0.0f) {
    RemoveControl();
  }
  // Wrecks are stepped too: they still fall, collide and roll, but PhysicsStep gives them no
  // drive.
  Step(dt);
  UpdateAttachObjects(dt);
  if (trailer_) trailer_->UpdateAttachObjects(dt);
  WheelEffects(dt);
  if (!IsDestroyed() && IsBelowLevel()) {
    DebugPrintf("Vehicle: Vehicle ID=%d has exited environment bounds and will be destroyed!\n",
                static_cast<int>(GetId()));
    OnDestroyed();
  }
}

void CVehicle::WheelEffects(float dt) {
  CGameWorld* world = GetGameWorld();
  CContactEffects* effects = world != nullptr ? world->GetContactEffects() : nullptr;
  // The comparison is negated so that a NaN speed also leaves here. At a speed of 1 or less no
  // wheel makes effects.
  if (effects == nullptr || !(State.Velocity.Dot(State.Velocity) > kEffectSpeedSquared)) return;
  const float n = static_cast<float>(wheels_.size());
  bool slide = false;
  bool jolt = false;
  for (auto& wheel : wheels_) {
    if (!wheel->IsGrounded()) continue;
    const ContactEffectContact where = WheelContact(*wheel);
    if (wheel->Gripping == 0) {
      // The tyre's slip: how fast the contact point moves over the ground.
      const TVector slip = wheel->GetContactPointVelocity();
      if (slip.FastLength() > kSlideSpeed) {
        // The difference points from the wheel to the body's centre, so the effect appears where
        // the slip leads away from the body or straight across.
        if ((State.Position - wheel->GetWorldPosition()).Dot(slip) <= 0.0f)
          effects->OnSliding(where, slip, wheel->GetLoad(), dt);
        // Each sliding wheel has a chance of dt / n per step. With 4 wheels and dt 0.02 that is
        // 0.005 each, so four sliding wheels start about one sound a second whatever the step
        // length.
        if (n * RandomUnit() < dt) slide = true;
      }
    } else {
      effects->OnRolling(where, wheel->WheelVelocity, wheel->GetLoad(), dt);
    }
    // The same draw at four times the rate, for wheels whose suspension is moved beyond 85 percent
    // of its length.
    if (std::fabs(wheel->Extension) > kJoltExtension * wheel->Params.SuspensionLength && n * RandomUnit() < 4.0f * dt)
      jolt = true;
  }
  // The flags collect the wheels' results, so a step starts at most one sound of each sort.
  if (slide) PlaySoundAt(slideSound_, State.Position);
  if (jolt) PlaySoundAt(joltSound_, State.Position);
}

// One timer serves both directions. A wreck counts down and is marked for removal at zero; a
// living vehicle counts up to kBodyFadeTime while it fades in. With 2 seconds left, a wreck has
// alpha 2 * 0.25 = 0.5.
void CVehicle::UpdateFade(float dt) {
  if (IsDestroyed()) {
    fadeTimer_ -= dt;
    if (fadeTimer_ > 0.0f) {
      SetMeshAlpha(fadeTimer_ * 0.25f);
      return;
    }
    // The mark is tested first, so the message is printed once although this branch runs again on
    // later steps.
    if (!IsMarkedForDestroy()) DebugPrintf("CVehicle: Removing Object Completely (ID = %d)!\n", static_cast<int>(GetId()));
    MarkForDestroy();
  } else if (fadeTimer_ < kBodyFadeTime) {
    fadeTimer_ += dt;
    SetMeshAlpha(fadeTimer_ * 0.5f);
  }
}

void CVehicle::SetMeshAlpha(float alpha) {
  if (CRigidCollisionBody::Mesh != nullptr) CRigidCollisionBody::Mesh->SetAlpha(alpha, true);
  for (auto& wheel : wheels_)
    if (wheel->Mesh != nullptr) wheel->Mesh->SetAlpha(alpha, true);
}

// Moves the bodies with the velocities of the last step, then gathers new forces and integrates
// them for the next one.
void CVehicle::Step(float dt) {
  const bool touching = AnyWheelGrounded() || HitObject != nullptr;
  const PhysicalEnvironment* environment = Model != nullptr ? &Model->Environment : nullptr;
  // Stops a slow vehicle with no throttle from creeping while it touches something. The vertical
  // speed is left alone, so gravity and suspension keep working.
  if (touching && Controls.Throttle == 0.0f && environment != nullptr &&
      State.Velocity.Dot(State.Velocity) < environment->RestSpeed * environment->RestSpeed) {
    State.Velocity.x = 0.0f;
    State.Velocity.y = 0.0f;
    const float rest = environment->RestAngularSpeed.z;
    // Yaw is stopped only below its own limit, in velocity and momentum together so that the two
    // agree.
    if (State.AngularVelocity.Dot(State.AngularVelocity) < rest * rest) {
      State.AngularVelocity.z = 0.0f;
      State.AngularMomentum.z = 0.0f;
    }
  }
  // Tractor and trailer rest together: if either still moves, both are swept against the level.
  const bool settled = IsSettled() && (!trailer_ || trailer_->IsSettled());
  if (!settled) {
    MoveAndCollideOnce(dt);
    if (trailer_) trailer_->MoveAndCollideOnce(dt);
  }
  PhysicsStep(dt);
  if (trailer_) {
    trailer_->PhysicsStep(dt);
    // StepCoupled integrates both bodies, so this must return before the single-body integration
    // below, which would advance the tractor twice.
    StepCoupled(dt);
    return;
  }
  State.Integrate(dt);
  // Forces count for one step; left in place they would be added again in the next.
  State.ClearAccumulators();
}

void CVehicle::MoveAndCollideOnce(float dt) {
  if (COctree* octree = GetCurrentOctree()) MoveAndCollide(*octree, dt, false, 4, nullptr);
}

void CVehicle::StepCoupled(float dt) {
  RigidBodyState& trailer = trailer_->State;
  // The hitches accelerate alike under the forces of the step (drive,
  // tyres, gravity); then both bodies integrate.
  CBodyPairPointConstraint hitch;
  hitch.BodyA = &State;
  hitch.BodyB = &trailer;
  hitch.LocalA = tractorHitch_;
  hitch.LocalB = trailerHitch_;
  // Must come after the step's other forces have been added and before either body is integrated,
  // since it balances the accelerations they cause.
  hitch.Apply();
  for (RigidBodyState* body : {&State, &trailer}) {
    body->Integrate(dt);
    body->ClearAccumulators();
  }
  // Rounding and contacts still part the hitches: one impulse pair takes
  // out their relative velocity and a fifth of the gap each step. The
  // trailer stays free to swing about the hitch.
  const TVector pA = GetTractorHitch();
  const TVector pB = GetTrailerHitch();
  // Relative hitch speed plus the speed that closes a fifth of the gap in one step. A gap of 0.1
  // at dt 0.02 adds 0.1 * (0.2 / 0.02) = 1, which covers 0.02 in the step.
  const TVector closing = trailer.PointVelocity(pB) - State.PointVelocity(pA) + (pB - pA) * (kHitchGapShare / dt);
  TMatrix response;
  // The summed matrix says how far a unit impulse at the hitch changes the relative velocity; its
  // inverse turns the unwanted velocity into the impulse that cancels it.
  GetPointResponse(State, pA).Add(GetPointResponse(trailer, pB), response);
  const float determinant = response.Determinant();
  // A singular matrix has no inverse, so the correction is skipped for this step.
  if (determinant == 0.0f) return;
  TMatrix adjugate;
  response.Adjugate(adjugate);
  const TVector impulse = ApplyTensor(adjugate, closing) * (1.0f / determinant);
  // Equal and opposite impulses, so the correction does not change the pair's total momentum.
  State.ApplyImpulseAtPoint(impulse, pA);
  trailer.ApplyImpulseAtPoint(impulse * -1.0f, pB);
}

// Moves the wheels and adds forces to the body, but does not integrate it: Step or StepCoupled
// does that afterwards.
void CVehicle::PhysicsStep(float dt) {
  COctree* octree = GetCurrentOctree();
  // The wheels' sweeps must not meet their own body.
  SetCollisionFlags(false, false, true, true, true, false);
  for (auto& wheel : wheels_) {
    const TVector before = wheel->GetWorldPosition();
    if (octree != nullptr) wheel->MoveAndCollide(*octree, dt, false, 4, nullptr);
    // Taken from the distance really covered, so a wheel held back by an obstacle reports its true
    // speed. A step of zero keeps the old value.
    if (dt > 0.0f) wheel->WheelVelocity = (wheel->GetWorldPosition() - before) * (1.0f / dt);
  }
  SetCollisionFlags(true, false, true, true, true, false);
  ApplyGravityAndDrag(dt > 0.0f ? 1.0f / dt : 0.0f);
  ApplyGroundFriction(dt);
  // A separate loop, so that no wheel's suspension is worked out after another wheel's tyre force
  // has been applied.
  for (auto& wheel : wheels_) wheel->UpdateSuspension(dt);
  for (auto& wheel : wheels_) {
    State.AddForceAtPoint(wheel->SuspensionForce, wheel->GetWorldPosition());
    wheel->ApplyTyreForces(dt);
  }
  if (!IsDestroyed()) Drive(dt);
}

// ---------------------------------------------------------------- drive

bool CVehicle::AnyWheelGrounded() const {
  return std::any_of(wheels_.begin(), wheels_.end(), [](const auto& wheel) { return wheel->IsGrounded(); });
}

// Signed speed along the body's first axis; negative while rolling backwards.
float CVehicle::ForwardSpeed() const { return State.Frame.GetAxis(0).Dot(State.Velocity); }

// Averages spin times radius over the driven wheels, so wheels spinning on the spot count as
// moving. Front drive with spins 40 and 44 and radius 0.5 gives (20 + 22) / 2 = 21. Other drive
// types, or too few wheels, give 0, and the result is capped at 45.
float CVehicle::WheelGroundSpeed() const {
  const size_t n = wheels_.size();
  auto speed = [this](size_t i) { return wheels_[i]->Spin * wheels_[i]->Radius; };
  float x = 0.0f;
  switch (model_->Handling.DriveType) {
    case kFrontWheelDrive: x = n >= 2 ? (speed(0) + speed(1)) * 0.5f : 0.0f; break;
    case kRearWheelDrive: x = n >= 2 ? (speed(n - 2) + speed(n - 1)) * 0.5f : 0.0f; break;
    case kFourWheelDrive:
      x = n >= 4 ? (speed(0) + speed(1) + speed(n - 2) + speed(n - 1)) * 0.25f : 0.0f;
      break;
    default: break;
  }
  return std::min(std::fabs(x), kMaxGroundSpeed);
}

void CVehicle::Drive(float dt) {
  if (model_ == nullptr) return;
  const VehicleHandling& handling = model_->Handling;
  Fuel -= FuelUse * Controls.Throttle * dt;
  // Running dry cuts the throttle and the engine sound and skips the force nodes and the wheels
  // for this step.
  if (Fuel < 0.0f) {
    Fuel = 0.0f;
    Controls.Throttle = 0.0f;
    StopEngineSound();
    return;
  }
  // A vehicle that started under its script gets its engine once it drives.
  if (Controls.Throttle != 0.0f && !IsDestroyed()) StartEngineSound();
  RunForceNodes(dt);
  const float x = WheelGroundSpeed();
  UpdateEnginePitch(x);
  // A curve value of 0.8, a scale of 1000 and half throttle give 400, which the wheels then share.
  float drive = handling.Curve.Evaluate(x) * handling.DriveScale * Controls.Throttle;
  if (Controls.Boost) {
    drive *= handling.BoostDriveFactor;
    // Boost acts twice: it multiplies the wheels' drive and also pushes the body forward, the
    // latter even without throttle or ground contact.
    State.AddForce(State.Frame.GetAxis(0) * (handling.BoostForce * handling.DriveScale));
  }
  // A handbrake turn: the yaw torque grows with the steering angle and reaches SkidTorque at full
  // lock, so half lock gives half of it. A MaxSteer of zero is excluded because it is the divisor.
  if (Handbrake && SteerAngle != 0.0f && AnyWheelGrounded() && handling.MaxSteer != 0.0f)
    State.AddTorque(State.Frame.GetAxis(2) * -(handling.SkidTorque * SteerAngle / handling.MaxSteer));
  HandDriveToWheels(drive, dt);
}

// The engine's note follows the wheels' ground speed, or the throttle while
// the wheels are off the ground, easing a third of the way each step.
void CVehicle::UpdateEnginePitch(float groundSpeed) {
  SoundService* sound = WorldSound();
  if (sound == nullptr || engineHandle_ < 0 || !sound->IsEffectSoundActive(engineHandle_)) return;
  const int32_t speed = static_cast<int32_t>(groundSpeed);
  int32_t target = static_cast<int32_t>(kIdleEngineFrequency);
  if (AnyWheelGrounded()) {
    // Standing still gives 25 * 400 = 10000, the same as the idle note, so there is no jump
    // between them. Speed 10 gives 14000 on the ground and 16000 in the air under throttle.
    target = (speed + 25) * 400;
  } else if (Controls.Throttle != 0.0f) {
    target = speed * 600 + static_cast<int32_t>(kIdleEngineFrequency);
  }
  // From 0 towards 10000 the note goes 3333, 5555 and so on. The division drops fractions, so it
  // can come to rest up to 2 short of the target.
  engineFrequency_ += (target - engineFrequency_) / 3;
  EffectSoundRequest request = EngineSoundRequest();
  request.frequency = static_cast<uint32_t>(std::max(engineFrequency_, 0));
  sound->ModifyEffectSound(engineHandle_, request);
}

void CVehicle::RunForceNodes(float dt) {
  const MeshData* mesh = model_->Physics.Mesh;
  if (mesh == nullptr) return;
  // The nodes work on a copy, because the health is filled in for them alone.
  VehicleControls controls = Controls;
  controls.Health = GetHealthFraction();
  ForceNodeTarget target;
  target.Body = &State;
  target.DriveScale = model_->Handling.DriveScale;
  target.Gravity = model_->Physics.Environment.Gravity;
  target.Dt = dt;
  // The indices were collected from this same mesh in SetupWithModel; nodes whose record cannot be
  // read are passed over.
  for (uint32_t index : forceNodes_) {
    const MeshNode* node = mesh->GetNode(index);
    ForceNodeRecord record;
    if (node == nullptr || !record.Read(*node)) continue;
    ApplyForceNode(record, ForceNodePlace::FromNode(*node), controls, target);
  }
}

void CVehicle::HandDriveToWheels(float drive, float dt) {
  const size_t n = wheels_.size();
  if (n < 2) return;
  auto give = [&](size_t i, float share) { wheels_[i]->ApplyDriveForce(drive * share, dt); };
  switch (model_->Handling.DriveType) {
    case kFrontWheelDrive:
      give(0, 0.5f);
      give(1, 0.5f);
      break;
    case kRearWheelDrive:
      give(n - 2, 0.5f);
      give(n - 1, 0.5f);
      break;
    case kFourWheelDrive: {
      if (n < 4) break;
      const float v = std::clamp(ForwardSpeed() * 0.033333335f, 0.0f, 1.0f);
      // The share moves forward with speed, over 0 to 30. At rest each front wheel gets 0.1 and
      // each rear wheel 0.4; at 15 all get 0.25; from 30 on it is 0.4 and 0.1. The four shares add
      // up to 1 throughout, and reversing counts as rest.
      const float s = (0.6f * v + 0.2f) * 0.5f;
      give(0, s);
      give(1, s);
      give(n - 2, 0.5f - s);
      give(n - 1, 0.5f - s);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- controls

void CVehicle::UpdateControls(float dt) {
  if (model_ == nullptr) return;
  const VehicleHandling& handling = model_->Handling;
  BoostReserve += BoostRecharge * dt;
  // The reserve is counted in seconds and still recharges during a boost. With a recharge of 0.25
  // it drains by 0.75 a second, so a reserve of 3 lasts 4 seconds.
  if (Controls.Boost) BoostReserve -= dt;
  BoostReserve = std::min(BoostReserve, BoostMax);
  if (BoostReserve < 0.0f) {
    BoostReserve = 0.0f;
    // An empty reserve ends the boost, which then needs a new press through HandleInput.
    Controls.Boost = false;
  }
  const float speed = State.Velocity.FastLength();
  const float steerRate = handling.GetSteerRate(speed);
  const float returnRate = handling.GetReturnRate(speed);
  // For other controllers SteerAngle is set directly, by MoveTowards or by a message, and must not
  // be overwritten from Steering.
  if (IsControlledLocally()) {
    // Exactly -1, 1 and 0 are treated as keys: the angle moves at a limited rate towards the lock
    // or back to the centre. Values in between are taken as an analogue stick and set the angle at
    // once.
    if (Steering == -1.0f) {
      SteerAngle = std::max(SteerAngle - steerRate * dt, -handling.MaxSteer);
    } else if (Steering == 1.0f) {
      SteerAngle = std::min(SteerAngle + steerRate * dt, handling.MaxSteer);
    } else if (Steering == 0.0f) {
      SteerAngle = Approach(SteerAngle, 0.0f, returnRate * dt);
    } else {
      // The power is taken of the magnitude and the sign put back, since a negative base with a
      // fractional exponent gives NaN.
      const float a = std::copysign(std::pow(std::fabs(Steering), handling.AnalogSteerExponent), Steering);
      // Maps Sensitivity from -1..1 to 0..1. At -1 the added term vanishes for a positive exponent
      // and full deflection means MaxSteer; at 1 it means AnalogSteerHigh.
      const float t = (Sensitivity + 1.0f) * 0.5f;
      const float e = std::lerp(handling.SensitivityExponentLow, handling.SensitivityExponentHigh,
                                std::clamp(ForwardSpeed(), 0.0f, 1.0f));
      SteerAngle = a * handling.MaxSteer + (a * handling.AnalogSteerHigh - a * handling.MaxSteer) * std::pow(t, e);
    }
  }
  if (Fire && WeaponItem >= 0 && inventory_) {
    inventory_->UseItem(static_cast<uint32_t>(WeaponItem));
    // Keeps firing while the trigger is held only if items remain and the repeat count is above
    // zero; otherwise one press gives one use.
    Fire = inventory_->GetItemCount(static_cast<uint32_t>(WeaponItem)) > 0 && inventory_->GetRepeatCount() > 0;
  }
  // Rolling is possible in the air or when the body itself touches something, not while driving
  // normally. The mass factor keeps the effect from fading on heavier vehicles.
  if (wheels_.size() >= 4 && Controls.Roll != 0.0f && (HitObject != nullptr || !AnyWheelGrounded()))
    State.AddTorque(State.Frame.GetAxis(0) * (State.Mass * Controls.Roll * kRollTorque));
  SteerAndLockWheels();
}

void CVehicle::SteerAndLockWheels() {
  const size_t n = wheels_.size();
  if (n < 2) return;
  wheels_[0]->SetLocked(Brake);
  wheels_[1]->SetLocked(Brake);
  wheels_[n - 2]->SetLocked(Handbrake);
  wheels_[n - 1]->SetLocked(Handbrake);
  wheels_[0]->SteerAngle = SteerAngle;
  wheels_[1]->SteerAngle = SteerAngle;
  const float ratio = model_->Handling.RearSteerRatio;
  // The rear pair turns against the front: ratio 0.2 and angle 10 give -2. Four wheels are
  // required so that the two pairs do not overlap.
  if (n >= 4 && ratio > 0.0f) {
    wheels_[n - 2]->SteerAngle = -(SteerAngle * ratio);
    wheels_[n - 1]->SteerAngle = -(SteerAngle * ratio);
  }
}

void CVehicle::ReadLocalControls(const std::function<float(uint32_t)>& value, bool sensitivityBound, float dt) {
  const float axis = value(21) - value(22);
  const float keys = value(25) - value(26);
  // The control used last picks the mode: a key that adjusts the throttle switches to holding it,
  // the direct axis switches back. If both are active the keys win.
  if (axis != 0.0f) IncrementalThrottle = false;
  if (keys != 0.0f) IncrementalThrottle = true;
  if (IncrementalThrottle) {
    // The throttle stays where it was left; at 0.7 a second it takes about 1.4 seconds from zero
    // to full.
    Controls.Throttle = std::clamp(Controls.Throttle + keys * dt * kIncrementalThrottleRate, -1.0f, 1.0f);
  } else {
    TimeSinceForwardReleased += dt;
    // Full forward climbs gradually unless the key was released less than half a second ago, in
    // which case the throttle jumps straight to 1. Partial axis values pass through unchanged.
    if (axis == 1.0f && TimeSinceForwardReleased >= kRampDelay && model_ != nullptr)
      Controls.Throttle = std::min(Controls.Throttle + dt * model_->Handling.ThrottleRamp, 1.0f);
    else
      Controls.Throttle = axis;
  }
  Steering = value(24) - value(23);
  Controls.Roll = value(27) - value(28);
  Controls.Tilt = value(29) - value(30);
  Controls.Turn = value(32) - value(31);
  Controls.Vertical = value(37) - value(38);
  Controls.Side = value(24) - value(23);
  // Unbound, the value is -1, which switches off the extra analogue steering term in
  // UpdateControls.
  Sensitivity = sensitivityBound ? value(29) - value(30) : -1.0f;
  Brake = value(35) > 0.0f;
  Handbrake = value(34) > 0.0f;
  // Asking for reverse while rolling forward faster than 5 works the handbrake, and the throttle's
  // sign is turned, so -0.8 becomes 0.8 and the drive is not reversed at speed.
  if (ForwardSpeed() > kReverseFlipSpeed && Controls.Throttle < 0.0f) {
    Handbrake = true;
    Controls.Throttle = -Controls.Throttle;
  }
}

void CVehicle::HandleInput(const InputEvent& event) {
  if (IsDestroyed()) return;
  // The trailer gets the same events, so its own toggles, boost and fire state follow the
  // tractor's.
  if (trailer_) trailer_->HandleInput(event);
  auto fire = [this](int32_t item) {
    WeaponItem = item;
    // An item of -1 means nothing is selected, so the press does not fire.
    Fire = item != -1;
  };
  switch (event.code) {
    // A positive code is a press and its negative the release; releasing any of the fire keys
    // stops firing, whichever item was chosen.
    case -50: case -49: case -48: case -47: case -44: Fire = false; break;
    case -43: ToggleB = false; break;
    case 43: ToggleB = true; break;
    case -42: ToggleA = false; break;
    case 42: ToggleA = true; break;
    case -36: Controls.Boost = false; break;
    // Starts only when the reserve lasts longer than the current step.
    case 36: Controls.Boost = WorldStep() < BoostReserve; break;
    // Starts the half-second window that ReadLocalControls uses to skip the throttle ramp.
    case -21: TimeSinceForwardReleased = 0.0f; break;
    case 33:
      // Added to the present vertical speed, and only with a wheel on the ground, so it cannot be
      // repeated in mid-air.
      if (AnyWheelGrounded() && model_ != nullptr) State.Velocity.z += model_->Handling.JumpSpeed;
      break;
    case 44: fire(inventory_ ? inventory_->GetCurrentItem() : -1); break;
    case 45: if (inventory_) inventory_->SelectNextItem(); break;
    case 46: if (inventory_) inventory_->SelectPreviousItem(); break;
    // Codes 47 to 50 use items 0 to 3 directly, without changing the current item.
    case 47: case 48: case 49: case 50: fire(event.code - 47); break;
    default: break;
  }
}

// ---------------------------------------------------------------- damage

void CVehicle::TakeDamage(const HitRecord* source, float amount) {
  // A wreck ignores further hits, so its fade timer is not started over.
  if (IsDestroyed()) return;
  if (std::trunc(Damage * 0.1f) > std::trunc((Damage - amount) * 0.1f))
    PlaySoundAt(crashSound_, source != nullptr ? source->HitPoint : State.Position);
  CBody::TakeDamage(source, amount);
}

// Pins the damage at the maximum, releases the controls and starts the countdown that UpdateFade
// runs until the wreck is removed.
void CVehicle::OnDestroyed() {
  Damage = model_ != nullptr ? model_->Damage.MaxDamage : Block.MaxDamage;
  ResetControls();
  StopEngineSound();
  fadeTimer_ = kVehicleFadeOutTime;
  DebugPrintf("CVehicle: Destroying Vehicle! (vehicle ID = %d will remain for %d seconds).\n",
              static_cast<int>(GetId()), static_cast<int>(kVehicleFadeOutTime));
}

// Sets an absolute value, as messages deliver it. OnDestroyed runs only on the change from alive
// to destroyed, so repeated messages about a wreck do not restart its fade.
void CVehicle::SetDamage(float damage) {
  const bool wasAlive = !IsDestroyed();
  Damage = damage;
  if (wasAlive && IsDestroyed()) OnDestroyed();
}

float CVehicle::GetEventValue(uint32_t id) const {
  auto flag = [](bool on) { return on ? 1.0f : 0.0f; };
  switch (id) {
    case 40: return flag(Controls.Boost);
    case 41: return flag(Controls.Throttle > 0.0f);
    case 42: return flag(Controls.Throttle < 0.0f);
    case 43: return flag(Brake || Handbrake);
    case 44: return flag(ToggleA);
    case 45: return flag(ToggleB);
    default: return CBody::GetEventValue(id);
  }
}

void CVehicle::RenderVisible(CRenderContext& context) {
  // Has to come before the drawing, which uses the wheel and propeller poses set here.
  PoseRig();
  CBody::RenderVisible(context);
  for (auto& wheel : wheels_) wheel->RenderVisible(context);
  if (inventory_) inventory_->Render(context);
  if (EngineDiagSwitch == 0) return;
  if (Held(vk::kShift) && Held(vk::kControl) && Held('M')) ToggleAIDebugView();
  if (g_aiDebugView) {
    if (AIScriptInstance* script = GetCurrentScript()) script->DrawDebug(context);
  }
}

void CVehicle::PoseRig() {
  for (CMeshInstance* propeller : propellers_) {
    COrientation turned = propeller->GetLocal();
    // The turn is made per drawn frame and does not depend on elapsed time.
    turned.matrix.RotateX(kPropellerTurn);
    propeller->SetLocalOverride(turned, false);
  }
  for (auto& wheel : wheels_) wheel->UpdateFrame();
}

// Held keys would toggle every frame; once a second is what a person can follow.
void CVehicle::ToggleAIDebugView() {
  const uint32_t now = platform::TimeGetTime();
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 5 is
  // 21.
  if (g_aiDebugToggled != 0 && now - g_aiDebugToggled < kAIDebugToggleGap) return;
  g_aiDebugToggled = now;
  g_aiDebugView = !g_aiDebugView;
}

// ---------------------------------------------------------------- AI driving

float CVehicle::GetHealthFraction() { return 1.0f - (Block.MaxDamage != 0.0f ? Damage / Block.MaxDamage : 1.0f); }

float CVehicle::GetRadius() { return Model != nullptr ? Model->Spheres.Radius : 0.0f; }

TVector& CVehicle::GetVelocity(TVector& out) {
  out = State.Velocity;
  return out;
}

// Has an effect on aircraft only. The bearing in radians, negated and limited to -1..1, becomes
// the turn control: a target at (10, 10) gives -0.785, and beyond about 57 degrees the turn is
// full. The return value is 0 in either case.
float CVehicle::SteerTowards(const TVector& point) {
  if (model_ == nullptr || model_->Handling.DriveType != kAircraft) return 0.0f;
  const TVector p = State.Frame.InverseTransformPoint(point);
  Controls.Turn = std::clamp(-std::atan2(p.y, p.x), -1.0f, 1.0f);
  return 0.0f;
}

void CVehicle::StopMoving() {
  if (model_ == nullptr) return;
  if (model_->Handling.DriveType != kAircraft) {
    // The locks stay on until MoveTowards or local input releases them.
    Brake = Handbrake = true;
    return;
  }
  const TVector v = State.Frame.InverseTransformVector(State.Velocity);
  // An aircraft has no brakes here, so it thrusts against its own motion on each axis. Side has
  // the opposite sign because its positive direction is the body's negative y.
  Controls.Throttle = v.x > 0.0f ? -0.3f : 0.3f;
  Controls.Side = v.y > 0.0f ? 0.3f : -0.3f;
  Controls.Vertical = v.z > 0.0f ? -0.3f : 0.3f;
}

void CVehicle::MoveTowards(const TVector& target, float speed, float throttle, float arrival) {
  (void)speed;
  if (model_ == nullptr) return;
  const TVector p = State.Frame.InverseTransformPoint(target);
  if (model_->Handling.DriveType == kAircraft) {
    // Within 16 units the aircraft stops turning and flies at half throttle.
    if (p.FastLength() < kAircraftNear)
      throttle *= 0.5f;
    else
      SteerTowards(target);
    Controls.Throttle = p.x > 0.0f ? throttle : -throttle;
    Controls.Side = p.y > 0.0f ? -throttle : throttle;
    Controls.Vertical = p.z > 0.0f ? throttle : -throttle;
    return;
  }
  // Arrived: the wheels are centred and locked, and locked they stay until the next target farther
  // away.
  if (p.Length() <= arrival) {
    Controls.Throttle = 0.0f;
    SteerAngle = 0.0f;
    Brake = Handbrake = true;
    return;
  }
  const float maxSteer = model_->Handling.MaxSteer;
  // The bearing is 0 straight ahead and positive towards the body's y axis.
  const float a = std::atan2(p.y, p.x);
  const float dt = WorldStep();
  // The change of bearing damps the steering; a zero step counts as no change.
  const float rate = dt > 0.0f ? (a - lastBearing_) / dt : 0.0f;
  lastBearing_ = a;
  const float k = kAiSteerGain * State.Velocity.FastLength();
  // Both terms grow with speed. At speed 40, k is 1, so a steady bearing of 0.1 gives -(1.8 * 0.1)
  // = -0.18.
  const float wanted = -((1.0f + 0.8f * k) * a + 0.3f * k * rate);
  SteerAngle = std::clamp(wanted, -maxSteer, maxSteer);
  Brake = Handbrake = false;
  Controls.Throttle = throttle;
  // The wanted angle was within the lock, so plain driving will do. The rest deals with targets
  // too far to the side.
  if (SteerAngle == wanted) return;
  if (ForwardSpeed() > 2.0f) {
    // Too fast to back up, so the handbrake lets the tail swing round.
    Handbrake = true;
    return;
  }
  // Near straight behind, the bearing flips between +pi and -pi; a fixed side keeps the wheels
  // from swinging from lock to lock.
  if (std::fabs(a) > 0.9f * std::numbers::pi_v<float>) SteerAngle = maxSteer;
  // Backs up with the steering reversed, as in a three-point turn, until the target comes within
  // the lock.
  Controls.Throttle = -Controls.Throttle;
  SteerAngle = -SteerAngle;
}

bool CVehicle::FireAt(uint32_t item, const TVector& target) {
  // Clients do not use items on their own account; the aim is set first because the use depends on
  // it.
  if (!inventory_ || GetNetworkMode() == kNetworkClient) return false;
  inventory_->SetTarget(target);
  return inventory_->UseItem(item) == kItemUsed;
}

// ---------------------------------------------------------------- messages

void CVehicle::WriteMotion(ByteWriter& out) const {
  WriteSnapshot(out, State);
  for (const auto& wheel : wheels_) {
    out.F32(wheel->Extension);
    out.F32(wheel->ExtensionRate);
    out.F32(wheel->Spin);
  }
}

// Reads into the caller's buffers, so a message that turns out too short leaves the vehicle
// untouched. The number of wheel values comes from this vehicle, which therefore must be set up
// first.
bool CVehicle::ReadMotion(ByteReader& in, RigidBodySnapshot& snapshot, std::vector<float>& wheelValues) const {
  snapshot.Position = ReadVector(in);
  snapshot.Velocity = ReadVector(in);
  snapshot.Orientation.x = in.F32();
  snapshot.Orientation.y = in.F32();
  snapshot.Orientation.z = in.F32();
  snapshot.Orientation.w = in.F32();
  snapshot.AngularMomentum = ReadVector(in);
  wheelValues.resize(wheels_.size() * 3);
  for (float& value : wheelValues) value = in.F32();
  return in.Ok();
}

void CVehicle::ApplyMotion(const RigidBodySnapshot& snapshot, const std::vector<float>& wheelValues) {
  State.SetFromState(snapshot);
  for (size_t i = 0; i < wheels_.size() && 3 * i + 2 < wheelValues.size(); ++i)
    wheels_[i]->ResetMotion(wheelValues[3 * i], wheelValues[3 * i + 1], wheelValues[3 * i + 2]);
}

// The whole state is sent whatever full says; 21 bytes of fields come before the motion.
std::vector<uint8_t> CVehicle::BuildStateMessage(bool full) {
  (void)full;
  ByteWriter out = BeginMessage(GetId(), kMessageState);
  out.U32(WorldTick());
  out.U8(kVehicleObjectClass);
  out.U32(GetOwnerId());
  out.U32(static_cast<uint32_t>(vehicleModelIndex_));
  out.F32(Damage);
  out.F32(SteerAngle);
  WriteMotion(out);
  return FinishMessage(out);
}

std::vector<uint8_t> CVehicle::BuildDamageMessage() {
  ByteWriter out = BeginMessage(GetId(), kVehicleMessageDamage);
  out.U32(WorldTick());
  out.U8(0);
  out.F32(Damage);
  return FinishMessage(out);
}

// Sends the results of driving, the angle, aim and motion, and not the throttle or brakes.
std::vector<uint8_t> CVehicle::BuildControlMessage() {
  ByteWriter out = BeginMessage(GetId(), kVehicleMessageControl);
  out.U32(WorldTick());
  out.U8(0);
  out.F32(SteerAngle);
  const TVector aim = inventory_ ? inventory_->GetTargetPoint() : TVector();
  out.F32(aim.x);
  out.F32(aim.y);
  out.F32(aim.z);
  WriteMotion(out);
  return FinishMessage(out);
}

bool CVehicle::HandleMessage(int32_t sender, const ObjectMessage& message) {
  switch (message.Type()) {
    case kMessageCreate:
    // A refused message still counts as handled; false is returned only for types this class does
    // not know.
    case kMessageState: return !AcceptFromPeer(sender, "CVehicle", "state message") || ApplyStateMessage(message);
    case kVehicleMessageDamage: return ApplyDamageMessage(message);
    case kVehicleMessageControl:
      return !AcceptFromPeer(sender, "CVehicle", "control message") || ApplyControlMessage(message);
    case kInventoryMessageRequest:
    case kInventoryMessageState:
      if (AcceptFromPeer(sender, "CVehicle", "inventory message") && inventory_) inventory_->HandleMessage(message);
      return true;
    default: return false;
  }
}

bool CVehicle::ApplyStateMessage(const ObjectMessage& message) {
  if (!HasMessageLength(message, kVehicleStateSize, "CVehicle")) return true;
  ByteReader in = message.Body();
  in.U32();  // tick
  in.U8();   // class
  const uint32_t owner = in.U32();
  const int32_t modelIndex = in.I32();
  const float damage = in.F32();
  const float steer = in.F32();
  // The wheel count comes from the model, so the setup has to happen before the motion can be
  // read.
  if (!IsSetUp()) {
    ByteReader pose = in;
    // Skips position and velocity to reach the quaternion. Both readers are copies, so the real
    // one still stands at the start of the motion.
    pose.Skip(24);
    TQuaternion q;
    q.x = pose.F32();
    q.y = pose.F32();
    q.z = pose.F32();
    q.w = pose.F32();
    COrientation frame;
    q.ToMatrix(frame.matrix);
    ByteReader at = in;
    frame.position = ReadVector(at);
    DebugPrintf("CVehicle: Initializing in State Message...\n");
    if (!Setup(modelIndex, frame, false)) return true;
  }
  RigidBodySnapshot snapshot;
  std::vector<float> wheels;
  if (!ReadMotion(in, snapshot, wheels)) {
    DebugPrintf("CVehicle: Dropping a state message of %zu bytes for %zu wheels.\n", message.size, wheels_.size());
    return true;
  }
  // Applied only after the whole message has been read, so a short one changes neither damage nor
  // owner.
  SetDamage(damage);
  SteerAngle = steer;
  ApplyMotion(snapshot, wheels);
  SetOwner(owner);
  return true;
}

bool CVehicle::ApplyDamageMessage(const ObjectMessage& message) {
  if (!HasMessageLength(message, kMessageHeaderSize + 9, "CVehicle")) return true;
  ByteReader in = message.Body();
  in.U32();
  in.U8();
  SetDamage(in.F32());
  return true;
}

bool CVehicle::ApplyControlMessage(const ObjectMessage& message) {
  // Motion from a controller is taken only by an object that is flagged as controlled.
  if (!CGameObject::HasFlags(kObjectControlled)) {
    DebugPrintf("CVehicle: Client / Server dispute over control...\n");
    return true;
  }
  ByteReader in = message.Body();
  in.U32();
  in.U8();
  const float steer = in.F32();
  const TVector aim = ReadVector(in);
  RigidBodySnapshot snapshot;
  std::vector<float> wheels;
  if (!ReadMotion(in, snapshot, wheels)) {
    DebugPrintf("CVehicle: Dropping a control message of %zu bytes for %zu wheels.\n", message.size, wheels_.size());
    return true;
  }
  if (inventory_) inventory_->SetTarget(aim);
  SteerAngle = steer;
  ApplyMotion(snapshot, wheels);
  return true;
}

bool RegisterVehicleType() {
  // Makes a bare vehicle; its model arrives later through Setup, InitAvatar or the first state
  // message.
  return RegisterGameObjectType(kObjectTypeVehicle, [] { return std::unique_ptr<CGameObject>(new CVehicle); });
}
