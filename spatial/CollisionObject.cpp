/*
 * Adds collision defaults, mesh drawing and the switches that movers read to a bounded object. The
 * default answers let everything collide but hand out no info.
 */
#include "spatial/CollisionObject.h"

#include "spatial/SpatialServices.h"

using namespace collision_flags;

CCollisionObject::CCollisionObject() { Flags |= kCollidable | bounded_flags::kDynamic; }

CCollisionObject::~CCollisionObject() {
  if (Mesh != nullptr) {
    if (CMeshInstanceServices* services = GetMeshInstanceServices()) services->Destroy(Mesh);
    Mesh = nullptr;
  }
}

void CCollisionObject::RenderVisible(CRenderContext& context) {
  CSpatialRenderServices* services = GetSpatialRenderServices();
  if (services == nullptr) return;
  const uint32_t key = services->CurrentPassKey(context);
  for (LinkRecord* record = LinkChain; record != nullptr; record = record->Next) record->Key = key;
  if (Mesh != nullptr) services->DrawMesh(context, *Mesh);
}

// With null info a solid mover may still report the contact, but is not stopped by it.
CollisionInfo* CCollisionObject::GetCollisionInfo(CCollisionObject*) { return nullptr; }
bool CCollisionObject::IsCollidable(CCollisionObject*) { return true; }
bool CCollisionObject::OnCollision(CollisionInfo*, const HitRecord&) { return false; }

void CCollisionObject::SetCollisionFlags(bool collidable, bool tellExtraInfo, bool pushable, bool backOff,
                                         bool solid, bool tellMoverInfo) {
  const bool switches[6] = {collidable, tellExtraInfo, pushable, backOff, solid, tellMoverInfo};
  for (int i = 0; i < 6; ++i) {
    // The six flags are consecutive bits from 0x4 to 0x80, so the array order must match them:
    // index 3 gives 0x4 << 3 = 0x20, kBackOff.
    const uint32_t bit = kCollidable << i;
    Flags = switches[i] ? (Flags | bit) : (Flags & ~bit);
  }
}
