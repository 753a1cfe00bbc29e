// Property lookups in scene node texts, on arbitrary texts and keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/3d/NodeProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte splits the input into a key and the text searched.
  if (size == 0) return 0;
  const size_t keyLength = data[0] % 16;
  if (keyLength + 1 > size) return 0;
  const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
  const std::string text(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);
  std::string value;
  if (GetNodeProperty(text.c_str(), key.c_str(), value) && value.size() > text.size()) __builtin_trap();
  float floats[4];
  GetNodeFloats(text.c_str(), key.c_str(), floats, 4, 0.0f);
  NormalizeTypeText(text);
  return 0;
}
