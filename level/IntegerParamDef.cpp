/*
 * Handles a 32-bit integer behind an untyped pointer: it is written and read as decimal text, and
 * the edit panel's field is polled for a changed number.
 */
#include "level/IntegerParamDef.h"

#include "framework/DecimalText.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"

void CIntegerParamDef::ConstructDefault(void* value) const { *static_cast<int32_t*>(value) = 0; }

void CIntegerParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  AppendFormat(out, "%d", *static_cast<const int32_t*>(value));
}

void CIntegerParamDef::ReadText(void* value, const char* text) const {
  *static_cast<int32_t*>(value) = DecimalToInt(text);
}

// The panel is a list box; the value is typed into its own text field.
void CIntegerParamDef::FillEditPanel(void* value) {
  std::string text;
  WriteText(value, text, 0);
  ValueField = BindSingleValue(*Panel, true, text);
}

bool CIntegerParamDef::HandleEditInput(void* value, float) {
  int32_t& number = *static_cast<int32_t*>(value);
  const int32_t typed = FirstLineInteger(ValueField);
  // Answers true only for a real change: with 7 stored, typing 8 stores 8, and the next call
  // answers false.
  if (typed == number) return false;
  number = typed;
  return true;
}
