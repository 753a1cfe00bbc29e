/*
 * Connects the panel's position fields and its three mode buttons to the definition, and ends
 * picking when a select or accept action arrives while Pick is selected.
 */
#include "level/HandleParamDef.h"

#include "framework/InputEvent.h"

void CHandleParamDef::HandleEditEvent(void*, const InputEvent& event) {
  if (IsWidgetSelected(PickButton) && (event.code == kSelectActionCode || event.code == kAcceptActionCode)) {
    ResetWidget(PickButton);
  }
}

void CHandleParamDef::BindHandleWidgets(const TVector& position) {
  Fields.Find(*Panel, kPositionFieldNames);
  PickButton = Panel->Find("Pick");
  MoveButton = Panel->Find("Move");
  FocusButton = Panel->Find("Focus");
  Fields.Prepare(position);
  DraggedAxis = kNoAxis;
}
