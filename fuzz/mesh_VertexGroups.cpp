// The stored vertex-group table on arbitrary bytes: a refusal leaves the table
// empty, an accepted table only names faces and groups it holds.
#include <cstddef>
#include <cstdint>

#include "mesh/VertexGroupTable.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  VertexGroupTable table;
  ByteReader reader(data, size);
  if (!table.Read(reader)) {
    if (table.groupCount || table.faceCount || !table.members.empty()) __builtin_trap();
    return 0;
  }
  if (table.groupOfFace.size() != table.faceCount || table.members.size() != table.groupCount) __builtin_trap();
  for (uint32_t face = 0; face < table.faceCount; ++face) {
    const int32_t first = table.GetFirstFaceOfGroup(face);
    if (first >= static_cast<int32_t>(table.faceCount)) __builtin_trap();
  }
  if (table.GetSerializedSize() > size) __builtin_trap();
  return 0;
}
