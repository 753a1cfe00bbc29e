/*
 * Handles values that pair a type index with a heap block laid out by that type's data kind. Names
 * and kinds are looked up through the AI services on each use, and reading, writing and destroying
 * the block are passed on to the kind. The index must describe the block for as long as the block
 * lives, so old data is destroyed or handed over before the index changes. The edit panel changes
 * a value through ChangeType, the text reader by rebuilding it.
 */
#include "level/TypedDataParamDef.h"

#include <cstdlib>

#include "framework/KeyValueReader.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"

namespace {
ParamTypedValue& TypedOf(void* value) { return *static_cast<ParamTypedValue*>(value); }
const ParamTypedValue& TypedOf(const void* value) { return *static_cast<const ParamTypedValue*>(value); }

// Data kinds may nest typed values inside blocks; the text decides how deep,
// so the depth is bounded to keep a hostile text from exhausting the stack.
constexpr int kMaxNesting = 32;
// Counts the typed values being read inside one another on this thread; the outermost is read at
// depth 0.
thread_local int g_readDepth = 0;
}  // namespace

const char* CTypedDataParamDef::GetTypeName(uint32_t index) const {
  CParamAIServices* services = GetParamAIServices();
  // kNoScriptType is the largest index, so it fails the range test and is shown and written as
  // "NULL".
  if (services == nullptr || index >= services->GetTypeCount(list_)) return "NULL";
  const char* name = services->GetTypeName(list_, index);
  return name != nullptr ? name : "NULL";
}

CParamDef* CTypedDataParamDef::GetDataKind(uint32_t index) const {
  CParamAIServices* services = GetParamAIServices();
  if (services == nullptr || index >= services->GetTypeCount(list_)) return nullptr;
  return services->GetTypeDataKind(list_, index);
}

uint32_t CTypedDataParamDef::GetElementCount(const void* value) const {
  const ParamTypedValue& typed = TypedOf(value);
  // GetElementKind and GetElement both test against this count, so they give a kind and a block
  // together or neither.
  return typed.Data != nullptr && GetDataKind(typed.TypeIndex) != nullptr ? 1 : 0;
}

CParamDef* CTypedDataParamDef::GetElementKind(const void* value, uint32_t index) const {
  return index < GetElementCount(value) ? GetDataKind(TypedOf(value).TypeIndex) : nullptr;
}

void* CTypedDataParamDef::GetElement(void* value, uint32_t index) const {
  return index < GetElementCount(value) ? TypedOf(value).Data : nullptr;
}

// Treats the value as raw memory: a block it already holds is not freed, so a live value needs
// Destroy first.
void CTypedDataParamDef::ConstructDefault(void* value) const { TypedOf(value) = {defaultIndex_, nullptr}; }

void CTypedDataParamDef::Destroy(void* value) const {
  ParamTypedValue& typed = TypedOf(value);
  if (typed.Data == nullptr) return;
  CParamDef* kind = GetDataKind(typed.TypeIndex);
  // The kind releases what the data itself owns, then the block goes. This needs the index the
  // data was built with. Clearing the pointer afterwards makes a second call do nothing.
  if (kind != nullptr) kind->Destroy(typed.Data);
  std::free(typed.Data);
  typed.Data = nullptr;
}

void CTypedDataParamDef::WriteText(const void* value, std::string& out, uint32_t depth) const {
  const ParamTypedValue& typed = TypedOf(value);
  OpenBlock(out);
  BeginLine(out, depth + 1);
  AppendFormat(out, "type = \"%s\"", GetTypeName(typed.TypeIndex));
  EndLine(out);
  CParamDef* kind = GetDataKind(typed.TypeIndex);
  // The data line is left out when there is no block, so the type line may stand alone.
  if (kind != nullptr && typed.Data != nullptr) {
    BeginLine(out, depth + 1);
    out += "data = ";
    kind->WriteText(typed.Data, out, depth + 1);
    EndLine(out);
  }
  CloseBlock(out, depth);
}

void CTypedDataParamDef::ReadText(void* value, const char* text) const {
  // Reads the old pointer, so the value must have been constructed before.
  Destroy(value);
  ParamTypedValue& typed = TypedOf(value);
  std::string name;
  GetQuotedValue(text, "type", name);
  CParamAIServices* services = GetParamAIServices();
  const int32_t found = services != nullptr ? services->FindType(list_, name.c_str()) : -1;
  // An unknown predicate name reads as the default predicate; an unknown script is none.
  typed.TypeIndex = found >= 0 ? static_cast<uint32_t>(found) : defaultIndex_;
  typed.Data = nullptr;
  // The fallback type gets no data block, even if it has a data kind.
  if (found < 0) return;
  CParamDef* kind = GetDataKind(typed.TypeIndex);
  // Depths 0 to 31 get data; a value at depth 32 keeps its type but has no data, which ends the
  // recursion.
  if (kind == nullptr || g_readDepth >= kMaxNesting) return;
  typed.Data = std::malloc(kind->GetValueSize());
  if (typed.Data == nullptr) return;
  // The block must be a valid value before it is read into, because a kind's ReadText may first
  // destroy what is there, as this class does; on raw memory that would free a garbage pointer.
  kind->ConstructDefault(typed.Data);
  std::string data;
  GetValueText(text, "data", data);
  ++g_readDepth;
  kind->ReadText(typed.Data, data.c_str());
  --g_readDepth;
}

void CTypedDataParamDef::GetDisplayText(const void* value, std::string& out) const {
  out += GetTypeName(TypedOf(value).TypeIndex);
}

namespace {
// Scripts list "NULL" before their types; predicates list their types only.
int FirstTypeLine(ParamTypeList list) { return list == ParamTypeList::kScripts ? 1 : 0; }
}  // namespace

void CTypedDataParamDef::FillEditPanel(void* value) {
  ListBox = Panel->Find("ListBox");
  CurrentLabel = Panel->Find("CurrentValue");
  ChangeButton = Panel->Find("ChangeButton");
  const int first = FirstTypeLine(list_);
  if (ListBox != nullptr) {
    ListBox->ClearText();
    if (first == 1) ListBox->AddLine("NULL");
    CParamAIServices* services = GetParamAIServices();
    const uint32_t count = services != nullptr ? services->GetTypeCount(list_) : 0;
    for (uint32_t i = 0; i < count; ++i) ListBox->AddLine(GetTypeName(i));
    ListBox->SelectLine(static_cast<int>(TypedOf(value).TypeIndex) + first);
  }
  WriteWidget(CurrentLabel, ListBox != nullptr ? ListBox->GetLineText(ListBox->GetSelectedLine()) : std::string());
  ResetWidget(ChangeButton);
}

bool CTypedDataParamDef::HandleEditInput(void* value, float) {
  // Selecting another line changes nothing until the button is pressed. The result is true just
  // when the type was changed.
  if (!TakePress(ChangeButton)) return false;
  ParamTypedValue& typed = TypedOf(value);
  const int line = ListBox != nullptr ? ListBox->GetSelectedLine() : -1;
  const auto chosen = static_cast<uint32_t>(line - FirstTypeLine(list_));
  if (chosen == typed.TypeIndex) return false;
  WriteWidget(CurrentLabel, ListBox != nullptr ? ListBox->GetLineText(line) : std::string());
  ChangeType(typed, chosen);
  return true;
}

void CTypedDataParamDef::ChangeType(ParamTypedValue& typed, uint32_t chosen) const {
  CParamDef* newKind = GetDataKind(chosen);
  void* newData = newKind != nullptr ? std::malloc(newKind->GetValueSize()) : nullptr;
  // The new data is built while the old still exists, so that AdoptData can be given both.
  if (newData != nullptr) newKind->ConstructDefault(newData);
  CParamAIServices* services = GetParamAIServices();
  // The none-script takes no data and is offered none.
  const bool adopted = chosen != kNoScriptType && services != nullptr &&
                       services->AdoptData(list_, chosen, newData, typed.TypeIndex, typed.Data);
  // Adopted data is no longer this value's to free. Otherwise it is destroyed here, before the
  // index is overwritten, since Destroy finds the kind by the old index.
  if (!adopted) Destroy(&typed);
  typed.TypeIndex = chosen;
  typed.Data = newData;
}
