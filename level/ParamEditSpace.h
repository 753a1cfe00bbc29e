#pragma once
// The 3D handles' shared operations: where the camera looks, bringing the
// camera to a point, and dragging one axis with the mouse. The camera is the
// current level's current camera; the pick ray runs through the level's octree.
#include <cstdint>
#include <initializer_list>

#include "framework/Orientation.h"
#include "framework/Vector.h"

class TCamera;

inline constexpr float kPickRayLength = 20.0f;
inline constexpr uint32_t kPickQueryMask = 0x100000;
inline constexpr float kFocusDistance = 5.0f;
// The drag's mouse codes in the order they are looked at; code i drags axis i.
inline constexpr uint32_t kDragMouseCodes[3] = {1, 3, 2};
inline constexpr int32_t kNoAxis = -1;

// The level's current camera; null without a level.
TCamera* GetEditCamera();
// The point 20 m along the view, or just before what the ray hits first.
TVector PickPointInFront();
// A frame lying on the surface the view ray hits (third axis its normal), or
// the identity rotation at the ray's end.
COrientation PickOrientationInFront();
// The camera keeps its line of sight and stops 5 m short of the point, facing it.
void FocusCameraOn(const TVector& point);
// Runs the mouse drag of one axis: starts on the first active code, ends when
// that code is released. True with the frame's horizontal motion while an
// axis is dragged.
bool DragAxis(int32_t& axis, float& motion);
// The bar drawn around the centre while an axis is dragged: 1.1 along that
// axis, 0.1 along the others, in the axis' colour.
struct AxisBar {
  float min[3];
  float max[3];
  uint32_t colour;
};
AxisBar AxisBarOf(int32_t axis);

class ParamWidget;
class CRenderContext;

// The bound-action codes the editor delivers for a click (select) and for
// the right button (cancel); 44 is the default action of Enter and a click.
inline constexpr int32_t kSelectActionCode = 19;
inline constexpr int32_t kCancelActionCode = 20;
inline constexpr int32_t kAcceptActionCode = 44;

float& ComponentOf(TVector& v, int32_t axis);

// Modes held in the buttons' selected states: selecting one resets the others.
void ResetOtherModes(std::initializer_list<ParamWidget*> modes, const ParamWidget* kept);

// Three coordinate fields (x, y, z) of a panel.
struct CoordinateFields {
  ParamWidget* field[3] = {};

  void Find(ParamWidget& panel, const char* const names[3]);
  // Digits-only, then written with v.
  void Prepare(const TVector& v);
  void Write(const TVector& v);
  TVector Read() const;
  bool AnySelected() const;
  void Show(bool visible);
  // Whether v lies more than 0.05 from the numbers the fields show.
  bool Differ(const TVector& v) const;
};

inline constexpr const char* kPositionFieldNames[3] = {"EditX", "EditY", "EditZ"};
inline constexpr const char* kSizeFieldNames[3] = {"EditDX", "EditDY", "EditDZ"};

// Axes of 1.0 in the frame's directions and, while an axis is dragged, its
// bar along that axis of the frame.
void DrawAxesHandle(CRenderContext& context, const COrientation& frame, int32_t draggedAxis);
