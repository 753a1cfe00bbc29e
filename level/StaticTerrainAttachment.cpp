/*
 * Gathers the attached effects' boxes into the one box the object is registered with in the scene.
 */
#include "level/StaticTerrainAttachment.h"

#include "framework/GameWorld.h"
#include "spatial/Octree.h"

CStaticTerrainAttachment::CStaticTerrainAttachment() {
  SetReplicationFlags(true, false, false, false, false, true, false);
}

void CStaticTerrainAttachment::UpdateBounds() {
  TBox bounds;
  bool any = false;
  for (const auto& effect : GetAttachObjects()) {
    TBox box;
    effect->GetBoundingBox(box);
    const TVector diagonal = box.GetSize();
    // Only a box with no extent on all three axes is skipped; a flat one of size (2, 0, 0) still
    // counts.
    if (diagonal.x == 0.0f && diagonal.y == 0.0f && diagonal.z == 0.0f) continue;
    if (any) {
      bounds.Merge(box);
    } else {
      // The first box is assigned, not merged, to keep the default bounds out of the union.
      bounds = box;
      any = true;
    }
  }
  if (!any) {
    // With nothing to enclose, the object gets a zero-size box at the octree root's centre.
    COctree* octree = GetCurrentOctree();
    const OctreeNode* root = octree ? octree->GetRoot() : nullptr;
    bounds.FromCenterRadius(root ? root->Centre : TVector(), 0.0f);
  }
  SetBounds(bounds);
  Flags |= bounded_flags::kHidden;
  if (any) Flags |= bounded_flags::kDynamic;
}
