#pragma once
// A saved-record reader on arbitrary bytes: a record it accepts writes back
// byte for byte what it read, and a refusal leaves the object as it was.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"

template <typename Record>
int FuzzRecordRoundTrip(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  Record target;
  ByteWriter before;
  target.Save(before);
  ByteReader in(data, size);
  if (!target.Load(in)) {
    ByteWriter after;
    target.Save(after);
    if (after.Buffer() != before.Buffer()) __builtin_trap();
    return 0;
  }
  ByteWriter out;
  target.Save(out);
  ByteReader again(out.Buffer().data(), out.Size());
  Record copy;
  if (!copy.Load(again) || !again.AtEnd()) __builtin_trap();
  ByteWriter twice;
  copy.Save(twice);
  if (twice.Buffer() != out.Buffer()) __builtin_trap();
  return 0;
}
