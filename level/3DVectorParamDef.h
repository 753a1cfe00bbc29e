#pragma once
// Point values (TVector), written "(x,y,z)".
#include "level/ParamDef.h"

class C3DVectorParamDef : public CParamDef {
 public:
  C3DVectorParamDef() : CParamDef(kParam3DVector, "3DVector") {}
  uint32_t GetValueSize() const override { return 12; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "3DVectorEdit"; }

  C3DUIElement* XField = nullptr;
  C3DUIElement* YField = nullptr;
  C3DUIElement* ZField = nullptr;
  C3DUIElement* PickButton = nullptr;
  C3DUIElement* MoveButton = nullptr;
  C3DUIElement* FocusButton = nullptr;
  int32_t DraggedAxis = -1;
};
