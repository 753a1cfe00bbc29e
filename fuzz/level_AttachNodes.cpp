// The effect and trigger nodes of level meshes: the first byte chooses the node
// type (attach effects or trigger volume), the rest is the node's data. What
// loads is updated, bounded and asked like the level does each tick.
#include <cstddef>
#include <cstdint>

#include "level/AttachObjectCarrier.h"
#include "level/TriggerManager.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool effects = (data[0] & 1) != 0;
  MeshData mesh;
  MeshNode node;
  node.type = effects ? kAttachEffectNodeType : kTriggerNodeType;
  node.SetData(data + 1, size - 1);
  mesh.nodes.push_back(node);
  CMeshInstance instance;
  instance.Init(&mesh, nullptr, nullptr);
  if (effects) {
    CAttachObjectCarrier carrier;
    carrier.LoadAttachNode(&instance, 0);
    carrier.UpdateAttachObjects(0.03f);
    for (const auto& effect : carrier.GetAttachObjects()) {
      TBox box;
      effect->GetBoundingBox(box);
    }
  } else {
    CTriggerManager manager;
    CreateAttachTriggersFromNode(manager, &instance, 0, nullptr);
    manager.Update(0.03f);
    for (const auto& trigger : manager.GetTriggers()) {
      TBox box;
      trigger->GetBox(box);
    }
  }
  return 0;
}
