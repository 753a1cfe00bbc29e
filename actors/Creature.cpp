/*
 * Runs a walking character: a collider that stays upright, plus a separate heading frame that
 * turns the visible model. Update turns player input or script commands into a move direction,
 * Steer eases that into a wanted velocity, and Move accelerates toward it, adds gravity and
 * collides against the octree. The time and height since the last contact decide whether the
 * creature is grounded, which gates control and acceleration. The same state is packed into
 * messages and applied on receipt, where a first state message can also spawn the creature.
 */
#include "actors/Creature.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "actors/Perception.h"
#include "actors/Radar.h"
#include "framework/Camera.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/ResourceRegistry.h"
#include "framework/SessionManager.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "platform/InputState.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

constexpr uint32_t kNodeModelOrigin = 55;
constexpr uint32_t kNodeCamera = 102;
// The camera mode of the player's own view.
constexpr uint32_t kPlayerViewMode = 1;
// Serves twice: the time after a jump in which Grounded stays false, and the least air time that
// Move accepts before it records a landing.
constexpr float kJumpLockout = 0.4f;
constexpr float kLandingFall = 0.35f;
constexpr float kGroundedFall = 0.05f;
constexpr float kGroundedAirTime = 0.02f;
constexpr float kSlideStillTime = 0.3f;
constexpr float kRecentEvent = 0.2f;
// Far above both grounded limits, so a creature that was just spawned or placed counts as airborne
// until it touches something.
constexpr float kStartAirTime = 10.0f;
constexpr float kReplicationScale = 0.005f;
constexpr int32_t kDefaultSurfaceType = 6;
constexpr uint32_t kVkNumpad7 = 0x67;
constexpr uint32_t kDebugBoxColour = 0xFFFF00FF;

// The AI debug display is one switch for every creature.
bool g_aiDebugDisplay = false;

void DrawBox(CRenderContext& context, const TBox& box, uint32_t colour) {
  const TVector& a = box.min;
  const TVector& b = box.max;
  // Corners 0 to 3 go round the lower face and 4 to 7 round the upper one in the same order, so i
  // and i + 4 are joined by a vertical edge.
  const TVector corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                              {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
  for (int i = 0; i < 4; ++i) {
    context.DrawLine(corners[i], corners[(i + 1) % 4], colour);
    context.DrawLine(corners[i + 4], corners[(i + 1) % 4 + 4], colour);
    context.DrawLine(corners[i], corners[i + 4], colour);
  }
}
constexpr uint32_t kNodeDeathCamera = 103;
constexpr float kDeathCameraTilt = -0.4f;
constexpr float kPullInRadiusScale = 1.4f;
constexpr float kPullInHeight = 1.25f;
constexpr uint32_t kPullInQueryMask = 0x100004;

// Input actions the creature reads.
enum : uint32_t {
  kActionLeft = 21,
  kActionRight = 22,
  kActionForward = 23,
  kActionBack = 24,
  kActionLookDown = 29,
  kActionLookUp = 30,
  kActionTurnRight = 31,
  kActionTurnLeft = 32,
  kActionJump = 33,
  kActionCrouch = 39,
  kActionSneak = 40,
  kActionWalk = 41,
  kActionUseItem = 44,
  kActionNextItem = 45,
  kActionPreviousItem = 46,
};

double WorldTime() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetWorldTime() : 0.0;
}

int16_t Fixed(float value, float scale) {
  const float scaled = std::trunc(value * scale);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

bool InsideBox(const TBox& box, const TVector& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

// The horizontal part of v scaled to length 1; zero stays zero.
void HorizontalUnit(const TVector& v, float& x, float& y) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  x = length > 0.0f ? v.x / length : 0.0f;
  y = length > 0.0f ? v.y / length : 0.0f;
}

RadarRegistry* SessionRadar() {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  return session != nullptr ? dynamic_cast<RadarRegistry*>(session->GetRadarTable()) : nullptr;
}

}  // namespace

// ReadCreatureState must mirror this field order and these scales exactly. The 0xFF byte and the
// zero word carry no state; the reader skips them, but they hold the later fields in place.
void WriteCreatureState(ByteWriter& out, const CreatureState& state) {
  out.F32(state.position.x);
  out.F32(state.position.y);
  out.F32(state.position.z);
  out.I16(Fixed(state.velocity.x, 100.0f));
  out.I16(Fixed(state.velocity.y, 100.0f));
  out.I16(Fixed(state.velocity.z, 100.0f));
  out.I16(Fixed(state.heading, 1000.0f));
  out.U8(static_cast<uint8_t>(state.gait));
  out.U8(0xFF);
  out.I16(0);
  out.I16(Fixed(state.moveX, 1000.0f));
  out.I16(Fixed(state.moveY, 1000.0f));
  // The coarser scale buys range for a level height: steps of 0.05 up to about 1638, where a scale
  // of 100 would stop at 327.67.
  out.I16(Fixed(state.jumpStartHeight, 20.0f));
  out.I16(Fixed(state.fallHeight, 100.0f));
  out.I16(Fixed(state.airTime, 100.0f));
}

CreatureState ReadCreatureState(ByteReader& in) {
  CreatureState state;
  state.position.x = in.F32();
  state.position.y = in.F32();
  state.position.z = in.F32();
  state.velocity.x = in.I16() / 100.0f;
  state.velocity.y = in.I16() / 100.0f;
  state.velocity.z = in.I16() / 100.0f;
  state.heading = in.I16() / 1000.0f;
  state.gait = in.U8();
  in.U8();
  in.I16();
  state.moveX = in.I16() / 1000.0f;
  state.moveY = in.I16() / 1000.0f;
  state.jumpStartHeight = in.I16() / 20.0f;
  state.fallHeight = in.I16() / 100.0f;
  state.airTime = in.I16() / 100.0f;
  return state;
}

CCreature::CCreature() {
  SetReplicationFlags(true, false, true, true, true, false, false);
}

CCreature::~CCreature() {
  // The radar entry set in OnAdded points at this object's position and velocity, so it has to go
  // before they do.
  if (RadarRegistry* radar = SessionRadar()) radar->RemoveEntry(GetId());
  // Must run while the object is still a CCreature, because RemoveControl finds the game object by
  // dynamic_cast.
  RemoveControl();
  ClearAttachObjects();
}

// An index that is not a mesh resource, or a world without a registry, leaves model null; the
// creature is then still set up, but without a model.
void CCreature::Spawn(int32_t modelIndex, const COrientation& frame, const char* name) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  MeshData* model = nullptr;
  if (registry != nullptr && registry->GetType(modelIndex) == kResourceMesh) {
    model = static_cast<MeshData*>(registry->GetObject(modelIndex));
  }
  SpawnWithMesh(modelIndex, model, frame, name);
}

void CCreature::SpawnWithMesh(int32_t modelIndex, MeshData* model, const COrientation& frame, const char* name) {
  // The rotation goes only into bodyFrame_; the collider's start frame takes just the position.
  bodyFrame_ = frame.matrix;
  modelIndex_ = modelIndex;
  COrientation start;
  start.position = frame.position;
  const int32_t origin = model != nullptr ? model->FindNodeByType(kNodeModelOrigin) : -1;
  if (const MeshNode* node = origin >= 0 ? model->GetNode(static_cast<uint32_t>(origin)) : nullptr) {
    // Moves the start so that the model's origin node, not its zero point, lands on the requested
    // position. With the node at height 0.9 and a frame at height 10, the start height is 9.1.
    start.position = start.position - node->position;
  }
  inventory_ = std::make_unique<CInventory>();
  inventory_->Init(this, 100.0f);
  contactEvent_.Inventory = inventory_.get();
  // The list keeps the address of a member, so the inventory event lives as long as the creature
  // and is offered with its contacts.
  ExtraCollisionInfo.push_back(&contactEvent_);
  // Turns the cosine of the steepest walkable angle into a slope: a cosine of 0.8 gives a tangent
  // of 0.75. The clamp keeps acos from returning NaN for a setting outside -1 to 1.
  const float slope = std::tan(std::acos(std::clamp(constants_.CosSlideAngle, -1.0f, 1.0f)));
  Init(start, TVector(), -1.0f, model, 0.001f, 0.0f, slope, 100.0f);
  gait_ = kGaitWalk;
  moveX_ = moveY_ = 0.0f;
  desired_[0] = desired_[1] = 0.0f;
  movementFlag_ = 0;
  // At -1 both events lie a full second before world time 0, so a creature spawned at the very
  // start is neither locked out of the ground nor reported as just jumped or landed.
  jumpTime_ = landTime_ = -1.0f;
  stillTime_ = 0.0f;
  deathTime_ = FLT_MAX;
  stillReference_ = TVector();
  airTime_ = fallHeight_ = kStartAirTime;
  idleTime_ = 0.0f;
  // Matches the starting fallHeight_ of 10, so the height that Move measures against agrees with
  // it from the first step.
  jumpStartHeight_ = start.position.z + kStartAirTime;
  if (Mesh != nullptr) LoadAttachEffects(Mesh);
  SetPerception(std::make_unique<CAIPerception>(this));
  Flags |= kCreatureColliderFlag;
  if (name != nullptr) SetAIName(name);
  ApplyBodyFrameToModel();
  // Enabled last, once the spheres, inventory and heading are in place.
  if (COctree* octree = GetCurrentOctree()) octree->SetObjectEnabled(this, true);
}

// The model stands at the collider with the creature's heading; the collider
// itself stays upright.
void CCreature::ApplyBodyFrameToModel() {
  if (Mesh == nullptr) return;
  COrientation local;
  local.matrix = bodyFrame_;
  local.position = Placement.position;
  Mesh->SetLocalMatrix(local, true);
}

// fallHeight_ stays small over bumps and low steps, so a brief loss of contact doesn't take
// control away. airTime_ is needed on landing: contact sets it to 0 while fallHeight_ still holds
// the whole fall, for example 3.0. The time test stops a creature that has just jumped from
// counting as grounded while it is still close to the floor.
bool CCreature::Grounded() const {
  const bool onGround = fallHeight_ < kGroundedFall || airTime_ < kGroundedAirTime;
  return onGround && WorldTime() - jumpTime_ > kJumpLockout;
}

bool CCreature::CanControl() const { return Grounded() || constants_.CanMoveInJump != 0; }

// Splits the frame as spawning does: rotation to bodyFrame_, position to the upright collider. It
// also restarts the airborne values, so a caller that wants to keep its own air time and fall
// height must set them afterwards, as ApplyState does.
float CCreature::SetPlacement(const COrientation& frame, bool level) {
  (void)level;
  bodyFrame_ = frame.matrix;
  COrientation upright;
  upright.position = frame.position;
  CSphereCollisionObject::SetPlacement(upright);
  ApplyBodyFrameToModel();
  airTime_ = fallHeight_ = kStartAirTime;
  jumpStartHeight_ = frame.position.z + kStartAirTime;
  return kStartAirTime;
}

int CCreature::ClearMovement() {
  moveX_ = moveY_ = 0.0f;
  movementFlag_ = 0;
  return 0;
}

void CCreature::UseCurrentItem() {
  if (inventory_ != nullptr && inventory_->GetCurrentItem() >= 0) inventory_->UseCurrentItem();
}

// Reads 0 without an input service, so the differences of opposing actions taken from it come out
// neutral.
float CCreature::ActionValue(uint32_t action) const {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  return input != nullptr ? input->GetActionValue(action) : 0.0f;
}

bool CCreature::InputCaptured() const {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  return input != nullptr && input->IsInputCaptured();
}

bool CCreature::IsLocalAvatar() const { return IsControlledLocally(); }

// Scales the turning speeds so that a narrow view turns more slowly: a tangent of 0.5 halves the
// rate. Without a camera the rate is unchanged.
float CCreature::TangentOfHalfFov() const {
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  return camera != nullptr ? camera->tanHalfFov : 1.0f;
}

float CCreature::ForwardSpeed() const {
  switch (gait_) {
    case kGaitRun: return constants_.RunForwardSpeed;
    case kGaitSneak: return constants_.SneakForwardSpeed;
    case kGaitCrouch: return constants_.CrouchForwardSpeed;
    // Also takes gait values outside the enumeration, which can arrive as a raw byte in a received
    // state.
    default: return constants_.WalkForwardSpeed;
  }
}

// The order matters. Scripts refill the move direction in AITick, so it is cleared first and a
// script that stops asking stops the creature. Control must follow to turn the direction into a
// wanted velocity for Move. The model and the surface come after Move, because they use the new
// position and the object it hit.
void CCreature::Update(float dt) {
  if (ScriptRunning()) moveX_ = moveY_ = 0.0f;
  AITick(dt, IsAlive());
  if (CAIPerception* perception = GetPerception()) perception->Tick(dt);
  Control(dt);
  if (inventory_ != nullptr) inventory_->Update(dt);
  Move(dt);
  ApplyBodyFrameToModel();
  UpdateSurface();
  UpdateAttachObjects(dt);
  UpdateIdle(dt);
  // The mask has one bit per surface type, so type 6 tests bit 6. The & 31 keeps the shift within
  // the width of the mask, as a type can be as high as 255.
  if ((GetSurfaceMask() >> (surfaceType_ & 31)) & 1u) OnSurface();
}

void CCreature::UpdateSurface() {
  auto* polygon = dynamic_cast<CTerrainPolygon*>(HitObject);
  // Without a terrain contact, such as in the air, the last surface type is kept. A terrain
  // contact whose texture can't be found falls back to the default type.
  if (polygon == nullptr) return;
  surfaceType_ = kDefaultSurfaceType;
  const MeshData* mesh = polygon->Mesh != nullptr ? polygon->Mesh->GetMesh() : nullptr;
  if (mesh == nullptr || polygon->FaceIndex < 0) return;
  const size_t face = static_cast<size_t>(polygon->FaceIndex);
  if (face >= mesh->faceTextures.size()) return;
  const uint32_t slot = mesh->faceTextures[face].textureSlot;
  if (slot < mesh->slotTextures.size() && mesh->slotTextures[slot] != nullptr) {
    // The surface type is stored in the texture flags from bit 24 up: flags of 0x03000000 give
    // type 3.
    surfaceType_ = static_cast<int32_t>(mesh->slotTextures[slot]->flags >> 24);
  }
}

void CCreature::UpdateIdle(float dt) {
  // Sneaking counts as still even while moving, so the idle time keeps growing; other gaits need a
  // velocity of exactly zero.
  const bool still = gait_ == kGaitSneak || (Velocity.x == 0.0f && Velocity.y == 0.0f && Velocity.z == 0.0f);
  if (!still) {
    idleTime_ = 0.0f;
    return;
  }
  // Using an item within the last 0.2 seconds also restarts the idle time.
  const bool used = inventory_ != nullptr && inventory_->GetTimeSinceUsed() <= kRecentEvent;
  idleTime_ = used ? 0.0f : idleTime_ + dt;
}

void CCreature::Control(float dt) {
  // Creatures that aren't the local avatar keep the move direction set by their scripts or by a
  // received state.
  if (IsLocalAvatar()) {
    if (InputCaptured()) {
      inputX_ = inputY_ = moveX_ = moveY_ = 0.0f;
    } else {
      PlayerInput();
    }
  }
  // Runs after the player's input, so a current script's movement mode wins over the gait chosen
  // by keys.
  if (AIScriptInstance* script = GetCurrentScript()) gait_ = script->movementMode;
  Steer(dt);
}

void CCreature::PlayerInput() {
  if (CCutScene::IsScenePlaying()) {
    moveX_ = moveY_ = 0.0f;
    return;
  }
  // Walk is tested before sneak, so it wins when both are held; with neither held the creature
  // runs.
  if (ActionValue(kActionWalk) > 0.5f) {
    gait_ = kGaitWalk;
  } else if (ActionValue(kActionSneak) > 0.5f) {
    gait_ = kGaitSneak;
  } else {
    gait_ = kGaitRun;
  }
  if (!CanControl()) {
    inputX_ = inputY_ = moveX_ = moveY_ = 0.0f;
    return;
  }
  inputX_ = ActionValue(kActionLeft) - ActionValue(kActionRight);
  inputY_ = ActionValue(kActionForward) - ActionValue(kActionBack);
  const float length = std::sqrt(inputX_ * inputX_ + inputY_ * inputY_);
  // Only inputs longer than 1 are shortened. Forward and left together, (1, 1), become about
  // (0.71, 0.71), so diagonals are no faster, while a half-pressed stick keeps its smaller value.
  if (length > 1.0f) {
    inputX_ /= length;
    inputY_ /= length;
  }
  // Forward input moves along the camera's view, side input to its left.
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  TVector forward(1.0f, 0.0f, 0.0f);
  if (camera != nullptr) forward = camera->frame.GetAxis(0);
  float fx = 0.0f;
  float fy = 0.0f;
  // Flattening the view first means looking up or down doesn't slow the walk.
  HorizontalUnit(forward, fx, fy);
  // (fx, fy) is forward and (-fy, fx) is left. With the camera along +x, pure left input gives (0,
  // 1), a move along +y.
  moveX_ = inputY_ * fx - inputX_ * fy;
  moveY_ = inputY_ * fy + inputX_ * fx;
}

void CCreature::Steer(float dt) {
  const float s = TangentOfHalfFov();
  Rotate(s * constants_.MaxBankSpeed * (ActionValue(kActionTurnLeft) - ActionValue(kActionTurnRight)) * dt);
  pitch_ = std::clamp(pitch_ + s * constants_.MaxPitchSpeed *
                                   (ActionValue(kActionLookUp) - ActionValue(kActionLookDown)) * dt,
                      -constants_.MaxPitchAngle, constants_.MaxPitchAngle);
  const float speed = ForwardSpeed();
  const float targets[2] = {moveX_ * speed, moveY_ * speed};
  // Closes a share of the remaining gap each step. With an acceleration of 10 and dt of 0.02 the
  // share is 0.2, so a target of 5 is approached from 0 as 1.0, then 1.8, then 2.44.
  for (int i = 0; i < 2; ++i) desired_[i] += (targets[i] - desired_[i]) * dt * constants_.GroundAcceleration;
}

void CCreature::Rotate(float angle) {
  if (angle == 0.0f) return;
  // A positive angle turns the heading toward its left (+y) side.
  bodyFrame_.RotateZ(-angle);
  ApplyBodyFrameToModel();
}

// Turns the creature by at most one step toward the horizontal direction and returns the signed
// angle still left, positive for left; 0 means it has arrived or is dead. With fraction 0.5,
// MaxBankSpeed 2 and dt 0.1 the step is 0.1, so a target 0.25 to the left returns 0.15.
float CCreature::TurnTowards(const TVector& direction, float fraction, float dt) {
  if (!IsAlive()) return 0.0f;
  TMatrix facing = bodyFrame_;
  // Measures from where the creature looks, offsets included, though the turn itself is applied to
  // the body.
  facing.RotateZ(-(yawOffset_ + extraYaw_));
  float dx = 0.0f;
  float dy = 0.0f;
  HorizontalUnit(direction, dx, dy);
  const TVector ahead = facing.GetRow(0);
  const TVector left = facing.GetRow(1);
  // acos gives only the size of the angle; the dot product with the left axis below supplies its
  // sign. Rounding can push the product just past 1, where acos would return NaN, hence the clamp.
  float a = std::acos(std::clamp(dx * ahead.x + dy * ahead.y, -1.0f, 1.0f));
  if (dx * left.x + dy * left.y < 0.0f) a = -a;
  const float step = fraction * constants_.MaxBankSpeed * dt;
  // Within one step the exact angle is taken, so the heading doesn't swing back and forth across
  // the target.
  if (std::fabs(a) <= step) {
    Rotate(a);
    return 0.0f;
  }
  const float turn = a > 0.0f ? step : -step;
  Rotate(turn);
  return a - turn;
}

float CCreature::TurnTowardsPoint(const TVector& point, float fraction, float dt) {
  COrientation view;
  return TurnTowards(point - GetViewFrame(view).position, fraction, dt);
}

// Stores only a horizontal direction of length 1; Steer multiplies it by the speed of the current
// gait. A dead or uncontrollable creature leaves the stored direction as it was.
void CCreature::MoveTowards(const TVector& target, float speed, float turnRate, float tolerance) {
  (void)speed;
  (void)turnRate;
  (void)tolerance;
  if (!IsAlive() || !CanControl()) return;
  COrientation view;
  HorizontalUnit(target - GetViewFrame(view).position, moveX_, moveY_);
}

// Here speed is a factor on the gait's speed, not a velocity: 0.5 while walking asks for half of
// WalkForwardSpeed.
void CCreature::MoveAlong(const TVector& offset, float speed, float turnRate) {
  (void)turnRate;
  if (!IsAlive() || !CanControl()) return;
  HorizontalUnit(offset, moveX_, moveY_);
  moveX_ *= speed;
  moveY_ *= speed;
}

bool CCreature::FireAt(uint32_t item, const TVector& target) {
  if (inventory_ == nullptr) return false;
  // The target has to be set before the item is used. The result is true only when the inventory
  // reports the item as used.
  inventory_->SetTarget(target);
  return inventory_->UseItem(item) == kItemUsed;
}

void CCreature::Move(float dt) {
  const TVector offset = Placement.position - stillReference_;
  // The squared limit is a distance of 0.01 from the reference point, which moves only when that
  // is exceeded. Slow creeping therefore still counts: at 0.004 per step, the third step is 0.012
  // away and resets the still time.
  if (offset.Dot(offset) < 0.0001f) {
    stillTime_ += dt;
  } else {
    stillTime_ = 0.0f;
    stillReference_ = Placement.position;
  }
  // Comes before gravity because on the ground it steers the vertical speed toward 0. Gravity
  // added afterwards keeps pressing the creature down, so the collision move goes on finding the
  // floor.
  Accelerate(dt);
  ApplyAcceleration(TVector(0.0f, 0.0f, -1.0f), constants_.Gravity, dt);
  // Both values must be taken before the collision move, since a contact resets airTime_ and may
  // restore control.
  const bool wasControllable = CanControl();
  const bool wasInAir = airTime_ >= kJumpLockout;
  // Cleared so that a non-null value after the move means a contact in this step.
  HitObject = nullptr;
  if (COctree* octree = GetCurrentOctree()) MoveAndCollide(*octree, dt, false, 4, nullptr);
  if (HitObject != nullptr) {
    // Slides on contacts steeper than the limit: with CosSlideAngle 0.7, a 60 degree slope has a
    // normal height of 0.5 and slides. Once the creature has been still for 0.3 seconds sliding
    // ends, so one wedged in a steep spot can be steered again.
    sliding_ = Contact.HitNormal.z < constants_.CosSlideAngle && stillTime_ < kSlideStillTime;
    airTime_ = 0.0f;
  } else {
    sliding_ = false;
    // Zero air time marks the first step after a contact, so the fall is measured from here.
    // fallHeight_ is not cleared on contact, because the landing test below needs it.
    if (airTime_ == 0.0f) {
      jumpStartHeight_ = Placement.position.z;
      fallHeight_ = 0.0f;
    }
    airTime_ += dt;
    // Keeps the largest distance from the start height, up or down, so the rise of a jump counts
    // as well.
    fallHeight_ = std::max(fallHeight_, std::fabs(Placement.position.z - jumpStartHeight_));
  }
  // A landing is the step that regains control after at least 0.4 seconds in the air and more than
  // 0.35 of height. With CanMoveInJump set, control is never lost, so no landing time is recorded
  // here.
  if (!wasControllable && CanControl() && wasInAir && fallHeight_ > kLandingFall) {
    landTime_ = static_cast<float>(WorldTime());
  }
}

void CCreature::Accelerate(float dt) {
  // While sliding, the wanted velocity is ignored and only gravity and collisions act.
  if (sliding_) return;
  float limit = constants_.MaxJumpAcceleration;
  // The current velocity is the target by default, so an airborne creature that can't steer in a
  // jump isn't changed. One that can keeps its vertical speed.
  TVector target = Velocity;
  if (Grounded()) {
    limit = constants_.MaxAcceleration;
    target = TVector(desired_[0], desired_[1], 0.0f);
  } else if (constants_.CanMoveInJump) {
    target = TVector(desired_[0], desired_[1], Velocity.z);
  }
  TVector change = target - Velocity;
  const float length = change.Length();
  const float most = limit * dt;
  // Limits the change as a vector, so its direction is kept. With a limit of 20 and dt of 0.05 the
  // most is 1, and a wanted change of (3, 4, 0) becomes (0.6, 0.8, 0).
  if (length > most && length > 0.0f) change = change * (most / length);
  Velocity = Velocity + change;
}

void CCreature::HandleInput(const InputEvent& event) {
  if (CCutScene::IsScenePlaying()) return;
  const int32_t code = event.code;
  switch (code) {
    // The negated action code ends the action. Walking is restored only if the creature is still
    // crouched, so a gait chosen in the meantime stays.
    case -static_cast<int32_t>(kActionCrouch):
      if (gait_ == kGaitCrouch) gait_ = kGaitWalk;
      break;
    case kActionJump:
      if (canJump_) Jump();
      break;
    case kActionCrouch: gait_ = kGaitCrouch; break;
    case kActionUseItem: UseCurrentItem(); break;
    case kActionNextItem:
      if (inventory_ != nullptr) inventory_->SelectNextItem();
      break;
    case kActionPreviousItem:
      if (inventory_ != nullptr) inventory_->SelectPreviousItem();
      break;
    default: break;
  }
}

void CCreature::ClearScripts() {
  CAIControlInterface::ClearScripts();
  // Without this the creature would go on walking in the last direction a script asked for.
  moveX_ = moveY_ = 0.0f;
}

COrientation& CCreature::GetViewFrame(COrientation& out) {
  out.SetIdentity();
  out.matrix = bodyFrame_;
  // The yaw is applied before the pitch, so looking up or down tilts about the already turned
  // view's own side axis.
  out.matrix.RotateZ(-(yawOffset_ + extraYaw_));
  out.matrix.RotateY(pitch_);
  out.position = Mesh != nullptr ? Mesh->GetWorld().position : Placement.position;
  return out;
}

TVector& CCreature::GetBodyPoint(TVector& out) {
  out = Placement.position;
  return out;
}

// Uses the full velocity, vertical part included, so it can pass 1 in a fast fall. A run speed of
// zero gives 0 instead of a division by zero.
float CCreature::GetSpeedFraction() {
  return constants_.RunForwardSpeed > 0.0f ? Velocity.Length() / constants_.RunForwardSpeed : 0.0f;
}

// Clears the request, not the motion: desired_ and Velocity still ease down over the following
// steps.
void CCreature::StopMoving() { inputX_ = inputY_ = moveX_ = moveY_ = 0.0f; }

void CCreature::OnDestroyed() { deathTime_ = static_cast<float>(WorldTime()); }

// Calls OnDestroyed only on the change from alive to destroyed. Repeated damage messages for a
// dead creature therefore don't move deathTime_, from which the death camera is timed.
void CCreature::SetDamage(float value) {
  const bool wasAlive = IsAlive();
  Damage = value;
  if (wasAlive && value >= Block.MaxDamage) OnDestroyed();
}

float CCreature::GetLocalTriggerValue(uint32_t id) const {
  const float now = static_cast<float>(WorldTime());
  // stillTime_ is exactly 0 only when the last Move left the reference point behind, so the gait
  // triggers need real movement and not just a pressed key.
  const bool moving = stillTime_ == 0.0f && CanControl();
  switch (id) {
    case 0: return 1.0f;
    case 80: return moving && gait_ == kGaitWalk ? 1.0f : 0.0f;
    case 81: return moving && gait_ == kGaitRun ? 1.0f : 0.0f;
    case 82: return moving && gait_ == kGaitSneak ? 1.0f : 0.0f;
    case 83: return now - jumpTime_ < kRecentEvent ? 1.0f : 0.0f;
    case 84: return now - landTime_ < kRecentEvent ? 1.0f : 0.0f;
    case 85: return moving && gait_ == kGaitCrouch ? 1.0f : 0.0f;
    default: return MeshEventWeight(Mesh, id);
  }
}

CreatureState CCreature::GetState() const {
  CreatureState state;
  state.position = Placement.position;
  state.velocity = Velocity;
  // The angle of the body's forward axis in the ground plane: facing +y gives about 1.571.
  // ApplyState negates it for RotateZ to rebuild the same heading.
  state.heading = std::atan2(bodyFrame_.m[1], bodyFrame_.m[0]);
  state.gait = gait_;
  state.moveX = moveX_;
  state.moveY = moveY_;
  state.jumpStartHeight = jumpStartHeight_;
  state.fallHeight = fallHeight_;
  state.airTime = airTime_;
  return state;
}

// Takes over a received state. A position outside the octree or blocked by something is skipped
// with a debug line, but heading, gait, movement, velocity and air values are applied regardless,
// so the creature goes on from where it stands.
void CCreature::ApplyState(const CreatureState& state) {
  COctree* octree = GetCurrentOctree();
  const TVector& p = state.position;
  bool place = true;
  // A NaN coordinate fails the box comparisons as well and is refused here.
  if (octree == nullptr || octree->Root == nullptr || !InsideBox(octree->Root->Box, p)) {
    DebugPrintf("CCreature: Error In Position Update! (%f,%f,%f)\n", p.x, p.y, p.z);
    place = false;
  }
  COrientation frame;
  frame.position = p;
  // place is tested first because it also guarantees that octree isn't null. A true result means
  // the spot is occupied.
  if (place && TestPlacement(frame, *octree)) {
    DebugPrintf("Warning: Inconsistency in position - cannot update right now.\n");
    place = false;
  }
  TMatrix heading;
  heading.RotateZ(-state.heading);
  if (place) {
    frame.matrix = heading;
    SetPlacement(frame, true);
  }
  bodyFrame_ = heading;
  ApplyBodyFrameToModel();
  gait_ = state.gait;
  moveX_ = state.moveX;
  moveY_ = state.moveY;
  Velocity = state.velocity;
  // Must follow SetPlacement, which has just set the air time and the fall height to 10.
  jumpStartHeight_ = state.jumpStartHeight;
  fallHeight_ = state.fallHeight;
  airTime_ = state.airTime;
}

std::vector<uint8_t> CCreature::BuildStateMessage(bool full) {
  (void)full;
  const TVector& p = Placement.position;
  // Only reports the position; the message is still built and returned.
  if (!InsideBox(TBox(TVector(0, 0, 0), TVector(10000, 10000, 10000)), p)) {
    DebugPrintf("CCreature: Error In Current Position! (%f,%f,%f)\n", p.x, p.y, p.z);
  }
  CGameWorld* world = GetGameWorld();
  ByteWriter out = BeginMessage(GetId(), kMessageState);
  out.U32(world != nullptr ? world->GetTickCounter() : 0);
  out.U8(static_cast<uint8_t>(kObjectTypeCreature));
  out.U32(GetOwnerId());
  out.U32(static_cast<uint32_t>(modelIndex_));
  WriteCreatureState(out, GetState());
  // Damage travels in hundredths, so 25.5 is sent as 2550 and values above 327.67 are cut to that.
  out.I16(Fixed(Damage, 100.0f));
  return FinishMessage(out);
}

std::vector<uint8_t> CCreature::BuildDamageMessage() {
  CGameWorld* world = GetGameWorld();
  ByteWriter out = BeginMessage(GetId(), kCreatureMessageDamage);
  out.U32(world != nullptr ? world->GetTickCounter() : 0);
  out.I16(Fixed(Damage, 100.0f));
  out.I16(0);  // the record's padding
  return FinishMessage(out);
}

// Carries the same state block as the state message, but no owner, model or damage, which a
// control message therefore can't change.
std::vector<uint8_t> CCreature::BuildControlMessage() {
  CGameWorld* world = GetGameWorld();
  ByteWriter out = BeginMessage(GetId(), kCreatureMessageControl);
  out.U32(world != nullptr ? world->GetTickCounter() : 0);
  WriteCreatureState(out, GetState());
  return FinishMessage(out);
}

// The result says whether the message type was recognised, not whether it was applied: a wrong
// length or a refused sender still gives true. False is left for invalid messages and unknown
// types.
bool CCreature::HandleMessage(int32_t sender, const ObjectMessage& message) {
  if (!message.Valid()) return false;
  switch (message.Type()) {
    case kMessageCreate:
    case kMessageState:
      if (HasMessageLength(message, kCreatureStateMessageSize, "CCreature")) ApplyStateMessage(message);
      return true;
    case kCreatureMessageDamage:
      if (HasMessageLength(message, kCreatureDamageMessageSize, "CCreature")) {
        ByteReader in = message.Body();
        // Steps over the tick counter that the builders write first.
        in.U32();
        SetDamage(in.I16() * 0.01f);
      }
      return true;
    case kCreatureMessageControl:
      if (!AcceptFromPeer(sender, "CCreature", "control message")) return true;
      if (HasMessageLength(message, kCreatureControlMessageSize, "CCreature")) {
        ByteReader in = message.Body();
        in.U32();
        ApplyState(ReadCreatureState(in));
      }
      return true;
    case kInventoryMessageRequest:
    case kInventoryMessageState:
      if (AcceptFromPeer(sender, "CCreature", "inventory message") && inventory_ != nullptr) {
        inventory_->HandleMessage(message);
      }
      return true;
    default: return false;
  }
}

void CCreature::ApplyStateMessage(const ObjectMessage& message) {
  ByteReader in = message.Body();
  in.U32();
  in.U8();
  const uint32_t owner = in.U32();
  const int32_t model = in.I32();
  const CreatureState state = ReadCreatureState(in);
  const float damage = in.I16() * 0.01f;
  // Everything is read before anything is applied, so a short message changes nothing.
  if (!in.Ok()) return;
  // No collision spheres means the creature hasn't been spawned yet, so this message supplies its
  // model and owner. Later ones read both fields only to reach the state behind them.
  if (!HasCollisionSpheres()) {
    COrientation frame;
    frame.position = state.position;
    Spawn(model, frame, nullptr);
    SetOwner(owner);
  }
  ApplyState(state);
  SetDamage(damage);
}

float CCreature::GetUpdatePeriod(const CPlayer& player) {
  const TVector d = Placement.position - player.GetViewPosition();
  // The update period grows with the sum of the axis distances from the player's view: offsets of
  // 30, 40 and 0 give 70 * 0.005 = 0.35.
  return (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z)) * kReplicationScale;
}

void CCreature::OnAdded(bool addedNew) {
  (void)addedNew;
  if (RadarRegistry* radar = SessionRadar()) {
    RadarEntry entry;
    entry.teamId = GetOwningTeamId();
    // The entry refers to the live position and velocity, so it follows the creature without being
    // set again. The destructor removes it for the same reason.
    entry.position = &Placement.position;
    entry.velocity = &Velocity;
    entry.kind = kRadarKindActor;
    entry.visibility = radarMode_;
    radar->SetEntry(entry, GetId());
  }
  movementFlag_ = 0;
}

bool CCreature::SeenFromOwnEyes() {
  // A dead avatar is drawn even for its own player, since the camera then leaves its eyes.
  if (!IsLocalAvatar() || !IsAlive()) return false;
  CGameWorld* world = GetGameWorld();
  LevelService* level = world != nullptr ? world->GetCurrentLevel() : nullptr;
  const auto* camera = level != nullptr ? dynamic_cast<const CObserverCam*>(level->GetCameraObject()) : nullptr;
  return camera != nullptr && camera->mode == kPlayerViewMode;
}

// Hiding the creature hides its items, attached effects and debug drawing too, because both early
// returns come before all of them.
void CCreature::RenderVisible(CRenderContext& context) {
  if (SeenFromOwnEyes()) return;
  const CCutScene* scene = CCutScene::GetPlayingScene();
  if (CCutScene::IsScenePlaying() && scene != nullptr && scene->FreezesActors()) return;
  ApplyBodyFrameToModel();
  CCollisionObject::RenderVisible(context);
  if (inventory_ != nullptr) inventory_->Render(context);
  RenderAttachObjects(context);
  RenderAIDebug(context);
}

void CCreature::RenderAIDebug(CRenderContext& context) {
  if (!GameDiagSwitch) return;
  if (platform::GetAsyncKeyState(kVkNumpad7) & platform::kKeyPressedBit) g_aiDebugDisplay = !g_aiDebugDisplay;
  if (!g_aiDebugDisplay) return;
  DrawBox(context, Bounds, kDebugBoxColour);
  if (AIScriptInstance* script = GetCurrentScript()) script->DrawDebug(context);
}

bool CCreature::IsCollidable(CCollisionObject* other) {
  (void)other;
  return true;
}

void CCreature::FitToMesh() {
  bool first = true;
  for (const CollisionSphere& sphere : Spheres) {
    TBox cube;
    cube.FromCenterRadius(sphere.Centre, sphere.Radius);
    // The first cube replaces the old box; merging it instead would keep the extents of an earlier
    // fit.
    if (first) LocalBox = cube;
    if (!first) LocalBox.Merge(cube);
    first = false;
  }
  if (first) LocalBox.Zero();
  if (Mesh == nullptr) return;
  // An upright cylinder around the model's vertical axis, so turning never
  // takes the model or what it carries outside its box.
  ModelCylinder cylinder;
  // Starts inside the sphere box, so the vertices can only widen the range from there. The radius
  // comes from the vertices alone.
  cylinder.lowest = cylinder.highest = (LocalBox.min.z + LocalBox.max.z) * 0.5f;
  COrientation model = Mesh->GetWorld();
  WidenCylinder(*Mesh, model, cylinder);
  if (!cylinder.any) return;
  const float r = cylinder.radius;
  // A square of half-width r encloses the circle: a vertex at (3, 4, 1) has radius 5 and widens
  // the box to -5 to 5 on both axes, whatever the heading.
  LocalBox.Merge(TBox(TVector(-r, -r, cylinder.lowest), TVector(r, r, cylinder.highest)));
}

// Takes vertices from the instance's own frame to the world and back into the root model's frame,
// so linked parts are measured where they are attached. An instance without vertices still passes
// the call on to its children.
void CCreature::WidenCylinder(CMeshInstance& instance, const COrientation& model, ModelCylinder& cylinder) {
  const MeshData* mesh = instance.GetMesh();
  const TVector* positions = mesh != nullptr ? mesh->CurrentPositions() : nullptr;
  if (positions != nullptr) {
    const COrientation& world = instance.GetWorld();
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
      const TVector v = model.InverseTransformPoint(world.TransformPoint(positions[i]));
      cylinder.lowest = std::min(cylinder.lowest, v.z);
      cylinder.highest = std::max(cylinder.highest, v.z);
      cylinder.radius = std::max(cylinder.radius, std::sqrt(v.x * v.x + v.y * v.y));
      cylinder.any = true;
    }
  }
  for (const LinkedInstance& child : instance.GetLinkedChildren()) {
    if (child.instance) WidenCylinder(*child.instance, model, cylinder);
  }
}

void CCreature::GetCameraFrame(COrientation& out) {
  const MeshData* mesh = Mesh != nullptr ? Mesh->GetMesh() : nullptr;
  const int32_t node = mesh != nullptr ? mesh->FindNodeByType(kNodeCamera) : -1;
  if (node >= 0) {
    Mesh->GetNodeWorldMatrix(static_cast<uint32_t>(node), out);
  } else {
    out = Placement;
  }
  // The node gives only the position; its rotation is replaced by the body heading plus the yaw
  // offsets. PullCameraIn comes last because it needs the final position, including that of the
  // death view.
  out.matrix = bodyFrame_;
  out.matrix.RotateZ(-(yawOffset_ + extraYaw_));
  ApplyDeathView(out);
  PullCameraIn(out);
}

void CCreature::ApplyDeathView(COrientation& frame) {
  const MeshData* mesh = Mesh != nullptr ? Mesh->GetMesh() : nullptr;
  const int32_t node = mesh != nullptr && !IsAlive() ? mesh->FindNodeByType(kNodeDeathCamera) : -1;
  const MeshNode* rest = node >= 0 ? mesh->GetNode(static_cast<uint32_t>(node)) : nullptr;
  if (rest == nullptr) return;
  const float t = static_cast<float>(WorldTime()) - deathTime_;
  COrientation turned = Mesh->GetWorld();
  // The frame turns by one radian per second since death, so the composed view circles the body.
  turned.matrix.RotateZ(-t);
  COrientation restFrame;
  std::copy(std::begin(rest->rotation), std::end(rest->rotation), restFrame.matrix.m);
  restFrame.position = rest->position;
  COrientation view;
  turned.Compose(restFrame, view);
  view.matrix.RotateY(kDeathCameraTilt);
  if (t >= 1.0f) {
    frame = view;
    return;
  }
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  const COrientation from = camera != nullptr ? camera->frame : frame;
  // For the first second the view blends from the current camera to the death view: 0.25 seconds
  // after death the weight is 0.25. From 1 second on the death view is used outright.
  frame.Interpolate(from, view, std::max(t, 0.0f));
}

// Sweeps a thick beam from above the model's origin to the camera and stops the camera at the
// first hit. A hit fraction of 0.5 puts it halfway; without a hit it stays where it was.
void CCreature::PullCameraIn(COrientation& frame) {
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  COctree* octree = GetCurrentOctree();
  if (camera == nullptr || octree == nullptr || Mesh == nullptr) return;
  BeamInfo beam;
  beam.Start = Mesh->GetWorld().TransformPoint(TVector(0.0f, 0.0f, kPullInHeight));
  beam.End = frame.position;
  // Wider than the near plane distance, so geometry beside the camera stops it before the view
  // cuts into it. A near plane of 0.1 gives a radius of 0.14.
  beam.Radius = kPullInRadiusScale * camera->nearPlane;
  CBoundedObject* hit = nullptr;
  if (!octree->QueryIntersection(beam, &hit, kPullInQueryMask, false, 0) || beam.Hit.HitFraction > 1.0f) return;
  frame.position = beam.Start + (beam.End - beam.Start) * beam.Hit.HitFraction;
}

void CCreature::InitAvatar(uint32_t parameter, const StartPoint& start) {
  // The avatar parameter is used as the model index.
  Spawn(static_cast<int32_t>(parameter), start.frame, nullptr);
}

bool CCreature::GetBoxCentre(TVector& out) const {
  out = (Bounds.min + Bounds.max) * 0.5f;
  return true;
}

bool CCreature::GetDamage(float& damage, float& maximum) const {
  damage = Damage;
  maximum = Block.MaxDamage;
  return true;
}

bool RegisterCreatureType() {
  // The factory makes an empty creature; it gets its model, inventory and collider only when
  // InitAvatar or the first state message spawns it.
  return RegisterGameObjectType(kObjectTypeCreature, [] { return std::make_unique<CCreature>(); });
}
