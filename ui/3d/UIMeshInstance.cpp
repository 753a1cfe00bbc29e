/*
 * Finds the mesh's first "attach to" node and keeps its location name and frame, so GetAttachFrame
 * is filled in only once GetAttachLocation has run.
 */
#include "ui/3d/UIMeshInstance.h"

#include <strings.h>

#include "ui/3d/3DUIElement.h"
#include "ui/3d/NodeProperties.h"

CUIMeshInstance::~CUIMeshInstance() = default;

const std::string& CUIMeshInstance::GetAttachLocation() {
  const MeshData* mesh = GetMesh();
  // A non-empty name marks the cache; while it is empty, each call scans again.
  if (!attachLocation_.empty() || mesh == nullptr) return attachLocation_;
  std::string type;
  for (uint32_t node = 0; node < mesh->NodeCount(); ++node) {
    const char* text = mesh->GetNodeText(node);
    if (!GetNodeProperty(text, "type", type) || strcasecmp(type.c_str(), "attach to") != 0) continue;
    attachFrame_ = NodeFrameOf(mesh->nodes[node]);
    GetNodeProperty(text, "location", attachLocation_);
    break;
  }
  return attachLocation_;
}
