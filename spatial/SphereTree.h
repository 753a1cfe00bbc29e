#pragma once
// Bounding-sphere tree of collision geometry. A model-space tree is placed in
// the world by copying it with a frame; the world copy caches its centres by
// the stamp of the transform they were computed with.
#include <cstdint>
#include <memory>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

struct SphereTreeNode {
  TVector Centre;
  float Radius = 0.0f;
  uint32_t ChildCount = 0;
  std::unique_ptr<SphereTreeNode[]> Children;  // null for a leaf
  uint32_t Stamp = 0;

  SphereTreeNode* GetChild(uint32_t i) { return &Children[i]; }
  const SphereTreeNode* GetChild(uint32_t i) const { return &Children[i]; }
  void SetSphere(float x, float y, float z, float radius);

  // n zeroed children.
  void AllocateChildren(uint32_t n);
  // Centre and radius of the sphere around the box of the children's spheres.
  void FitToChildren();
  // Copies source (its centres transformed as points by frame when given) into
  // destination, or into a new node when destination is null; returns the copy.
  static SphereTreeNode* CopyTransformed(const SphereTreeNode& source, const COrientation* frame,
                                         SphereTreeNode* destination);
  // A leaf's cube; an inner node's union of its children's boxes.
  TBox GetBoundingBox() const;
  // Frees the children of the whole subtree; the node itself is the caller's.
  void FreeChildren();
};
