/*
 * Stores a vector as a count and one malloc block, and edits it by building a new block and
 * swapping it in. The first Count slots hold constructed elements at a stride of the element
 * kind's value size, and an empty vector has a null block, except where a failed allocation or an
 * in-place delete says otherwise below. Elements are reached through ElementAt, and their
 * construction, destruction and text are left to ElementKind. Pointers from GetElement go stale
 * once an insert, delete, clear or read has replaced the block.
 */
#include "level/VectorParamDef.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/TextTokenizer.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"

namespace {
ParamVectorValue& VectorOf(void* value) { return *static_cast<ParamVectorValue*>(value); }
const ParamVectorValue& VectorOf(const void* value) { return *static_cast<const ParamVectorValue*>(value); }

// The count a text asks for; an unusable one reads as an empty vector.
uint32_t ReadCount(const char* text) {
  // Fractions are cut off: 3.9 gives 3, and -0.5 gives a zero that passes the test. NaN fails both
  // comparisons and so is reported like a negative or too large count.
  const float count = std::trunc(GetFloat(text, "NumElements"));
  if (count >= 0.0f && count <= static_cast<float>(kMaxVectorElements)) return static_cast<uint32_t>(count);
  DebugPrintf("CVectorParamDef: NumElements %.0f is out of range\n", static_cast<double>(count));
  return 0;
}

// The index n of a key "Elem<n>" as the writer spells it (case ignored, no
// leading zeros); false for any other token.
bool ElementIndex(const char* token, uint32_t& index) {
  if (std::strlen(token) < 5 || !EqualsNoCase(std::string(token, 4).c_str(), "elem")) return false;
  const char* digits = token + 4;
  // "Elem0" is accepted but "Elem07" is not, so each index has one spelling apart from case.
  if (digits[0] == '0' && digits[1] != '\0') return false;
  index = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    // Checking before each digit keeps the index from overflowing: the largest value that can be
    // extended is 4096, giving at most 40969. Such an index still passes here and is dropped by
    // the caller's test against count.
    if (*c < '0' || *c > '9' || index > kMaxVectorElements) return false;
    index = index * 10 + static_cast<uint32_t>(*c - '0');
  }
  return true;
}

// Where each element's key first stands at the top level of the text, found in
// one pass so that reading stays linear in the text (null: not given).
std::vector<const char*> FindElementKeys(const char* text, uint32_t count) {
  std::vector<const char*> keys(count, nullptr);
  ForEachTopLevelToken(text, [&](const char* token, const char* start) {
    uint32_t index;
    // The first key for an index wins; duplicates and indices at or past the count are ignored.
    if (ElementIndex(token, index) && index < count && keys[index] == nullptr) keys[index] = start;
    return true;
  });
  return keys;
}
}  // namespace

CVectorParamDef::CVectorParamDef(CParamDef* elementKind)
    : CParamDef(kParamVector, elementKind->Name + "Vector"), ElementKind(elementKind) {}

uint8_t* CVectorParamDef::ElementAt(const ParamVectorValue& vector, uint32_t index) const {
  // Widened to size_t so that the product is not computed in 32 bits. The index is not checked
  // here.
  return static_cast<uint8_t*>(vector.Block) + size_t{index} * ElementKind->GetValueSize();
}

uint32_t CVectorParamDef::GetElementCount(const void* value) const { return VectorOf(value).Count; }

CParamDef* CVectorParamDef::GetElementKind(const void*, uint32_t) const { return ElementKind; }

void* CVectorParamDef::GetElement(void* value, uint32_t index) const {
  const ParamVectorValue& vector = VectorOf(value);
  return index < vector.Count ? ElementAt(vector, index) : nullptr;
}

// Overwrites without freeing, so a vector that holds elements must be cleared first.
void CVectorParamDef::ConstructDefault(void* value) const { VectorOf(value) = {0, nullptr}; }

void CVectorParamDef::Clear(void* value) const {
  ParamVectorValue& vector = VectorOf(value);
  // Elements may own memory of their own, so each is destroyed before the block that holds them.
  // The reset at the end makes a repeated call harmless.
  for (uint32_t i = 0; i < vector.Count; ++i) ElementKind->Destroy(ElementAt(vector, i));
  std::free(vector.Block);
  vector = {0, nullptr};
}

bool CVectorParamDef::InsertElement(void* value, uint32_t index) const {
  ParamVectorValue& vector = VectorOf(value);
  if (index > vector.Count) index = vector.Count;
  const size_t size = ElementKind->GetValueSize();
  // The value is not touched until the new block exists, so a failed allocation leaves the vector
  // as it was.
  auto* block = static_cast<uint8_t*>(std::malloc((size_t{vector.Count} + 1) * size));
  if (block == nullptr) return false;
  // An empty vector has no block, and memcpy must not be given a null pointer even for zero bytes.
  if (vector.Block != nullptr) {
    std::memcpy(block, vector.Block, index * size);
    // Leaves a gap at index: with 3 elements and index 1, element 0 stays in slot 0, elements 1
    // and 2 go to slots 2 and 3, and slot 1 gets the default.
    std::memcpy(block + (index + 1) * size, ElementAt(vector, index), (vector.Count - index) * size);
  }
  ElementKind->ConstructDefault(block + index * size);
  // Just the block is freed. Destroying the old elements would release memory that their byte
  // copies now own.
  std::free(vector.Block);
  vector = {vector.Count + 1, block};
  return true;
}

void CVectorParamDef::DeleteElement(void* value, uint32_t index) const {
  ParamVectorValue& vector = VectorOf(value);
  if (index >= vector.Count) return;
  const size_t size = ElementKind->GetValueSize();
  ElementKind->Destroy(ElementAt(vector, index));
  uint8_t* block = nullptr;
  // Deleting the last remaining element needs no new block; the vector ends as a zero count with a
  // null block.
  if (vector.Count > 1) {
    block = static_cast<uint8_t*>(std::malloc((size_t{vector.Count} - 1) * size));
    if (block == nullptr) {
      // Keep the block; close the gap in place instead.
      std::memmove(ElementAt(vector, index), ElementAt(vector, index + 1), (vector.Count - index - 1) * size);
      // The block now has one unused slot at its end. That does no harm, since later copies go by
      // Count and free needs no size.
      --vector.Count;
      return;
    }
    std::memcpy(block, vector.Block, index * size);
    // Closes the gap: with 4 elements and index 1, elements 2 and 3 land in slots 1 and 2. For the
    // last index this copies zero bytes.
    std::memcpy(block + index * size, ElementAt(vector, index + 1), (vector.Count - index - 1) * size);
  }
  std::free(vector.Block);
  vector = {vector.Count - 1, block};
}

void CVectorParamDef::WriteText(const void* value, std::string& out, uint32_t depth) const {
  const ParamVectorValue& vector = VectorOf(value);
  OpenBlock(out);
  BeginLine(out, depth + 1);
  // ReadText sizes its block from this count, and the keys that follow are numbered from 0 below
  // it.
  AppendFormat(out, "NumElements = %d", static_cast<int>(vector.Count));
  EndLine(out);
  for (uint32_t i = 0; i < vector.Count; ++i) {
    BeginLine(out, depth + 1);
    AppendFormat(out, "Elem%d = ", static_cast<int>(i));
    ElementKind->WriteText(ElementAt(vector, i), out, depth + 1);
    EndLine(out);
  }
  CloseBlock(out, depth);
}

void CVectorParamDef::ReadText(void* value, const char* text) const {
  // Needs a constructed value, because the old elements are destroyed. From here on a zero or
  // refused count, or a failed allocation, leaves an empty vector.
  Clear(value);
  const uint32_t count = ReadCount(text);
  if (count == 0) return;
  ParamVectorValue& vector = VectorOf(value);
  vector.Block = std::malloc(size_t{count} * ElementKind->GetValueSize());
  if (vector.Block == nullptr) return;
  const std::vector<const char*> keys = FindElementKeys(text, count);
  std::string key;
  std::string element;
  for (uint32_t i = 0; i < count; ++i) {
    void* slot = ElementAt(vector, i);
    ElementKind->ConstructDefault(slot);
    // The count grows just after each slot is constructed, so it never covers raw memory, even
    // while an element is being read.
    vector.Count = i + 1;
    // An element the text does not give keeps its default, so a count of 3 with just "Elem1" still
    // yields three elements.
    if (keys[i] == nullptr) continue;
    key.clear();
    AppendFormat(key, "Elem%d", static_cast<int>(i));
    // The text from the key on holds the same value as the whole text.
    if (GetValueText(keys[i], key.c_str(), element)) ElementKind->ReadText(slot, element.c_str());
  }
}

void CVectorParamDef::GetElementText(uint32_t index, std::string& out) const {
  AppendFormat(out, "Elem%d = ", static_cast<int>(index));
}

void CVectorParamDef::GetDisplayText(const void* value, std::string& out) const {
  AppendFormat(out, "Count = %d", static_cast<int>(VectorOf(value).Count));
}

namespace {
void WriteCount(ParamWidget* label, uint32_t count) {
  std::string text;
  AppendFormat(text, "Num Elements: %d", static_cast<int>(count));
  WriteWidget(label, text);
}

uint32_t PositionIn(const ParamWidget* field) {
  // A negative number wraps to a large index: -1 becomes 4294967295, past any count.
  return static_cast<uint32_t>(FirstLineInteger(field));
}
}  // namespace

void CVectorParamDef::FillEditPanel(void* value) {
  CountLabel = Panel->Find("NumElements");
  InsertPositionField = Panel->Find("InsertPosition");
  DeletePositionField = Panel->Find("DeletePosition");
  InsertButton = Panel->Find("InsertButton");
  DeleteButton = Panel->Find("DeleteButton");
  ClearButton = Panel->Find("ClearButton");
  WriteCount(CountLabel, GetElementCount(value));
  for (ParamWidget* field : {InsertPositionField, DeletePositionField}) {
    if (field != nullptr) field->SetDigitsOnly(true);
  }
  // The starting positions make an insert append and a delete take the first element.
  WriteWidget(InsertPositionField, "-1");
  WriteWidget(DeletePositionField, "0");
}

bool CVectorParamDef::HandleEditInput(void* value, float) {
  // An insert press ends the call, so the other two buttons are not looked at in it. A delete or
  // clear press that finds nothing to remove falls through.
  if (TakePress(InsertButton)) {
    // "-1" reads as the largest index, which appends.
    InsertElement(value, PositionIn(InsertPositionField));
    WriteCount(CountLabel, GetElementCount(value));
    return true;
  }
  if (TakePress(DeleteButton)) {
    const uint32_t position = PositionIn(DeletePositionField);
    // DeleteElement ignores a bad position silently, so it is checked here to keep the result true
    // just for a real removal.
    if (position < GetElementCount(value)) {
      DeleteElement(value, position);
      WriteCount(CountLabel, GetElementCount(value));
      return true;
    }
  }
  if (TakePress(ClearButton)) {
    if (GetElementCount(value) > 0) {
      Clear(value);
      WriteCount(CountLabel, 0);
      return true;
    }
  }
  return false;
}
