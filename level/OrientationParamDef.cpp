/*
 * Edits a frame, a 3x3 matrix and a position, through pick, move, rotate and focus buttons or
 * typed coordinates. FillEditPanel binds the widgets that HandleEditInput then polls; at most one
 * mode acts per poll, and DraggedAxis carries a drag from one poll to the next and into the drawn
 * handle.
 */
#include "level/OrientationParamDef.h"

#include <new>

#include "framework/Orientation.h"
#include "framework/InputEvent.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"
#include "scene/DebugDraw.h"

static_assert(sizeof(COrientation) == 48, "an orientation value is twelve floats");

void COrientationParamDef::ConstructDefault(void* value) const {
  // The value is raw storage, so the object is constructed in place rather than assigned.
  COrientation* frame = new (value) COrientation();
  frame->SetIdentity();
}

void COrientationParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  const COrientation& frame = *static_cast<const COrientation*>(value);
  // Writes the three matrix rows and then the position, twelve numbers in the order ReadText takes
  // them back.
  for (int row = 0; row < 3; ++row) AppendTriple(out, row == 0 ? "" : ", ", frame.matrix.GetRow(row));
  AppendTriple(out, ", ", frame.position);
}

void COrientationParamDef::ReadText(void* value, const char* text) const {
  float n[12];
  ReadCoordinates(text, n, 12);
  COrientation& frame = *static_cast<COrientation*>(value);
  for (int i = 0; i < 9; ++i) frame.matrix.m[i] = n[i];
  frame.position.Set(n[9], n[10], n[11]);
}

void COrientationParamDef::GetDisplayText(const void* value, std::string& out) const {
  const COrientation& frame = *static_cast<const COrientation*>(value);
  AppendTriple(out, "P", frame.position);
  AppendTriple(out, ", F", frame.matrix.GetRow(0));
}

void COrientationParamDef::FillEditPanel(void* value) {
  BindHandleWidgets(static_cast<COrientation*>(value)->position);
  RotateButton = Panel->Find("Rotate");
  ResetOtherModes({PickButton, MoveButton, RotateButton, FocusButton}, nullptr);
}

void COrientationParamDef::DragFrame(COrientation& frame, bool rotate) {
  float motion = 0.0f;
  if (!DragAxis(DraggedAxis, motion)) return;
  if (!rotate) {
    // The offset is in the frame's own axes: a motion of 2 on axis 1 gives (0, 2, 0), which
    // TransformPoint turns into a world position along that axis.
    TVector offset(0, 0, 0);
    ComponentOf(offset, DraggedAxis) = motion;
    frame.position = frame.TransformPoint(offset);
  } else if (DraggedAxis == 0) {
    frame.matrix.RotateX(motion);
  } else if (DraggedAxis == 1) {
    frame.matrix.RotateY(motion);
  } else {
    frame.matrix.RotateZ(motion);
  }
}

bool COrientationParamDef::HandleEditInput(void* value, float) {
  COrientation o = *static_cast<COrientation*>(value);
  const std::initializer_list<ParamWidget*> modes = {PickButton, MoveButton, RotateButton, FocusButton};
  if (IsWidgetSelected(PickButton)) {
    Fields.Show(false);
    o = PickOrientationInFront();
    ResetOtherModes(modes, PickButton);
    DraggedAxis = kNoAxis;
  } else if (IsWidgetSelected(FocusButton)) {
    Fields.Show(false);
    FocusCameraOn(o.position);
    ResetOtherModes(modes, nullptr);
    DraggedAxis = kNoAxis;
  } else if (IsWidgetSelected(MoveButton) || IsWidgetSelected(RotateButton)) {
    // Move wins if both buttons are selected.
    const bool rotate = !IsWidgetSelected(MoveButton);
    Fields.Show(false);
    ResetOtherModes(modes, rotate ? RotateButton : MoveButton);
    DragFrame(o, rotate);
  } else {
    Fields.Show(true);
    DraggedAxis = kNoAxis;
    // Typed coordinates count only while a field is selected; otherwise the position stays as it
    // is.
    if (Fields.AnySelected()) o.position = Fields.Read();
  }
  *static_cast<COrientation*>(value) = o;
  // A rotation alone leaves the position, so it never refreshes the line.
  if (!Fields.Differ(o.position) || DraggedAxis != kNoAxis || IsWidgetSelected(PickButton)) return false;
  // Reached only when the position differs from the fields and neither a drag nor a pick is going
  // on. During those the value already changes in place, but the fields and the true result wait
  // until they end.
  Fields.Write(o.position);
  return true;
}


bool COrientationParamDef::AllowsCameraControl() const {
  return !IsWidgetSelected(MoveButton) && !IsWidgetSelected(RotateButton);
}


void COrientationParamDef::RenderGizmo(CRenderContext& context, void* value) {
  const COrientation& frame = *static_cast<COrientation*>(value);
  DrawDebugSphere(context, frame, 0.2f, 0xFFFFFFFFu);
  DrawDebugSphere(context, frame, 1.0f, 0xFFFFFFFFu);
  DrawAxesHandle(context, frame, DraggedAxis);
}
