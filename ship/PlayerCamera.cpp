/*
 * Keeps a camera aimed at a floor plane and derives its limits from where the line of sight, axis
 * 0 of the view frame, meets that plane. That point and its distance are computed afresh from the
 * frame and the floor height whenever they are needed. Each tick UpdateCamera reads the pan input
 * and passes it to Pan, which changes the velocity, moves the frame and then applies the limits.
 * Zoom, Orbit and Tilt change the frame directly and do nothing when the view is level, because a
 * level line of sight has no focus point.
 */
#include "ship/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "spatial/Octree.h"

namespace {

// Pitch limits in radians below the horizon. The lower one is above 0, so Tilt cannot bring the
// view level, where the other moves stop working.
constexpr float kLowestPitch = 0.35f;
constexpr float kSteepestPitch = 1.2f;
constexpr float kDamping = 0.6f;
constexpr float kStopSpeed = 1.0f;
constexpr int32_t kZoomInAction = 15;
constexpr int32_t kZoomOutAction = 16;

}  // namespace

CNewObserverCam::CNewObserverCam() { cameraBounds_.Zero(); }

void CNewObserverCam::SetPose(const COrientation& frame, float viewAngle, uint32_t newMode, float newDamping,
                              uint8_t newFlag) {
  CGenericCam::SetPose(frame, newMode, newDamping, newFlag);
  defaultViewAngle_ = viewAngle;
  view.SetFieldOfView(viewAngle);
  // Our level meshes carry no node names, so the bounds come from the world's
  // octree; the camera's own limits never use them.
  cameraBounds_.Zero();
  // A missing world octree or an empty root leaves the bounds zeroed.
  COctree* octree = GetCurrentOctree();
  if (OctreeNode* root = octree ? octree->GetRoot() : nullptr) cameraBounds_ = root->Box;
}

// Distance along the view, not height: 100 above the floor with a forward z of -0.5 gives 200. A
// level view gives 0.
float CNewObserverCam::GetFocusDistance() const {
  const TVector& position = view.frame.position;
  const float forwardZ = view.frame.GetAxis(0).z;
  if (forwardZ == 0.0f) return 0.0f;
  return -(position.z - FloorHeight()) / forwardZ;
}

TVector CNewObserverCam::FocusPoint() const {
  return view.frame.position + view.frame.GetAxis(0) * GetFocusDistance();
}

// Slides the camera at constant height and direction, since the intersection is taken in the
// point's own horizontal plane. From (0,0,100) looking along (0.6,0,-0.8), the intersection is
// (75,0,0); focusing on (200,0,0) moves the camera to (125,0,100).
void CNewObserverCam::FocusOn(const TVector& point) {
  const TVector forward = view.frame.GetAxis(0);
  if (forward.z == 0.0f) return;
  const float along = (point.z - view.frame.position.z) / forward.z;
  const TVector intersection = view.frame.position + forward * along;
  view.frame.position = view.frame.position + (point - intersection);
}

void CNewObserverCam::Zoom(float amount) {
  if (IsHorizontal()) return;
  const float distance = GetFocusDistance();
  if (amount > 0.0f) {
    // Without this return, the cut below would turn negative inside the limit and push the camera
    // backwards.
    if (distance <= kNearest) return;
    // At distance 20 a zoom of 10 would end at 10, so it is cut to 5.
    if (distance - amount <= kNearest) amount = distance - kNearest;
  } else {
    if (distance >= kFarthest) return;
    if (distance - amount >= kFarthest) amount = distance - kFarthest;
  }
  view.frame.position = view.frame.position + view.frame.GetAxis(0) * amount;
}

void CNewObserverCam::Orbit(float angle) {
  // Looking level there is no point to orbit about.
  if (IsHorizontal()) return;
  // The pivot and the camera's offset in its own axes must be taken before the turn; turning the
  // offset back afterwards carries the camera around the pivot.
  const TVector pivot = FocusPoint();
  const TVector offset = view.frame.InverseTransformVector(view.frame.position - pivot);
  view.frame.matrix.RotateAboutAxis(TVector(0.0f, 0.0f, 1.0f), angle);
  view.frame.position = pivot + view.frame.TransformVector(offset);
}

void CNewObserverCam::Tilt(float angle) {
  if (IsHorizontal()) return;
  const TVector forward = view.frame.GetAxis(0);
  const float pitch = std::atan2(-forward.z, std::hypot(forward.x, forward.y));
  // The angle is cut, not refused: from pitch 1.1 a tilt of 0.3 becomes 0.1.
  if (angle <= 0.0f) {
    if (pitch + angle <= kLowestPitch) angle = kLowestPitch - pitch;
  } else if (pitch + angle >= kSteepestPitch) {
    angle = kSteepestPitch - pitch;
  }
  // Both are measured before the rotation, so the camera can be set back along its new axis at the
  // old distance.
  const TVector pivot = FocusPoint();
  const float distance = GetFocusDistance();
  view.frame.matrix.RotateY(-angle);
  view.frame.position = pivot - view.frame.GetAxis(0) * distance;
}

void CNewObserverCam::UpdateCamera(const COrientation& focus, float dt, CControlInterface* input,
                                   CMeshInstance* follow) {
  (void)focus;
  (void)input;
  (void)follow;
  CGameWorld* world = GetGameWorld();
  const float timeScale = world ? world->GetTimeScale() : 1.0f;
  // Undoes the time scale: a dt of 0.2 at scale 2 pans for 0.1. A scale of 0 would divide by zero,
  // so dt is then used as it is.
  Pan(ReadCameraPanInput(), timeScale > 0.0f ? dt / timeScale : dt);
}

void CNewObserverCam::Pan(const CameraPanInput& input, float dt) {
  damping = kDamping;
  if (!input.Any()) {
    // The decay is per call and does not depend on dt: 180 becomes 108, then 64.8. The cut-off
    // ends the glide.
    velocity = velocity * kDamping;
    if (velocity.FastLength() < kStopSpeed) velocity = TVector();
  } else {
    if (IsHorizontal()) return;
    TVector direction(0.0f, static_cast<float>(input.left) - static_cast<float>(input.right),
                      static_cast<float>(input.up) - static_cast<float>(input.down));
    direction.Normalize();
    direction = view.frame.TransformVector(direction);
    // Dropping z keeps the pan at constant height. It also shortens the vector, hence the second
    // normalisation.
    direction.z = 0.0f;
    direction.Normalize();
    // Pan speed grows with distance: 180 at 120, 360 at 240.
    const TVector wanted = direction * (180.0f * (GetFocusDistance() / 120.0f));
    TVector change = wanted - velocity;
    // Limits the velocity change per call, so the pan builds up and turns gradually.
    const float limit = view.fieldOfView * dt * 400.0f;
    if (change.FastLength() > limit && change.Normalize()) change = change * limit;
    velocity = velocity + change;
  }
  view.frame.position = view.frame.position + velocity * dt;
  ConstrainToShip();
}

// Moves the focus point back over the decks first, then corrects the distance. The first shift is
// horizontal and leaves the distance alone; the second runs along the view and leaves the focus
// point alone. std::clamp needs each deck minimum to be no greater than its maximum.
void CNewObserverCam::ConstrainToShip() {
  if (IsHorizontal()) return;
  if (ship_ != nullptr) {
    const TBox decks = ship_->GetDecksBox();
    const TVector focusPoint = FocusPoint();
    TVector shift;
    shift.x = std::clamp(focusPoint.x, decks.min.x, decks.max.x) - focusPoint.x;
    shift.y = std::clamp(focusPoint.y, decks.min.y, decks.max.y) - focusPoint.y;
    view.frame.position = view.frame.position + shift;
  }
  const float distance = GetFocusDistance();
  const float wanted = std::clamp(distance, kNearest, kFarthest);
  // At distance 10 the wanted value is 15, so the camera backs off by 5.
  view.frame.position = view.frame.position + view.frame.GetAxis(0) * (distance - wanted);
}

void CNewObserverCam::HandleInput(const InputEvent& event) {
  // Key events carry the key code in x as a float; the zoom actions are told apart by the event
  // code itself.
  if (event.code == kInputKeyDown) {
    if (event.x == static_cast<float>(vk::kAdd)) Zoom(kKeyZoom);
    if (event.x == static_cast<float>(vk::kSubtract)) Zoom(-kKeyZoom);
  } else if (event.code == kZoomInAction) {
    Zoom(kKeyZoom);
  } else if (event.code == kZoomOutAction) {
    Zoom(-kKeyZoom);
  }
}

CameraPanInput ReadCameraPanInput() {
  CameraPanInput pan;
  CGameWorld* world = GetGameWorld();
  InputService* input = world ? world->GetInputManager() : nullptr;
  if (input == nullptr) return pan;
  int x = 0;
  int y = 0;
  input->GetCursorPos(x, y);
  const int width = static_cast<int>(world->GetDisplayWidth());
  const int height = static_cast<int>(world->GetDisplayHeight());
  // Without a display there are no edges to rest the cursor on.
  const bool edges = width > 0 && height > 0;
  // On a display 800 wide, x = 0 pans left and x = 799 pans right.
  pan.left = input->IsKeyDown(vk::kLeft) || (edges && x < 1);
  pan.right = input->IsKeyDown(vk::kRight) || (edges && x >= width - 1);
  pan.up = input->IsKeyDown(vk::kUp) || (edges && y < 1);
  pan.down = input->IsKeyDown(vk::kDown) || (edges && y >= height - 1);
  return pan;
}
