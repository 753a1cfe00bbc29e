#pragma once
// Frame values (COrientation: three rotation rows, then the position).
#include "level/HandleParamDef.h"

class COrientationParamDef : public CHandleParamDef {
 public:
  COrientationParamDef() : CHandleParamDef(kParamOrientation, "Orientation") {}
  uint32_t GetValueSize() const override { return 48; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "OrientationEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;
  bool AllowsCameraControl() const override;
  void RenderGizmo(CRenderContext& context, void* value) override;

  ParamWidget* RotateButton = nullptr;

 private:
  // One frame of the Move or Rotate drag along or about the frame's own axis.
  void DragFrame(COrientation& frame, bool rotate);
};
