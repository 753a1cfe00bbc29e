// Binary level scripts files: a refused image leaves no record behind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "actors/AIManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<AIScriptRecord> records;
  if (!ParseScriptsData(data, size, records) && !records.empty()) __builtin_trap();
  return 0;
}
