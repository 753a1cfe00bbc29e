#pragma once
// A record of named fields, each a value of its own kind: the form in which a
// holder hands several values of different kinds to the parameter editor as
// one. The value is one pointer per field, to a block the holder owns; the
// record kind neither builds nor frees the fields' blocks, and reading a text
// changes only the fields the text names.
#include <string>
#include <vector>

#include "level/ParamDef.h"

struct ParamRecordField {
  std::string Label;
  CParamDef* Kind;
};

class CRecordParamDef : public CParamDef {
 public:
  CRecordParamDef(std::string name, std::vector<ParamRecordField> fields);

  uint32_t GetElementCount(const void* value) const override;
  CParamDef* GetElementKind(const void* value, uint32_t index) const override;
  void* GetElement(void* value, uint32_t index) const override;
  uint32_t GetValueSize() const override { return static_cast<uint32_t>(fields_.size() * sizeof(void*)); }
  // "{ <label> = <field text> ... }", one line per field.
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  // Each field whose label stands as a top-level key is rebuilt from its text.
  void ReadText(void* value, const char* text) const override;
  void GetElementText(uint32_t index, std::string& out) const override;
  // "<label> = <field display>", the fields joined by "; ".
  void GetDisplayText(const void* value, std::string& out) const override;

 private:
  std::vector<ParamRecordField> fields_;
};
