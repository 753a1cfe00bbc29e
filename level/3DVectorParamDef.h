/*
 * Describes a point parameter to the level editor: the constructor gives the base class its type
 * and name, and the overrides convert, edit and draw a value that callers pass as an untyped
 * pointer.
 */
#pragma once
// Point values (TVector), written "(x,y,z)".
#include "level/HandleParamDef.h"

class C3DVectorParamDef : public CHandleParamDef {
 public:
  C3DVectorParamDef() : CHandleParamDef(kParam3DVector, "3DVector") {}
  // Three 4-byte floats, the storage that ConstructDefault fills.
  uint32_t GetValueSize() const override { return 12; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "3DVectorEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;
  bool AllowsCameraControl() const override;
  void RenderGizmo(CRenderContext& context, void* value) override;

};
