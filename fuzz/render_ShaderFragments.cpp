// The shader linker on arbitrary fragment files: accepted text is linked with
// every fragment it holds, once and twice over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/ShaderLinker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CShaderLinker linker;
  if (!linker.AddFragments(reinterpret_cast<const char*>(data), size)) return 0;
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id <= linker.GetFragmentCount(); ++id) ids.push_back(id);
  for (uint32_t id = 1; id <= linker.GetFragmentCount(); ++id) ids.push_back(id);
  ids.push_back(0);
  linker.ReserveConstantRegisters(size % 97);
  std::string code;
  linker.GetProgramCode(ids.data(), code);
  return 0;
}
