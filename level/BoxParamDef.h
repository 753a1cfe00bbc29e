/*
 * Adds size fields and a scale mode to the shared handle editor, so a box can be resized as well
 * as moved.
 */
#pragma once
// Box values (TBox: minimum corner, maximum corner).
#include "level/HandleParamDef.h"

class CBoxParamDef : public CHandleParamDef {
 public:
  CBoxParamDef() : CHandleParamDef(kParamBox, "Box") {}
  // Must equal the size of TBox, six 4-byte floats; the source file asserts this.
  uint32_t GetValueSize() const override { return 24; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "BoxEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;
  bool AllowsCameraControl() const override;
  void RenderGizmo(CRenderContext& context, void* value) override;

  // Holds the box's size, while the inherited Fields hold its centre.
  CoordinateFields SizeFields;
  ParamWidget* ScaleButton = nullptr;
};
