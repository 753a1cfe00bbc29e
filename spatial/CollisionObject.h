#pragma once
// A bounded object that takes part in collision. It owns its mesh instance and
// answers movers through the collision-info record it hands out.
#include <cstdint>
#include <vector>

#include "spatial/BoundedObject.h"
#include "spatial/GenericIntersection.h"

class CCollisionObject;

namespace collision_flags {
inline constexpr uint32_t kCollidable = 0x4;
inline constexpr uint32_t kTellExtraInfo = 0x8;
inline constexpr uint32_t kPushable = 0x10;
inline constexpr uint32_t kBackOff = 0x20;
inline constexpr uint32_t kSolid = 0x40;
inline constexpr uint32_t kTellMoverInfo = 0x80;
inline constexpr uint32_t kAskCollidable = 0x400000;
}  // namespace collision_flags

enum CollisionInfoKind : uint32_t {
  kStaticPrimitiveInfo = 1,
  kRigidBodyInfo = 2,
  kSphereColliderInfo = 3,
};

// Head of a collision-info record; the data of the object's class follows.
struct CollisionInfo {
  uint32_t Kind = 0;
  CCollisionObject* Object = nullptr;
};

class CCollisionObject : public CBoundedObject {
 public:
  CCollisionObject();
  ~CCollisionObject() override;

  // Writes the pass key into the link chain, then draws the mesh instance.
  void RenderVisible(CRenderContext& context) override;
  virtual CollisionInfo* GetCollisionInfo(CCollisionObject* asker);
  virtual bool IsCollidable(CCollisionObject* other);
  virtual bool OnCollision(CollisionInfo* record, const HitRecord& hit);

  void SetCollisionFlags(bool collidable, bool tellExtraInfo, bool pushable, bool backOff, bool solid,
                         bool tellMoverInfo);

  uint32_t ContactStamp = 0;
  std::vector<CollisionInfo*> ExtraCollisionInfo;  // not owned
};
