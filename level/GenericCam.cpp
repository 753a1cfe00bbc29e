/*
 * Moves two kinds of camera, both of which end up writing view.frame. The observer turns, thrusts,
 * damps and moves in that order, then ties itself to a followed object and chooses the opening
 * angle. The animated camera instead advances a mesh's animation and copies the world frame of one
 * node. Input arrives in two ways: continuous values are polled through CControlInterface during
 * the update, while HandleInput turns single events into state that is read later. SetPose
 * switches the observer on; until enabled is set, its updates do nothing.
 */
#include "level/GenericCam.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/GameWorld.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"

namespace {

InputService* WorldInput() {
  CGameWorld* world = GetGameWorld();
  return world ? world->GetInputManager() : nullptr;
}

class InputManControl final : public CControlInterface {
 public:
  float GetActionValue(uint32_t action) override {
    InputService* input = WorldInput();
    return input ? input->GetActionValue(action) : 0.0f;
  }
};

float ActionValue(CControlInterface& input, uint32_t action) { return input.GetActionValue(action); }

// The largest absolute component plus a quarter of the other two.
float DistanceEstimate(const TVector& d) {
  const float a = std::fabs(d.x);
  const float b = std::fabs(d.y);
  const float c = std::fabs(d.z);
  const float largest = std::max({a, b, c});
  // Needs no square root: (8, 4, 4) gives 8 + 0.25 * 8 = 10, against a true length of about 9.8.
  return largest + 0.25f * (a + b + c - largest);
}

std::string Lowered(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

CMeshInstance* FindByMeshName(CMeshInstance* instance, const std::string& loweredName) {
  if (!instance) return nullptr;
  // The instance is tested before its children, so a parent's match wins over a deeper one.
  if (Lowered(instance->GetName()).find(loweredName) != std::string::npos) return instance;
  for (const LinkedInstance& child : instance->GetLinkedChildren()) {
    if (CMeshInstance* found = FindByMeshName(child.instance.get(), loweredName)) return found;
  }
  return nullptr;
}

}  // namespace

CControlInterface* GetWorldControlInterface() {
  // The shared object holds no state and looks the input manager up at each read, so a kept
  // pointer stays usable when the world changes and reads 0 while there is no manager.
  static InputManControl control;
  return WorldInput() ? &control : nullptr;
}

CGenericCam::CGenericCam() {
  UpdateZoomFactor();
  view.SetFieldOfView(wideAngle_);
}

CGenericCam::~CGenericCam() { view.FreeFrustum(); }

void CGenericCam::SetPose(const COrientation& frame, uint32_t mode, float damping, uint8_t flag) {
  (void)mode;
  (void)damping;
  (void)flag;
  view.frame = frame;
  wideAngle_ = kCameraWideAngle;
  narrowAngle_ = kCameraNarrowAngle;
  UpdateZoomFactor();
}

void CGenericCam::SetFieldOfView(float angle) {
  wideAngle_ = angle;
  UpdateZoomFactor();
}

void CGenericCam::SetNarrowFieldOfView(float angle) {
  narrowAngle_ = angle;
  UpdateZoomFactor();
}

void CGenericCam::UpdateZoomFactor() {
  // Equal angles would divide by zero, so they give 0. The default angles give 1 / 1.178, about
  // 0.85.
  zoomFactor_ = wideAngle_ == narrowAngle_ ? 0.0f : 1.0f / (wideAngle_ - narrowAngle_);
}

void CObserverCam::SetPose(const COrientation& frame, uint32_t newMode, float newDamping, uint8_t newFlag) {
  CGenericCam::SetPose(frame, newMode, newDamping, newFlag);
  velocity = TVector();
  damping = newDamping;
  mode = newMode;
  flag = newFlag;
  zoom = 1.0f;
  zoomRate = 1.0f;
  enabled = 1;
}

void CObserverCam::UpdateCamera(const COrientation& focus, float dt, CControlInterface* input,
                                CMeshInstance* follow) {
  if (enabled == 0) return;
  // Turning comes first so that the thrust pushes along the new axes.
  Steer(focus, dt, input);
  if (input) Thrust(dt, *input);
  velocity = velocity * ((1.0f - dt) * damping);
  view.frame.position = view.frame.position + velocity * dt;
  // Runs after the move, so riding overrides it, and before the framing, which reads the world
  // frame updated here.
  if (follow) Follow(*follow);
  FrameFollowed(follow);
}

void CObserverCam::Steer(const COrientation& focus, float dt, CControlInterface* input) {
  COrientation& frame = view.frame;
  if (mode != kObserverFree) {
    frame.TurnTowards(focus.position, true);
    return;
  }
  if (input) {
    const float heading = ActionValue(*input, 32) - ActionValue(*input, 31);
    const float pitch = ActionValue(*input, 29) - ActionValue(*input, 30);
    if (heading != 0.0f) frame.matrix.RotateZ(heading * dt * 8.0f);
    if (pitch != 0.0f) frame.matrix.RotateY(pitch * dt * 8.0f);
  }
  frame.TurnTowards(frame.position + frame.GetAxis(0), true);
}

void CObserverCam::Thrust(float dt, CControlInterface& input) {
  float speed = 30.0f;
  // Action 36 wins when both speed actions are held.
  if (ActionValue(input, 36) > 0.0f) {
    speed = 100.0f;
  } else if (ActionValue(input, 40) > 0.0f) {
    speed = 3.0f;
  }
  // Each action pushes along (+) or against (-) one axis of the frame.
  struct Push {
    uint32_t action;
    int axis;
    float sign;
  };
  static constexpr Push kPushes[] = {{21, 2, 1.0f}, {22, 2, -1.0f}, {23, 1, 1.0f},
                                     {24, 1, -1.0f}, {37, 0, 1.0f}, {38, 0, -1.0f}};
  for (const Push& push : kPushes) {
    const float value = ActionValue(input, push.action);
    // Opposite actions of equal value cancel out. At speed 30 and dt 0.02 a value of 1 adds 30 *
    // 0.02 = 0.6 to the velocity.
    if (value != 0.0f) velocity = velocity + view.frame.GetAxis(push.axis) * (push.sign * value * speed * dt);
  }
}

void CObserverCam::Follow(CMeshInstance& follow) {
  follow.UpdateWorld();
  const TVector& position = follow.GetWorld().position;
  // The other modes keep the offset current, so a switch to riding starts without a jump: camera
  // (10, 0, 5) and object (4, 0, 0) store (6, 0, 5), and an object moved to (5, 0, 0) then puts
  // the camera at (11, 0, 5).
  if (mode == kObserverRide) {
    view.frame.position = position + rideOffset;
  } else {
    rideOffset = view.frame.position - position;
  }
}

void CObserverCam::FrameFollowed(CMeshInstance* follow) {
  if (mode != kObserverFrame || !follow) {
    view.SetFieldOfView(GetWideAngle());
    return;
  }
  zoom *= zoomRate;
  const float distance = DistanceEstimate(follow->GetWorld().position - view.frame.position);
  // With camera and object at one point there is no distance to derive an angle from, so the wide
  // angle is used.
  if (distance <= 0.0f) {
    view.SetFieldOfView(GetWideAngle());
    return;
  }
  const MeshData* mesh = follow->GetMesh();
  view.SetFieldOfViewFromExtent(distance, (mesh ? mesh->GetRadius() : 0.0f) * zoom);
  if (view.fieldOfView > GetWideAngle()) {
    view.SetFieldOfView(GetWideAngle());
  } else if (view.fieldOfView < GetNarrowAngle()) {
    view.SetFieldOfView(GetNarrowAngle());
  }
}

void CObserverCam::HandleInput(const InputEvent& event) {
  switch (event.code) {
    case 15:
      // FrameFollowed multiplies zoom by this rate at each update. kZoomIn is about 1 / 1.02, so
      // equal numbers of updates in and out cancel.
      zoomRate = kZoomIn;
      break;
    case 16:
      zoomRate = kZoomOut;
      break;
    case -15:
    case -16:
      zoomRate = 1.0f;
      break;
    case 18:
      // Wraps from kObserverFrame back to kObserverFree: (3 + 1) % 4 = 0.
      mode = (mode + 1) % 4;
      zoom = 1.0f;
      break;
    default:
      break;
  }
}

void CMeshAnimatedCam::Update(float dt) {
  if (!cameraNode_) return;
  // The animation advances before the node's frame is read; the other way round the view would
  // trail it by one update.
  if (rootInstance_) rootInstance_->UpdateOps(dt);
  TakeNodeFrame();
}

void CMeshAnimatedCam::UpdateCamera(const COrientation& focus, float dt, CControlInterface* input,
                                    CMeshInstance* follow) {
  (void)focus;
  (void)input;
  (void)follow;
  Update(dt);
}

void CMeshAnimatedCam::HandleInput(const InputEvent& event) {
  const bool lookAction = event.code >= 29 && event.code <= 32;
  // Releases carry negative codes and do not interrupt: 21 sets the flag, -21 and 30 do not.
  if (event.code > 0 && !lookAction) interrupted_ = 1;
}

bool CMeshAnimatedCam::AttachToMeshNode(CMeshInstance* instance, const char* nodeName, float angle) {
  // Both pointers are borrowed, so the mesh tree must outlive their use here; attaching null
  // clears them.
  rootInstance_ = instance ? instance->GetRootInstance() : nullptr;
  cameraNode_ = FindByMeshName(instance, Lowered(nodeName));
  SetFieldOfView(angle);
  if (!cameraNode_) return false;
  TakeNodeFrame();
  return true;
}

void CMeshAnimatedCam::StartAnimation(const char* sequenceName, float startTime) {
  interrupted_ = 0;
  if (!rootInstance_) return;
  rootInstance_->PlayAnimation(sequenceName, true);
  rootInstance_->OperandStack().SetCurrentTime(startTime);
  // Taken after the jump to startTime, so the view need not wait for the next Update.
  if (cameraNode_) TakeNodeFrame();
}

void CMeshAnimatedCam::TakeNodeFrame() {
  cameraNode_->UpdateWorld();
  view.frame = cameraNode_->GetWorld();
}
