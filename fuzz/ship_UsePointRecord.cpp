// The saved record of a use point of each kind on arbitrary bytes: the first
// byte picks the kind, the rest is the record.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "platform/DebugSink.h"
#include "ship/UsePoint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  platform::DebugCapture quiet;
  auto point = CreateUsePointByType(data[0] % 13, false);
  ByteReader reader(data + 1, size - 1);
  if (point->LoadState(reader)) {
    if (point->GetAnimationSetCount() == 0) __builtin_trap();
  }
  return 0;
}
