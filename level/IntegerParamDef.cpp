#include "level/IntegerParamDef.h"

#include "framework/DecimalText.h"
#include "level/ParamText.h"

void CIntegerParamDef::ConstructDefault(void* value) const { *static_cast<int32_t*>(value) = 0; }

void CIntegerParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  AppendFormat(out, "%d", *static_cast<const int32_t*>(value));
}

void CIntegerParamDef::ReadText(void* value, const char* text) const {
  *static_cast<int32_t*>(value) = DecimalToInt(text);
}
