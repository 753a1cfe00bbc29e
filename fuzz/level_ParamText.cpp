// Parameter value texts as script and value files hold them: the input is
// read by every standard kind, written, and the written text read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/ParamDef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static const std::vector<std::unique_ptr<CParamDef>> kinds = CreateStandardParamKinds();
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& kind : kinds) {
    std::vector<uint8_t> block(kind->GetValueSize());
    kind->ConstructDefault(block.data());
    kind->ReadText(block.data(), text.c_str());
    std::string written;
    kind->WriteText(block.data(), written, 0);
    std::string shown;
    kind->GetDisplayText(block.data(), shown);
    for (uint32_t i = 0; i < kind->GetElementCount(block.data()); ++i) kind->GetElement(block.data(), i);
    kind->ReadText(block.data(), written.c_str());
    kind->Destroy(block.data());
  }
  return 0;
}
