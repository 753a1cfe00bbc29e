// Drives the profile functions' parser and editor over fuzz input: the first
// byte picks the output size, then come the section and the key (one line
// each) and the rest is the INI text. Reads stay inside their buffer, and a
// written value reads back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Profile.h"

namespace {

// A line of the input, up to its first NUL as the C string will be read.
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
  return line.c_str();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A; }

// Names are stored trimmed, so only names without surrounding blanks read back.
bool IsTrimmed(const std::string& name) { return name.empty() || (!IsBlank(name.front()) && !IsBlank(name.back())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t outSize = data[0] % 40 + 1;
  ++data;
  --size;
  const std::string section = TakeLine(data, size);
  const std::string key = TakeLine(data, size);
  std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<char> out(outSize);
  platform::ProfileGetString(text, nullptr, nullptr, "d", out.data(), outSize);
  platform::ProfileGetString(text, section.c_str(), nullptr, "d", out.data(), outSize);
  platform::ProfileGetString(text, section.c_str(), key.c_str(), "d", out.data(), outSize);

  if (platform::ProfileSetString(text, section.c_str(), key.c_str(), "written") && IsTrimmed(section) &&
      IsTrimmed(key)) {
    char value[16];
    platform::ProfileGetString(text, section.c_str(), key.c_str(), "", value, sizeof(value));
    if (std::strcmp(value, "written") != 0) __builtin_trap();
  }
  platform::ProfileSetString(text, section.c_str(), key.c_str(), nullptr);
  platform::ProfileSetString(text, section.c_str(), nullptr, nullptr);
  return 0;
}
