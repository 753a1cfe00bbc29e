// Drives the in-memory INI reader over fuzz input: the first byte picks the
// output size, the next bytes up to a line feed are the section, up to the next
// the key, and the rest is the NUL-terminated text. Every output must stay
// inside its buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/IniReader.h"

namespace {

std::string TakeLine(const uint8_t*& data, size_t& size) {
  std::string line;
  while (size > 0 && *data != '\n') {
    line.push_back(static_cast<char>(*data++));
    --size;
  }
  if (size > 0) {
    ++data;
    --size;
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t outSize = data[0] % 40;
  ++data;
  --size;
  const std::string section = TakeLine(data, size);
  const std::string key = TakeLine(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Exactly outSize bytes, so the sanitizer sees any write past the end.
  std::vector<char> out(outSize);
  char* buffer = out.empty() ? nullptr : out.data();
  if (buffer != nullptr) {
    IniGetValue(nullptr, nullptr, "default", buffer, outSize, text.c_str());
    IniGetValue(section.c_str(), nullptr, "default", buffer, outSize, text.c_str());
    IniGetValue(section.c_str(), key.c_str(), "default", buffer, outSize, text.c_str());
  }
  FindNoCase(text.c_str(), key.c_str());
  return 0;
}
