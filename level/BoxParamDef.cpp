/*
 * Stores a box as two corners but edits it as centre and size, with pick, move, scale and focus
 * modes beside the number fields. HandleEditInput converts the corners to centre and size, lets
 * one mode or the fields change them, then rebuilds the corners. The fields hold the last reported
 * values, which is how a finished change is noticed.
 */
#include "level/BoxParamDef.h"

#include <new>

#include "framework/Box.h"
#include "framework/InputEvent.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"
#include "scene/DebugDraw.h"

static_assert(sizeof(TBox) == 24, "a box value is six floats");

void CBoxParamDef::ConstructDefault(void* value) const {
  // Placement new, since value points to raw storage. The default is a unit cube centred on the
  // origin.
  new (value) TBox(TVector(-0.5f, -0.5f, -0.5f), TVector(0.5f, 0.5f, 0.5f));
}

void CBoxParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  const TBox& box = *static_cast<const TBox*>(value);
  AppendTriple(out, "", box.min);
  AppendTriple(out, ", ", box.max);
}

void CBoxParamDef::ReadText(void* value, const char* text) const {
  float n[6];
  ReadCoordinates(text, n, 6);
  TBox& box = *static_cast<TBox*>(value);
  box.min.Set(n[0], n[1], n[2]);
  box.max.Set(n[3], n[4], n[5]);
}

// Shows centre and size, unlike WriteText, so this text must not be fed to ReadText. Corners
// (0,0,0) and (2,4,6) show as (1,2,3) with dimensions (2,4,6).
void CBoxParamDef::GetDisplayText(const void* value, std::string& out) const {
  const TBox& box = *static_cast<const TBox*>(value);
  const TVector size = box.GetSize();
  AppendTriple(out, "", box.min + size * 0.5f);
  AppendTriple(out, ", Dims", size);
}

namespace {
TVector CentreOf(const TBox& box) { return box.min + (box.max - box.min) * 0.5f; }
}  // namespace

void CBoxParamDef::FillEditPanel(void* value) {
  const TBox& box = *static_cast<TBox*>(value);
  BindHandleWidgets(CentreOf(box));
  SizeFields.Find(*Panel, kSizeFieldNames);
  SizeFields.Prepare(box.GetSize());
  ScaleButton = Panel->Find("Scale");
  ResetOtherModes({PickButton, MoveButton, ScaleButton, FocusButton}, nullptr);
}

bool CBoxParamDef::HandleEditInput(void* value, float) {
  TBox& box = *static_cast<TBox*>(value);
  TVector centre = CentreOf(box);
  TVector size = box.GetSize();
  const std::initializer_list<ParamWidget*> modes = {PickButton, MoveButton, ScaleButton, FocusButton};
  // Captured before the modes are handled below, so it describes the buttons as they were on
  // entry.
  const bool editing = !IsWidgetSelected(PickButton) && !IsWidgetSelected(FocusButton) &&
                       !IsWidgetSelected(MoveButton) && !IsWidgetSelected(ScaleButton);
  Fields.Show(editing);
  SizeFields.Show(editing);
  if (IsWidgetSelected(PickButton)) {
    ResetOtherModes(modes, PickButton);
    centre = PickPointInFront();
  } else if (IsWidgetSelected(FocusButton)) {
    ResetOtherModes(modes, nullptr);
    FocusCameraOn(centre);
  } else if (IsWidgetSelected(MoveButton) || IsWidgetSelected(ScaleButton)) {
    // Move wins if both buttons are selected.
    const bool scale = !IsWidgetSelected(MoveButton);
    ResetOtherModes(modes, scale ? ScaleButton : MoveButton);
    float motion = 0.0f;
    // Scaling changes the full size about a fixed centre, so half the motion goes to each side:
    // size 2 with motion 1 becomes 3, from -1.5 to 1.5 around 0.
    if (DragAxis(DraggedAxis, motion)) ComponentOf(scale ? size : centre, DraggedAxis) += motion;
  } else if (Fields.AnySelected() || SizeFields.AnySelected()) {
    // The fields are read only while one is selected; otherwise the stored box keeps its own
    // values.
    centre = Fields.Read();
    size = SizeFields.Read();
  }
  if (editing || IsWidgetSelected(PickButton) || IsWidgetSelected(FocusButton)) DraggedAxis = kNoAxis;
  // A negative size swaps that axis' corners.
  box.FromPoints(centre - size * 0.5f, centre + size * 0.5f);
  const bool differs = Fields.Differ(centre) || SizeFields.Differ(size);
  // The box has already changed, but the edit is not reported during a drag or a pick. The fields
  // keep their old numbers meanwhile, so the difference is still there to report once when the
  // mode ends.
  if (!differs || DraggedAxis != kNoAxis || IsWidgetSelected(PickButton)) return false;
  Fields.Write(centre);
  SizeFields.Write(size);
  return true;
}


// Moving and scaling take the camera controls away; picking and focusing leave them available.
bool CBoxParamDef::AllowsCameraControl() const {
  return !IsWidgetSelected(MoveButton) && !IsWidgetSelected(ScaleButton);
}


void CBoxParamDef::RenderGizmo(CRenderContext& context, void* value) {
  const TBox& box = *static_cast<TBox*>(value);
  DrawDebugBox(context, box, 0xFFFFFFFFu);
  COrientation frame;
  frame.SetIdentity();
  frame.GetPosition() = CentreOf(box);
  DrawAxesHandle(context, frame, DraggedAxis);
}
