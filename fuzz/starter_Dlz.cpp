// The updater's ".dlz" reader on arbitrary file images.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "starter/Dlz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> raw;
  if (DecodeDlz(data, size, raw) && raw.size() > kMaxDlzRawSize) __builtin_trap();
  return 0;
}
