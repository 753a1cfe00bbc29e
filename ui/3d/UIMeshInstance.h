#pragma once
// The mesh instance of a 3D interface scene. It carries the mesh's attached
// effects and knows where it wants to be hung: the "location" of its
// "attach to" node, and that node's frame.
#include <string>

#include "framework/Orientation.h"
#include "level/AttachObjectCarrier.h"
#include "mesh/MeshInstance.h"

class CUIMeshInstance : public CMeshInstance, public CAttachObjectCarrier {
 public:
  CUIMeshInstance() = default;
  ~CUIMeshInstance() override;

  // The attach point's name; empty when the mesh has no attach node. The
  // first call reads the node and its frame, later calls answer the cache.
  const std::string& GetAttachLocation();
  const COrientation& GetAttachFrame() const { return attachFrame_; }

 private:
  std::string attachLocation_;
  COrientation attachFrame_;
};
