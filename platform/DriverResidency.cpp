#include "platform/DriverResidency.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

int CollectDriverModule(dl_phdr_info* info, size_t, void* found) {
  if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
    static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
  }
  return 0;
}

}  // namespace

void KeepDriverModulesResident() {
  std::vector<std::string> modules;
  dl_iterate_phdr(CollectDriverModule, &modules);
  // RTLD_NOLOAD takes another reference to the loaded module only; with
  // RTLD_NODELETE it then stays to the end of the process.
  for (const std::string& module : modules) dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace platform
