#pragma once
// Vectors of one element kind: a count and a heap block of count element
// values back to back. Elements are plain records, so rebuilding the block
// moves them by byte copies.
#include "level/ParamDef.h"

struct ParamVectorValue {
  uint32_t Count;
  void* Block;
};

// Larger counts in a text are refused: a missing element is still built, so
// the count alone would decide how much is allocated.
inline constexpr uint32_t kMaxVectorElements = 4096;

class CVectorParamDef : public CParamDef {
 public:
  explicit CVectorParamDef(CParamDef* elementKind);

  uint32_t GetElementCount(const void* value) const override;
  CParamDef* GetElementKind(const void* value, uint32_t index) const override;
  void* GetElement(void* value, uint32_t index) const override;
  uint32_t GetValueSize() const override { return sizeof(ParamVectorValue); }
  void ConstructDefault(void* value) const override;
  void Destroy(void* value) const override { Clear(value); }
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  void ReadText(void* value, const char* text) const override;
  void GetElementText(uint32_t index, std::string& out) const override;
  void GetDisplayText(const void* value, std::string& out) const override;
  const char* GetEditPanelName() const override { return "VectorEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;

  // Any index at or past the count appends. False when memory runs out.
  bool InsertElement(void* value, uint32_t index) const;
  void DeleteElement(void* value, uint32_t index) const;
  void Clear(void* value) const;

  CParamDef* ElementKind;
  ParamWidget* CountLabel = nullptr;
  ParamWidget* InsertPositionField = nullptr;
  ParamWidget* DeletePositionField = nullptr;
  ParamWidget* InsertButton = nullptr;
  ParamWidget* DeleteButton = nullptr;
  ParamWidget* ClearButton = nullptr;

 private:
  uint8_t* ElementAt(const ParamVectorValue& vector, uint32_t index) const;
};
