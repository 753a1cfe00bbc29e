#include "level/EnumParamDef.h"

#include "framework/TextTokenizer.h"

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
