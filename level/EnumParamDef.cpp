/*
 * Keeps an enumeration value as a 32-bit index and turns it into a name only for text and for the
 * edit panel. FillEditPanel looks up the panel's widgets and keeps them in members, which
 * HandleEditInput then polls. Text that matches no name is stored as kInvalidEnumValue, and that
 * is written back as "INVALID".
 */
#include "level/EnumParamDef.h"

#include "framework/TextTokenizer.h"
#include "level/ParamWidget.h"

void CEnumParamDef::ConstructDefault(void* value) const { *static_cast<uint32_t*>(value) = 0; }

uint32_t CEnumParamDef::FindValue(const char* text) const {
  for (size_t i = 0; i < Names.size(); ++i) {
    if (EqualsNoCase(Names[i].c_str(), text)) return static_cast<uint32_t>(i);
  }
  return kInvalidEnumValue;
}

const char* CEnumParamDef::GetValueName(uint32_t index) const {
  return index < Names.size() ? Names[index].c_str() : "INVALID";
}

void CEnumParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  out += GetValueName(*static_cast<const uint32_t*>(value));
}

void CEnumParamDef::ReadText(void* value, const char* text) const {
  *static_cast<uint32_t*>(value) = FindValue(text);
}

void CEnumParamDef::FillEditPanel(void* value) {
  ListBox = Panel->Find("ListBox");
  CurrentLabel = Panel->Find("CurrentValue");
  ChangeButton = Panel->Find("ChangeButton");
  const uint32_t index = *static_cast<uint32_t*>(value);
  if (ListBox != nullptr) {
    ListBox->ClearText();
    for (const std::string& name : Names) ListBox->AddLine(name.c_str());
    ListBox->SelectLine(static_cast<int>(index));
  }
  WriteWidget(CurrentLabel, GetValueName(index));
  ResetWidget(ChangeButton);
}

bool CEnumParamDef::HandleEditInput(void* value, float) {
  if (!TakePress(ChangeButton)) return false;
  uint32_t& index = *static_cast<uint32_t*>(value);
  // Without a list box the line is -1, which the cast turns into 0xFFFFFFFF, the same value as
  // kInvalidEnumValue; the label then reads "INVALID".
  const auto line = static_cast<uint32_t>(ListBox != nullptr ? ListBox->GetSelectedLine() : -1);
  if (line == index) return false;
  index = line;
  WriteWidget(CurrentLabel, GetValueName(index));
  return true;
}
