// The starter's runzlm.ini on arbitrary texts, written to a scratch folder
// and read as the starter reads it at start: every value keeps to its field,
// a port outside 1 to 65535 keeps the default.
#include <cstddef>
#include <cstdint>

#include "ScratchFolder.h"
#include "platform/DebugSink.h"
#include "starter/StarterConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchFolder("fuzz_StarterConfig");
  WriteScratchFile(kStarterConfigFile, data, size);
  platform::DebugCapture quiet;
  const StarterConfig config = LoadStarterConfig(kStarterConfigFile);
  if (config.updatePort == 0) __builtin_trap();
  return 0;
}
