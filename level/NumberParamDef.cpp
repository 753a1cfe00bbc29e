#include "level/NumberParamDef.h"

#include "framework/DecimalText.h"
#include "level/ParamText.h"

void CNumberParamDef::ConstructDefault(void* value) const { *static_cast<float*>(value) = 0.0f; }

void CNumberParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  AppendFormat(out, "%.2f", static_cast<double>(*static_cast<const float*>(value)));
}

void CNumberParamDef::ReadText(void* value, const char* text) const {
  *static_cast<float*>(value) = static_cast<float>(DecimalToDouble(text));
}
