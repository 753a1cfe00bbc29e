/*
 * Describes a four-byte float to the parameter editor: its storage, its text form and its editing
 * panel.
 */
#pragma once
// 32-bit float values, written with two decimals.
#include "level/ParamDef.h"

class CNumberParamDef : public CParamDef {
 public:
  CNumberParamDef() : CParamDef(kParamNumber, "Number") {}
  uint32_t GetValueSize() const override { return 4; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "SingleValue"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;

  // Set by FillEditPanel and read by HandleEditInput, so the panel has to be filled before input
  // is polled.
  ParamWidget* ValueField = nullptr;
};
