// The records level mesh nodes carry for the object passes: external mesh
// references (with their names and properties) and pickups. A record that
// reads must name text that lies inside the node's data.
#include <cstddef>
#include <cstdint>

#include "level/LevelActorServices.h"
#include "level/LevelNodeRecords.h"
#include "mesh/MeshNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeshNode node;
  node.SetData(data, size);
  XrefRecord xref;
  if (ReadXrefRecord(node, xref)) {
    if (xref.meshName.size() >= size || xref.properties.size() >= size) __builtin_trap();
    XrefMeshPath("data/levels/holder.mesh", xref.meshName);
  }
  PickupRequest pickup;
  if (ReadPickupRecord(node, 3, pickup) && pickup.itemIndex >= 3) __builtin_trap();
  return 0;
}
