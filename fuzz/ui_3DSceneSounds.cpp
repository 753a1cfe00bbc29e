// The 3D interface scene sound file reader on arbitrary file images.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DebugSink.h"
#include "ui/3d/3DUISoundFile.h"

namespace {

// Every record list is whole: nothing deeper than the limit.
int Depth(const std::vector<UISoundRecord>& records) {
  int deepest = 0;
  for (const UISoundRecord& record : records) {
    const int depth = 1 + Depth(record.children);
    if (depth > deepest) deepest = depth;
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  std::vector<UISoundRecord> records;
  const bool ok = Parse3DUISoundFile(data, size, records);
  if (!ok && !records.empty()) __builtin_trap();
  if (ok && Depth(records) > kUISoundMaxDepth + 1) __builtin_trap();
  return 0;
}
