#pragma once
// Text values: the value is a pointer to a heap NUL-terminated text that the
// value owns. Written in double quotes, with quotes and line
// breaks escaped (ParamText.h).
#include "level/ParamDef.h"

class CStringParamDef : public CParamDef {
 public:
  CStringParamDef() : CParamDef(kParamString, "String") {}
  uint32_t GetValueSize() const override { return sizeof(char*); }
  void ConstructDefault(void* value) const override;
  void Destroy(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "SingleValue"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;

  ParamWidget* ValueField = nullptr;
};
