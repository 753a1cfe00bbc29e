/*
 * Edits, converts and draws a point value for the level editor. FillEditPanel binds the widgets to
 * the value, HandleEditInput then applies the selected button's mode or the typed numbers, and
 * RenderGizmo draws the result. The inherited buttons, coordinate fields and DraggedAxis carry the
 * editing state from one call to the next.
 */
#include "level/3DVectorParamDef.h"

#include <new>

#include "framework/Vector.h"
#include "framework/InputEvent.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"
#include "scene/DebugDraw.h"

// Placement new: value must point to storage the caller owns, at least GetValueSize() bytes long.
void C3DVectorParamDef::ConstructDefault(void* value) const { new (value) TVector(0.0f, 0.0f, 0.0f); }

void C3DVectorParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  AppendTriple(out, "", *static_cast<const TVector*>(value));
}

void C3DVectorParamDef::ReadText(void* value, const char* text) const {
  float n[3];
  ReadCoordinates(text, n, 3);
  static_cast<TVector*>(value)->Set(n[0], n[1], n[2]);
}

void C3DVectorParamDef::FillEditPanel(void* value) {
  BindHandleWidgets(*static_cast<TVector*>(value));
  ResetOtherModes({PickButton, MoveButton, FocusButton}, nullptr);
}

bool C3DVectorParamDef::HandleEditInput(void* value, float) {
  // Work happens on a copy that every branch stores back, so the value can change even when the
  // result is false.
  TVector v = *static_cast<TVector*>(value);
  if (IsWidgetSelected(PickButton)) {
    v = PickPointInFront();
    ResetOtherModes({PickButton, MoveButton, FocusButton}, PickButton);
    DraggedAxis = kNoAxis;
    Fields.Show(false);
  } else if (IsWidgetSelected(FocusButton)) {
    FocusCameraOn(v);
    ResetOtherModes({PickButton, MoveButton, FocusButton}, nullptr);
    DraggedAxis = kNoAxis;
    Fields.Show(false);
  } else if (IsWidgetSelected(MoveButton)) {
    Fields.Show(false);
    ResetOtherModes({PickButton, MoveButton, FocusButton}, MoveButton);
    float motion = 0.0f;
    // Just the dragged component moves: a motion of 0.5 along x turns (1,2,3) into (1.5,2,3).
    if (DragAxis(DraggedAxis, motion)) ComponentOf(v, DraggedAxis) += motion;
  } else {
    Fields.Show(true);
    DraggedAxis = kNoAxis;
    if (Fields.AnySelected()) v = Fields.Read();
  }
  *static_cast<TVector*>(value) = v;
  // While dragging or picking the line is refreshed once, when that ends.
  if (!Fields.Differ(v) || DraggedAxis != kNoAxis || IsWidgetSelected(PickButton)) return false;
  Fields.Write(v);
  return true;
}


bool C3DVectorParamDef::AllowsCameraControl() const { return !IsWidgetSelected(MoveButton); }


void C3DVectorParamDef::RenderGizmo(CRenderContext& context, void* value) {
  COrientation frame;
  // An unrotated frame keeps the handle's axes parallel to the world axes, which is what adding
  // motion to a single component assumes.
  frame.SetIdentity();
  frame.GetPosition() = *static_cast<TVector*>(value);
  DrawDebugSphere(context, frame, 0.2f, 0xFFFFFFFFu);
  DrawAxesHandle(context, frame, DraggedAxis);
}
