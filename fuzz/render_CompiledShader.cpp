// The compiled-shader cache reader on arbitrary files: an accepted image has
// its code inside the bytes and every register inside the register file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/DynamicShader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CompiledShaderImage image;
  if (!ReadCompiledShaderImage(data, size, image)) return 0;
  if (image.code < data || image.code + image.codeSize > data + size) std::abort();
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < image.codeSize; ++i) sum = static_cast<uint8_t>(sum + image.code[i]);
  for (uint32_t reg : image.constantRegisters) {
    if (reg != 0xFFFFFFFFu && reg >= 96) std::abort();
  }
  return 0;
}
