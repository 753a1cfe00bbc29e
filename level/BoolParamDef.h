/*
 * Describes the boolean parameter type to the editor: its size, its text form and its edit panel.
 */
#pragma once
// Boolean values: one byte, written "true" or "false".
#include "level/ParamDef.h"

class ParamWidget;

class CBoolParamDef : public CParamDef {
 public:
  CBoolParamDef() : CParamDef(kParamBoolean, "Boolean") {}
  uint32_t GetValueSize() const override { return 1; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  // The displayed text is the same as the written text, so a change to WriteText alters both.
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "BooleanEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;

  // Both pointers stay null until FillEditPanel has looked them up in the panel.
  ParamWidget* CheckBox = nullptr;
  ParamWidget* Label = nullptr;
};
