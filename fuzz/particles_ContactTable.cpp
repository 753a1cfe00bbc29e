// The contact-effects table reader on arbitrary texts (no registry, so every
// particle reference is refused after its statement has been read).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "particles/ContactEffects.h"
#include "platform/DebugSink.h"
#include "spatial/SurfaceMaterial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/contacttableXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  InitSurfaceTable();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  platform::DebugCapture quiet;
  CContactEffects effects(path.c_str());
  if (!effects.GetSystems().empty()) __builtin_trap();
  return 0;
}
