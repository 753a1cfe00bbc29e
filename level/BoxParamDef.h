#pragma once
// Box values (TBox: minimum corner, maximum corner).
#include "level/ParamDef.h"

class CBoxParamDef : public CParamDef {
 public:
  CBoxParamDef() : CParamDef(kParamBox, "Box") {}
  uint32_t GetValueSize() const override { return 24; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "BoxEdit"; }

  C3DUIElement* CentreFields[3] = {};
  C3DUIElement* SizeFields[3] = {};
  C3DUIElement* PickButton = nullptr;
  C3DUIElement* MoveButton = nullptr;
  C3DUIElement* ScaleButton = nullptr;
  C3DUIElement* FocusButton = nullptr;
  int32_t DraggedAxis = -1;
};
