#pragma once
// Predicate and script values: a type index into one of the AI manager's type
// lists and the type's own data value, which the value owns. A value shows its
// data as its one element. Without an AI manager both lists are empty.
#include "level/ParamAIServices.h"
#include "level/ParamDef.h"

struct ParamTypedValue {
  uint32_t TypeIndex;
  void* Data;
};

inline constexpr uint32_t kNoScriptType = 0xFFFFFFFFu;

class CTypedDataParamDef : public CParamDef {
 public:
  CTypedDataParamDef(uint32_t code, const char* name, ParamTypeList list, uint32_t defaultIndex)
      : CParamDef(code, name), list_(list), defaultIndex_(defaultIndex) {}

  uint32_t GetElementCount(const void* value) const override;
  CParamDef* GetElementKind(const void* value, uint32_t index) const override;
  void* GetElement(void* value, uint32_t index) const override;
  uint32_t GetValueSize() const override { return sizeof(ParamTypedValue); }
  void ConstructDefault(void* value) const override;
  void Destroy(void* value) const override;
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "EnumEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;

  // The type's name, "NULL" for an index that names no type.
  const char* GetTypeName(uint32_t index) const;
  // The type's data kind, null when it takes none or the index names no type.
  CParamDef* GetDataKind(uint32_t index) const;

  ParamWidget* ListBox = nullptr;
  ParamWidget* CurrentLabel = nullptr;
  ParamWidget* ChangeButton = nullptr;

 private:
  // The value takes the chosen type with a new default data value; the old
  // data goes unless the new type adopts it.
  void ChangeType(ParamTypedValue& typed, uint32_t chosen) const;

  ParamTypeList list_;
  uint32_t defaultIndex_;
};

class CPredicateParamDef : public CTypedDataParamDef {
 public:
  CPredicateParamDef() : CTypedDataParamDef(kParamPredicate, "Predicate", ParamTypeList::kPredicates, 0) {}
};

class CScriptParamDef : public CTypedDataParamDef {
 public:
  CScriptParamDef() : CTypedDataParamDef(kParamScript, "Script", ParamTypeList::kScripts, kNoScriptType) {}
};
