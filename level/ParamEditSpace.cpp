/*
 * Turns the current level's camera and the mouse into the points, frames and drag motion used by
 * the 3D handles, and carries vectors to and from three text fields. Both pick functions share one
 * view ray, which gives either a hit or its own end point. Dragging keeps no state here: the
 * caller holds the axis between calls and passes it in again. Where the level or the input service
 * is absent, the functions return a fixed fallback or do nothing.
 */
#include "level/ParamEditSpace.h"

#include <cstdio>

#include "framework/Camera.h"
#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "level/ParamWidget.h"
#include "scene/DebugDraw.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

constexpr float kPickStandOff = 0.5f;
constexpr float kFramePickStandOff = 0.1f;
constexpr uint32_t kAxisColours[3] = {0xFFC80000u, 0xFF00C800u, 0xFF0000C8u};

CGameLevel* EditLevel() { return dynamic_cast<CGameLevel*>(GetCurrentLevel()); }

// The view ray's end and, with a hit, the hit; false without one.
bool CastViewRay(const TCamera& camera, TVector& end, HitRecord& hit) {
  const TVector eye = camera.frame.GetPosition();
  // The end is set before any early return, because the callers use it as their result when there
  // is no hit.
  end = eye + camera.frame.GetAxis(0) * kPickRayLength;
  CGameLevel* level = EditLevel();
  COctree* octree = level != nullptr ? level->GetOctree() : nullptr;
  if (octree == nullptr) return false;
  RayInfo ray(eye, end);
  CBoundedObject* object = nullptr;
  // The hit fraction is a share of the ray's length, so anything above 1 lies past its end; 0.25
  // would be 5 units from the eye.
  if (!octree->QueryIntersection(ray, &object, kPickQueryMask, true, 0) || ray.Hit.HitFraction > 1.0f) return false;
  hit = ray.Hit;
  return true;
}

}  // namespace

TCamera* GetEditCamera() {
  CGameLevel* level = EditLevel();
  return level != nullptr ? &level->GetCurrentGenericCamera()->view : nullptr;
}

TVector PickPointInFront() {
  const TCamera* camera = GetEditCamera();
  if (camera == nullptr) return TVector(0, 0, 0);
  TVector end;
  HitRecord hit;
  if (!CastViewRay(*camera, end, hit)) return end;
  // Stepping back along the view keeps the point in front of the surface: a hit 10 units away
  // gives a point 9.5 units away.
  return hit.HitPoint - camera->frame.GetAxis(0) * kPickStandOff;
}

COrientation PickOrientationInFront() {
  COrientation frame;
  frame.SetIdentity();
  const TCamera* camera = GetEditCamera();
  if (camera == nullptr) return frame;
  TVector end;
  HitRecord hit;
  if (!CastViewRay(*camera, end, hit)) {
    frame.GetPosition() = end;
    return frame;
  }
  const TVector n = hit.HitNormal;
  // The helper axis must not run along the normal, or the cross product shrinks to nothing. A
  // normal within 0.1 of +X therefore takes Y; a normal of (0, 0, 1) takes X.
  const TVector h = (n - TVector(1, 0, 0)).Length() < 0.1f ? TVector(0, 1, 0) : TVector(1, 0, 0);
  TVector r;
  n.Cross(h, r);
  r.Normalize();  // a zero row stays as it is
  TVector first;
  r.Cross(n, first);
  frame.GetMatrix().SetRow(0, first);
  frame.GetMatrix().SetRow(1, r);
  frame.GetMatrix().SetRow(2, n);
  frame.GetPosition() = hit.HitPoint - camera->frame.GetAxis(0) * kFramePickStandOff;
  return frame;
}

void FocusCameraOn(const TVector& point) {
  TCamera* camera = GetEditCamera();
  if (camera == nullptr) return;
  TVector towards = point - camera->frame.GetPosition();
  towards.Normalize();  // the eye on the point leaves it as it is
  // The eye is moved before it is turned, so the turn starts from its final place. An eye only 2
  // units from the point is moved back to 5.
  camera->frame.GetPosition() = point - towards * kFocusDistance;
  camera->frame.TurnTowards(point, true);
}

bool DragAxis(int32_t& axis, float& motion) {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  if (input == nullptr) {
    axis = kNoAxis;
    return false;
  }
  if (axis == kNoAxis) {
    // The first active code in the list wins when several are held. Code 3 alone is found at i = 1
    // and so drags axis 1.
    for (int32_t i = 0; i < 3 && axis == kNoAxis; ++i) {
      if (input->IsMouseInputActive(kDragMouseCodes[i])) axis = i;
    }
    if (axis != kNoAxis) DebugPrintf("Parameter editor: dragging axis %d\n", static_cast<int>(axis));
  }
  if (axis == kNoAxis) return false;
  // Once an axis is chosen only its own code counts, so pressing another button midway does not
  // switch axes.
  if (!input->IsMouseInputActive(kDragMouseCodes[axis])) {
    axis = kNoAxis;
    return false;
  }
  float y = 0.0f;
  // The vertical motion is read and dropped. The caller's motion is written only on this path, so
  // it means nothing after a false return.
  input->GetMouseMotion(motion, y);
  return true;
}

AxisBar AxisBarOf(int32_t axis) {
  // Axis 1 gives a box from (-0.1, -1.1, -0.1) to (0.1, 1.1, 0.1); an axis outside 0 to 2 gives
  // the small cube with colour 0.
  AxisBar bar{{-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, 0};
  if (axis < 0 || axis > 2) return bar;
  bar.min[axis] = -1.1f;
  bar.max[axis] = 1.1f;
  bar.colour = kAxisColours[axis];
  return bar;
}

float& ComponentOf(TVector& v, int32_t axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

void ResetOtherModes(std::initializer_list<ParamWidget*> modes, const ParamWidget* kept) {
  for (ParamWidget* mode : modes) {
    if (mode != kept) ResetWidget(mode);
  }
}

void CoordinateFields::Find(ParamWidget& panel, const char* const names[3]) {
  for (int i = 0; i < 3; ++i) field[i] = panel.Find(names[i]);
}

void CoordinateFields::Prepare(const TVector& v) {
  for (ParamWidget* f : field) {
    if (f != nullptr) f->SetDigitsOnly(true);
  }
  Write(v);
}

void CoordinateFields::Write(const TVector& v) {
  TVector copy = v;
  for (int i = 0; i < 3; ++i) {
    char text[64];
    // The largest float needs 39 digits, a sign, the point and two decimals, which fits the 64
    // bytes.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ComponentOf(copy, i)));
    WriteWidget(field[i], text);
  }
}

TVector CoordinateFields::Read() const {
  TVector v;
  // The fields hold two decimals, so a written 1.234 is read back as 1.23.
  for (int i = 0; i < 3; ++i) ComponentOf(v, i) = static_cast<float>(DecimalToDouble(FirstLineOf(field[i]).c_str()));
  return v;
}

bool CoordinateFields::AnySelected() const {
  for (const ParamWidget* f : field) {
    if (IsWidgetSelected(f)) return true;
  }
  return false;
}

void CoordinateFields::Show(bool visible) {
  for (ParamWidget* f : field) ShowWidget(f, visible);
}

// Rounding to two decimals shifts a component by about 0.005 at most, under 0.01 over all three,
// so a vector just written does not count as changed.
bool CoordinateFields::Differ(const TVector& v) const { return (v - Read()).Length() > 0.05f; }

void DrawAxesHandle(CRenderContext& context, const COrientation& frame, int32_t draggedAxis) {
  DrawDebugAxes(context, frame, 1.0f);
  if (draggedAxis == kNoAxis) return;
  const AxisBar bar = AxisBarOf(draggedAxis);
  DrawDebugOrientedBox(context, bar.min[0], bar.min[1], bar.min[2], bar.max[0], bar.max[1], bar.max[2], frame,
                       bar.colour);
}
