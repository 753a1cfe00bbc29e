#include "level/BoolParamDef.h"

#include "framework/DecimalText.h"
#include "level/ParamText.h"

void CBoolParamDef::ConstructDefault(void* value) const { *static_cast<uint8_t*>(value) = 0; }

void CBoolParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  out += *static_cast<const uint8_t*>(value) != 0 ? "true" : "false";
}

void CBoolParamDef::ReadText(void* value, const char* text) const {
  *static_cast<uint8_t*>(value) = StartsWithTrue(text) ? 1 : 0;
}
