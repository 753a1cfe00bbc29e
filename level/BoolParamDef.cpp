/*
 * Stores a boolean as one byte, converts it to and from text, and edits it through a check box.
 * FillEditPanel looks up the widgets that HandleEditInput then polls, so it has to run first.
 */
#include "level/BoolParamDef.h"

#include "framework/DecimalText.h"
#include "level/ParamText.h"
#include "level/ParamWidget.h"

void CBoolParamDef::ConstructDefault(void* value) const { *static_cast<uint8_t*>(value) = 0; }

void CBoolParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  out += *static_cast<const uint8_t*>(value) != 0 ? "true" : "false";
}

// Text that does not start with true, empty text included, reads as false.
void CBoolParamDef::ReadText(void* value, const char* text) const {
  *static_cast<uint8_t*>(value) = StartsWithTrue(text) ? 1 : 0;
}

void CBoolParamDef::FillEditPanel(void* value) {
  CheckBox = Panel->Find("BooleanCheckbox");
  Label = Panel->Find("Label");
  // Reading the byte as a bool relies on it being 0 or 1, the two values this class writes.
  const bool on = *static_cast<bool*>(value);
  WriteWidget(Label, on ? "True" : "False");
  if (CheckBox != nullptr) CheckBox->SetState(on ? kWidgetSelected : kWidgetNormal);
}

bool CBoolParamDef::HandleEditInput(void* value, float) {
  bool& on = *static_cast<bool*>(value);
  const bool checked = IsWidgetSelected(CheckBox);
  // Returning false for an unchanged box lets the caller tell real edits from idle polls.
  if (checked == on) return false;
  on = checked;
  WriteWidget(Label, on ? "True" : "False");
  return true;
}
