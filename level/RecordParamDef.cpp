/*
 * Treats a value as an array of pointers and hands each field's block to that field's own kind for
 * writing, reading and display. The field list is fixed at construction, and its order is the slot
 * order, so slot i must hold a block that kind i understands. Reading finds each field by its
 * label instead of by position.
 */
#include "level/RecordParamDef.h"

#include "framework/KeyValueReader.h"
#include "level/ParamText.h"

namespace {
// Even for a const record the slots come back as writable pointers, because only the array is
// const, not the blocks.
void* const* FieldsOf(const void* value) { return static_cast<void* const*>(value); }
}  // namespace

CRecordParamDef::CRecordParamDef(std::string name, std::vector<ParamRecordField> fields)
    : CParamDef(kParamRecord, std::move(name)), fields_(std::move(fields)) {}

uint32_t CRecordParamDef::GetElementCount(const void*) const { return static_cast<uint32_t>(fields_.size()); }

// An index past the last field gives null here and in GetElement, so callers can probe without
// checking the count.
CParamDef* CRecordParamDef::GetElementKind(const void*, uint32_t index) const {
  return index < fields_.size() ? fields_[index].Kind : nullptr;
}

void* CRecordParamDef::GetElement(void* value, uint32_t index) const {
  return index < fields_.size() ? FieldsOf(value)[index] : nullptr;
}

void CRecordParamDef::WriteText(const void* value, std::string& out, uint32_t depth) const {
  OpenBlock(out);
  for (size_t i = 0; i < fields_.size(); ++i) {
    BeginLine(out, depth + 1);
    out += fields_[i].Label + " = ";
    fields_[i].Kind->WriteText(FieldsOf(value)[i], out, depth + 1);
    EndLine(out);
  }
  CloseBlock(out, depth);
}

void CRecordParamDef::ReadText(void* value, const char* text) const {
  std::string field;
  for (size_t i = 0; i < fields_.size(); ++i) {
    // An absent label leaves the field's block as it was.
    if (!GetValueText(text, fields_[i].Label.c_str(), field)) continue;
    void* slot = FieldsOf(value)[i];
    // The block must already hold a constructed value. Destroying it and building the default
    // first means a partial text starts from defaults, not from old contents.
    fields_[i].Kind->Destroy(slot);
    fields_[i].Kind->ConstructDefault(slot);
    fields_[i].Kind->ReadText(slot, field.c_str());
  }
}

void CRecordParamDef::GetElementText(uint32_t index, std::string& out) const {
  if (index < fields_.size()) out += fields_[index].Label + " = ";
}

void CRecordParamDef::GetDisplayText(const void* value, std::string& out) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out += "; ";
    GetElementText(static_cast<uint32_t>(i), out);
    fields_[i].Kind->GetDisplayText(FieldsOf(value)[i], out);
  }
}
