// The voxel grid companion reader on arbitrary file images.
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"
#include "mesh/VxlGrid.h"
#include "platform/DebugSink.h"

// Traps when an accepted grid has a cell whose recordLists and records, or listBytes and lists,
// differ in length; a refused image just ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  MeshData mesh;
  VxlGrid grid;
  if (grid.Parse(data, size, &mesh)) {
    for (const auto& cell : grid.cells) {
      if (cell->recordLists.size() != cell->records.size()) __builtin_trap();
      if (cell->listBytes.size() != cell->lists.size()) __builtin_trap();
    }
  }
  return 0;
}
