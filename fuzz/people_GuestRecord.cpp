// A guest's own saved fields on arbitrary bytes: a record it accepts writes back byte for byte
// what it read, and a refusal leaves the guest as it was.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/Guest.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  CGuest target;
  ByteWriter before;
  target.SaveGuestFields(before);
  ByteReader in(data, size);
  if (!target.LoadGuestFields(in)) {
    ByteWriter after;
    target.SaveGuestFields(after);
    if (after.Buffer() != before.Buffer()) __builtin_trap();
    return 0;
  }
  ByteWriter out;
  target.SaveGuestFields(out);
  ByteReader again(out.Buffer().data(), out.Size());
  CGuest copy;
  if (!copy.LoadGuestFields(again) || !again.AtEnd()) __builtin_trap();
  ByteWriter twice;
  copy.SaveGuestFields(twice);
  if (twice.Buffer() != out.Buffer()) __builtin_trap();
  return 0;
}
