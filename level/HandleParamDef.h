#pragma once
// The kinds with a place in the world (3DVector, Orientation, Box): their
// position fields, the Pick, Move and Focus modes held in buttons, the axis
// the mouse drags, and a click that ends picking.
#include "level/ParamDef.h"
#include "level/ParamEditSpace.h"
#include "level/ParamWidget.h"

class CHandleParamDef : public CParamDef {
 public:
  using CParamDef::CParamDef;
  void HandleEditEvent(void* value, const InputEvent& event) override;
  // Held still while picking and while an axis is dragged: the engine's mouse
  // gives relative motion only while the game's cursor is hidden.
  bool UsesFreeCursor() const override { return !IsWidgetSelected(PickButton) && DraggedAxis == kNoAxis; }

  CoordinateFields Fields;  // the position (a box's centre)
  ParamWidget* PickButton = nullptr;
  ParamWidget* MoveButton = nullptr;
  ParamWidget* FocusButton = nullptr;
  int32_t DraggedAxis = kNoAxis;

 protected:
  // Finds the fields and the three buttons, writes the fields with the
  // position, and ends any drag; the caller resets its modes.
  void BindHandleWidgets(const TVector& position);
};
