// Path records from ".path" files, "navpath.bin", "terrainpath.bin" and path
// mesh nodes. A record that reads is searched, queried, edited and written
// back, and the written record must read again.
#include <cstddef>
#include <cstdint>

#include "framework/ByteWriter.h"
#include "level/3DPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  C3DPath path;
  if (!path.ReadFromBuffer(data, size)) return 0;
  if (path.NodeCount() > 0) {
    GraphNeighbourList route;
    path.FindPath(path.GetNode(0), path.GetNode(path.NodeCount() - 1), &route, 1e30f, 10000);
    PathIndexList found;
    path.CollectNodesInRadius(path.GetNode(0)->Position, 5.0f, found, nullptr);
    path.CollectEdgesInRadius(path.GetNode(0)->Position, 5.0f, found, &found);
    path.FindNearestEdge(TVector(), nullptr);
    path.FindNearestNode(TVector(), nullptr);
    path.RemoveNodeAt(0);
    path.AddSegment(TVector(0, 0, 0), TVector(1, 2, 3), "fuzz", 0.01f, true);
    path.Compact();
  }
  ByteWriter out;
  path.WriteToBuffer(out);
  C3DPath copy;
  if (!copy.ReadFromBuffer(out.Buffer().data(), out.Size())) __builtin_trap();
  return 0;
}
