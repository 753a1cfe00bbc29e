/*
 * Builds, copies and measures trees of bounding spheres. A tree is filled from the leaves up:
 * AllocateChildren makes the slots, SetSphere fills them, and FitToChildren then wraps the parent
 * round them, so the children must be final first. GetBoundingBox takes its result from the leaves
 * alone.
 */
#include "spatial/SphereTree.h"


void SphereTreeNode::SetSphere(float x, float y, float z, float radius) {
  Centre.Set(x, y, z);
  Radius = radius;
}

void SphereTreeNode::AllocateChildren(uint32_t n) {
  ChildCount = n;
  Children = n != 0 ? std::make_unique<SphereTreeNode[]>(n) : nullptr;
}

void SphereTreeNode::FitToChildren() {
  if (ChildCount == 0) return;
  TBox box;
  for (uint32_t i = 0; i < ChildCount; ++i) {
    TBox child;
    child.FromCenterRadius(Children[i].Centre, Children[i].Radius);
    if (i == 0) {
      box = child;
    } else {
      box.Merge(child);
    }
  }
  const TVector size = box.GetSize();
  // Half the box's diagonal is the radius, so the sphere reaches the corners: a 2 x 2 x 2 box
  // gives about 1.73, not 1.
  Centre = box.min + size * 0.5f;
  Radius = size.Length() * 0.5f;
}

SphereTreeNode* SphereTreeNode::CopyTransformed(const SphereTreeNode& source, const COrientation* frame,
                                                SphereTreeNode* destination) {
  SphereTreeNode* copy = destination != nullptr ? destination : new SphereTreeNode();
  copy->Centre = frame != nullptr ? frame->TransformPoint(source.Centre) : source.Centre;
  // Radii carry over unchanged, so the copy fits only under frames that keep lengths.
  copy->Radius = source.Radius;
  if (source.ChildCount == 0) {
    copy->ChildCount = 0;
    copy->Children.reset();
    return copy;
  }
  copy->AllocateChildren(source.ChildCount);
  for (uint32_t i = 0; i < source.ChildCount; ++i) CopyTransformed(source.Children[i], frame, &copy->Children[i]);
  return copy;
}

TBox SphereTreeNode::GetBoundingBox() const {
  TBox box;
  if (ChildCount == 0) {
    box.FromCenterRadius(Centre, Radius);
    return box;
  }
  box = Children[0].GetBoundingBox();
  for (uint32_t i = 1; i < ChildCount; ++i) box.Merge(Children[i].GetBoundingBox());
  return box;
}

void SphereTreeNode::FreeChildren() {
  Children.reset();
  ChildCount = 0;
}
