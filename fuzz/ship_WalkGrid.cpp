// The walk grid file reader on arbitrary file images (after the version byte).
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "platform/DebugSink.h"
#include "ship/WalkGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  CWalkGrid grid;
  ByteReader reader(data, size);
  if (grid.Read(reader)) {
    const size_t cells = static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height());
    if (cells * kWalkGridCellSize > size) __builtin_trap();
    if (grid.At(grid.Width() - 1, grid.Height() - 1) == nullptr) __builtin_trap();
  }
  return 0;
}
