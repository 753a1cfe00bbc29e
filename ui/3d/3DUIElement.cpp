/*
 * Gives a control its state, mesh visibility, tooltip timing and pointer hit test.
 * BindCollisionJoints picks the piece to show and the piece to test, and the other methods work on
 * these two pointers without owning them. A hit test turns the pixel position into a ray through
 * the parent's camera and intersects it with the collision piece, or with a flat text box in
 * HitTextBox. Without a parent or a camera there is no ray and the test fails.
 */
#include "ui/3d/3DUIElement.h"

#include "framework/IniReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/Camera.h"
#include "framework/GameWorld.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "spatial/GenericIntersection.h"
#include "ui/3d/BaseUIContainer.h"
#include "ui/3d/NodeProperties.h"
#include "ui/3d/UIMeshInstance.h"
#include "ui/UIElement.h"

namespace {

constexpr const char* kCollisionPrefix = "JOINT_COLLISION";

// Pixel position to the -1 ... 1 range of the larger screen side.
void ScreenToNormalized(float x, float y, float& nx, float& ny) {
  CGameWorld* world = GetGameWorld();
  const float width = world ? static_cast<float>(world->GetDisplayWidth()) : 0.0f;
  const float height = world ? static_cast<float>(world->GetDisplayHeight()) : 0.0f;
  const float size = std::max(width, height);
  // Both axes are divided by the larger side, so a pixel has the same size in each direction. On a
  // 1920 by 1080 display the bottom right corner becomes 1 and 0.5625.
  nx = size == 0.0f ? 0.0f : (2.0f * x - width) / size;
  ny = size == 0.0f ? 0.0f : (2.0f * y - height) / size;
}

}  // namespace

bool IsPointerOverState(int32_t state) {
  return state == k3DStateOver || state == k3DStatePressed || state == k3DStatePressedSelected ||
         state == k3DStateSelectedOver;
}

COrientation NodeFrameOf(const MeshNode& node) {
  COrientation frame;
  std::memcpy(frame.matrix.m, node.rotation, sizeof node.rotation);
  frame.position = node.position;
  return frame;
}

float NodeDataFloat(const MeshNode& node, size_t offset, float fallback) {
  // The whole float has to fit: offset 8 needs at least 12 bytes of data. The copy below also
  // works for an offset that is not aligned for a float.
  if (node.DataSize() < offset + sizeof(float)) return fallback;
  float value = 0.0f;
  std::memcpy(&value, node.Data() + offset, sizeof value);
  return value;
}

C3DUIElement::C3DUIElement() = default;
C3DUIElement::~C3DUIElement() = default;

void C3DUIElement::PlayAnimation(const AnimSequence* sequence, float startTime, float blendTime, bool recursive,
                                 float rate) {
  if (mesh_ != nullptr && sequence != nullptr) mesh_->PlayKeySequence(sequence, startTime, blendTime, recursive, rate);
}

void C3DUIElement::PlayAnimationByName(const char* name) {
  if (mesh_ == nullptr || name == nullptr || mesh_->GetSequenceTable() == nullptr) return;
  // An unknown name leaves the current animation running.
  if (const AnimSequence* sequence = mesh_->GetSequenceTable()->Find(name)) {
    PlayAnimation(sequence, 0.0f, 0.0f, true, 1.0f);
  }
}

void C3DUIElement::ReadProperties(const char* text, int nodeIndex) {
  (void)nodeIndex;
  GetNodeProperty(text, "ID", name_);
  std::string parentId;
  if (GetNodeProperty(text, "ParentID", parentId)) SetParentID(parentId);
}

bool C3DUIElement::IsSelected() const {
  return state_ == k3DStatePressedSelected || state_ == k3DStateSelected || state_ == k3DStateSelectedOver;
}

// Differs from IsSelected in the two pressed states: Pressed counts as down, while PressedSelected
// does not, since it is on its way to being deselected.
bool C3DUIElement::IsDown() const {
  return state_ == k3DStatePressed || state_ == k3DStateSelected || state_ == k3DStateSelectedOver;
}

// Hidden counts as disabled, but DisabledOver does not.
bool C3DUIElement::IsDisabled() const { return state_ == k3DStateHidden || state_ == k3DStateDisabled; }

void C3DUIElement::SetSelected(bool selected) { SetState(selected ? k3DStateSelected : k3DStateNormal); }

void C3DUIElement::SetState(int32_t state) {
  if (stateDrivesVisibility_ != 0) {
    if (state == k3DStateHidden) {
      HideMesh();
    } else if (meshHidden_ != 0) {
      ShowMesh();
    }
  }
  state_ = state;
}

bool C3DUIElement::IsCollisionPiece(const CMeshInstance& instance) {
  return StartsWithNoCase(instance.GetName(), kCollisionPrefix);
}

void C3DUIElement::HideMesh(CMeshInstance* instance) {
  if (instance == nullptr) instance = mesh_;
  if (instance != nullptr) instance->SetVisible(false, true);
  // The flag belongs to the element, so it is set even if another instance was passed or there is
  // no mesh.
  meshHidden_ = 1;
}

void C3DUIElement::ShowMesh(CMeshInstance* instance) {
  if (instance == nullptr) instance = mesh_;
  if (instance != nullptr && !IsCollisionPiece(*instance)) {
    instance->SetVisible(true, false);
    for (const LinkedInstance& child : instance->GetLinkedChildren()) {
      // The null test is essential: a null argument means the element's own mesh, so the walk
      // would start over without end.
      if (child.instance != nullptr && !IsCollisionPiece(*child.instance)) ShowMesh(child.instance.get());
    }
  }
  meshHidden_ = 0;
}

void C3DUIElement::Update(float dt) {
  if (!IsPointerOverState(state_)) {
    hoverTime_ = 0.0f;
    return;
  }
  hoverTime_ += dt;
  // The delay has to be exceeded: with updates of 0.25 s the text appears on the third, at 0.75.
  // The text is shared, so the last element to write it wins.
  if (hoverTime_ > kTooltipDelay) GlobalTooltipText() = tooltip_;
}

void C3DUIElement::BindCollisionJoints(CMeshInstance* piece) {
  // The piece serves as its own hit area unless a directly linked collision piece is found; the
  // first one found is used and hidden.
  mesh_ = collisionMesh_ = piece;
  if (piece == nullptr) return;
  for (const LinkedInstance& child : piece->GetLinkedChildren()) {
    if (child.instance != nullptr && IsCollisionPiece(*child.instance)) {
      collisionMesh_ = child.instance.get();
      collisionMesh_->SetVisible(false, true);
      return;
    }
  }
}

void C3DUIElement::SetMesh(CUIMeshInstance* scene, bool bind) {
  sceneInstance_ = scene;
  if (bind) BindCollisionJoints(scene);
}

bool C3DUIElement::MakePointerRay(int x, int y, RayInfo& ray) const {
  const TCamera* camera = parent_ != nullptr ? parent_->GetCamera() : nullptr;
  if (camera == nullptr) return false;
  float nx = 0.0f;
  float ny = 0.0f;
  if (const float* box = parent_->GetViewport()) {
    const float w = box[3] - box[0];
    const float h = box[4] - box[1];
    // Height is divided by the width too, matching the camera's single field of view. In a box
    // from 100, 50 to 500, 350 the point 400, 350 gives 0.5 and 0.75. A zero width leaves the ray
    // in the centre.
    if (w != 0.0f) {
      nx = (2.0f * (static_cast<float>(x) - box[0]) - w) / w;
      ny = (2.0f * (static_cast<float>(y) - box[1]) - h) / w;
    }
  } else {
    ScreenToNormalized(static_cast<float>(x), static_cast<float>(y), nx, ny);
  }
  const float t = std::tan(camera->fieldOfView * 0.5f);
  const COrientation& frame = camera->frame;
  // Axis 0 points forward; screen right and down run against axes 1 and 2. With a field of view of
  // 90 degrees t is 1, so nx = 1 lies 45 degrees off the centre.
  const TVector direction = frame.GetAxis(0) - frame.GetAxis(1) * (nx * t) - frame.GetAxis(2) * (ny * t);
  // The direction is deliberately not normalized: its forward part is 1, so the ray ends on the
  // far plane at any angle.
  ray = RayInfo(frame.position, frame.position + direction * camera->farPlane);
  ray.Flags = 1;
  ray.ResetResult();
  return true;
}

bool C3DUIElement::HitTextBox(int x, int y, CXFormNode* node, const COrientation& frame, const float box[6],
                              HitRecord& out) const {
  RayInfo ray;
  // On this exit out is left untouched, so the caller must not read it unless it was set
  // beforehand.
  if (node == nullptr || !MakePointerRay(x, y, ray)) return false;
  COrientation world;
  ComposeOrientations(node->GetWorld(), frame, world);
  // p0 is the corner where u and v are 0; p1 lies along the text from it and p2 below it.
  const TVector p0 = world.TransformPoint(TVector(box[3], box[1], box[5]));
  const TVector p1 = world.TransformPoint(TVector(box[3], box[4], box[5]));
  const TVector p2 = world.TransformPoint(TVector(box[3], box[1], box[2]));
  TVector normal;
  (p1 - p0).Cross(p2 - p0, normal);
  // Turning the normal towards the ray's start lets the text be hit from either side.
  if ((ray.Start - p0).Dot(normal) < 0.0f) normal = normal * -1.0f;
  const bool hit = ray.IntersectPolygon(p0, p1, p2, normal, true, 0);
  out = ray.Hit;
  return hit;
}

bool C3DUIElement::HitTest(int x, int y) {
  RayInfo ray;
  if (collisionMesh_ == nullptr || !MakePointerRay(x, y, ray)) return false;
  return collisionMesh_->IntersectRay(ray, true);
}
