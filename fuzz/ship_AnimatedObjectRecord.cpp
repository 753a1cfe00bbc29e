// The record every saved structure and character begins with, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "platform/DebugSink.h"
#include "ship/AnimatedObject.h"

namespace {
class Plain : public CAnimatedObject {
 public:
  bool RefusesOpenFloor() const override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  Plain object;
  ByteReader reader(data, size);
  if (object.LoadState(reader) && reader.Position() > size) __builtin_trap();
  return 0;
}
