#pragma once
// Enumeration values: an index into the kind's own name list. The world makes
// one of these ("Characters"), which the level's character loader fills.
#include <string>
#include <vector>

#include "level/ParamDef.h"

inline constexpr uint32_t kInvalidEnumValue = 0xFFFFFFFFu;

class CEnumParamDef : public CParamDef {
 public:
  CEnumParamDef(uint32_t code, std::string name) : CParamDef(code, std::move(name)) {}
  uint32_t GetValueSize() const override { return 4; }
  void ConstructDefault(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "EnumEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;

  // The first name equal to the text ignoring letter case, kInvalidEnumValue when none.
  uint32_t FindValue(const char* text) const;
  // The name, or "INVALID" for an index past the list.
  const char* GetValueName(uint32_t index) const;

  ParamWidget* ListBox = nullptr;
  ParamWidget* CurrentLabel = nullptr;
  ParamWidget* ChangeButton = nullptr;
  std::vector<std::string> Names;
};
