// Creature definition texts: every section, list and constant is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actors/CreatureDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CreatureDefinition definition;
  definition.ReadFromText(text.c_str());
  return 0;
}
