/*
 * Edits one float through text: the panel's field is filled from the value, and each input poll
 * parses the field and stores the number when it differs.
 */
#include "level/NumberParamDef.h"

#include "framework/DecimalText.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"

void CNumberParamDef::ConstructDefault(void* value) const { *static_cast<float*>(value) = 0.0f; }

void CNumberParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  // Rounding loses digits: 1.239 is written as 1.24, so text read back need not restore the exact
  // value.
  AppendFormat(out, "%.2f", static_cast<double>(*static_cast<const float*>(value)));
}

void CNumberParamDef::ReadText(void* value, const char* text) const {
  *static_cast<float*>(value) = static_cast<float>(DecimalToDouble(text));
}

// The panel is a list box; the value is typed into its own text field.
void CNumberParamDef::FillEditPanel(void* value) {
  std::string text;
  WriteText(value, text, 0);
  ValueField = BindSingleValue(*Panel, true, text);
}

bool CNumberParamDef::HandleEditInput(void* value, float) {
  float& number = *static_cast<float*>(value);
  const auto typed = static_cast<float>(DecimalToDouble(FirstLineOf(ValueField).c_str()));
  if (typed == number) return false;
  number = typed;
  return true;
}
