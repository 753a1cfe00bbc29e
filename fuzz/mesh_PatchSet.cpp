// The curved-surface patch block reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "platform/DebugSink.h"

// Reads one patch block, evaluates each patch at an inner and a border point, then builds the
// level-of-detail state and traps on an entry without vertices or triangles.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  PatchSet set;
  ByteReader reader(data, size);
  if (!set.Read(reader)) return 0;
  // Compared with the bytes consumed, not with size.
  if (set.GetSerializedSize() != reader.Position()) __builtin_trap();
  for (uint32_t p = 0; p < set.PatchCount(); ++p) {
    set.EvaluatePoint(p, 0.5f, 0.25f);
    set.EvaluatePoint(p, 1.0f, 0.0f);
  }
  PatchLodState state;
  state.Init(&set, nullptr, kPatchBendThreshold, true);
  for (const PatchLod& lod : state.GetLods()) {
    if (lod.vertices == 0 || lod.triangles == 0) __builtin_trap();
  }
  return 0;
}
