// The update server's version list on arbitrary texts: every accepted path
// must stay inside the installation folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Path.h"
#include "starter/VersionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VersionList list;
  if (!list.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  for (const VersionEntry& entry : list.Entries()) {
    if (!platform::IsConfinedPath(entry.relativePath)) __builtin_trap();
  }
  list.VersionNumber();
  return 0;
}
