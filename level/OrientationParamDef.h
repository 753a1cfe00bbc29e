#pragma once
// Frame values (COrientation: three rotation rows, then the position).
#include "level/ParamDef.h"

class COrientationParamDef : public CParamDef {
 public:
  COrientationParamDef() : CParamDef(kParamOrientation, "Orientation") {}
  uint32_t GetValueSize() const override { return 48; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "OrientationEdit"; }

  C3DUIElement* XField = nullptr;
  C3DUIElement* YField = nullptr;
  C3DUIElement* ZField = nullptr;
  C3DUIElement* PickButton = nullptr;
  C3DUIElement* MoveButton = nullptr;
  C3DUIElement* RotateButton = nullptr;
  C3DUIElement* FocusButton = nullptr;
  int32_t DraggedAxis = -1;
};
