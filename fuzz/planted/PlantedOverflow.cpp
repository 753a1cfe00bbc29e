// A target with a signed overflow for every input whose first word is
// positive: scripts/fuzz.sh runs it first and refuses to go on when the
// overflow does not fail it, since the real targets' findings would pass too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t value = 0;
  if (size < sizeof value) return 0;
  std::memcpy(&value, data, sizeof value);
  volatile int32_t sum = value + std::numeric_limits<int32_t>::max();
  (void)sum;
  return 0;
}
