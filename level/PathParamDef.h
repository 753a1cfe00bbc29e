#pragma once
// Path values: a pointer to a C3DPath that the AI manager owns. Building a
// default and destroying a value both store no path; a path is never deleted here.
#include "level/ParamDef.h"

class C3DPath;

class CPathParamDef : public CParamDef {
 public:
  CPathParamDef() : CParamDef(kParamPath, "Path") {}
  uint32_t GetValueSize() const override { return sizeof(C3DPath*); }
  void ConstructDefault(void* value) const override;
  void Destroy(void* value) const override { ConstructDefault(value); }
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  // "" or "NULL" in any case: no path; another name: the AI manager's path of that name.
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "PathEdit"; }
};
