#pragma once
// Static collision geometry: one terrain polygon per mesh face, one terrain
// patch per curved-surface patch and static obstacles made of spheres. Each
// takes its surface from its face's texture, answers intersection queries and
// forwards collision reports to its owner. Primitives share their mesh
// instance and never delete it.
#include <cstdint>
#include <memory>

#include "spatial/CollisionObject.h"

class CSpacialHeirarchy;
struct SphereTreeNode;
struct SurfaceMaterial;

struct StaticCollisionInfo : CollisionInfo {
  const SurfaceMaterial* Surface = nullptr;
  CBoundedObject* Owner = nullptr;  // receives forwarded collision reports
};

// Flag bits the static primitives set beyond the collision flags.
namespace static_flags {
inline constexpr uint32_t kOneSided = 0x100;
inline constexpr uint32_t kFiledFlags = 0x80002;
inline constexpr uint32_t kSolidFace = 0x20000;
inline constexpr uint32_t kStaticGeometry = 0x100000;
inline constexpr uint32_t kHasOwner = 0x2000000;
inline constexpr uint32_t kLiquid = 0x8000000;
inline constexpr uint32_t kPatch = 0x20000000;
inline constexpr uint32_t kOwnedPolygon = 0x40000000;
inline constexpr uint32_t kTerrainPolygon = 0x80000000u;
}  // namespace static_flags

class CStaticCollisionPrimative : public CCollisionObject {
 public:
  CStaticCollisionPrimative();
  ~CStaticCollisionPrimative() override;

  CollisionInfo* GetCollisionInfo(CCollisionObject* asker) override;
  // Forwards to an owner whose collidable bit is set; false otherwise.
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;

  StaticCollisionInfo Info;
};

class CTerrainPolygon : public CStaticCollisionPrimative {
 public:
  CTerrainPolygon();

  void Init(CMeshInstance* instance, uint32_t face, CBoundedObject* owner);
  bool TestIntersection(GenericIntersection& query) override;
  // Queues the face for the partial render of its vertex group.
  void RenderVisible(CRenderContext& context) override;
  int32_t GetFaceIndex() const { return FaceIndex; }

  int32_t FaceIndex = -1;  // the patch index in a CTerrainPatch
};

class CTerrainPatch : public CTerrainPolygon {
 public:
  void Init(CMeshInstance* instance, uint32_t patch, CBoundedObject* owner);
  bool TestIntersection(GenericIntersection& query) override;
  void RenderVisible(CRenderContext&) override {}
};

class CStaticObstacle : public CStaticCollisionPrimative {
 public:
  CStaticObstacle();
  ~CStaticObstacle() override;

  void Init(const SphereTreeNode& spheres, const COrientation& frame, CMeshInstance* instance,
            CBoundedObject* owner);
  bool TestIntersection(GenericIntersection& query) override;
  void RenderVisible(CRenderContext& context) override { CCollisionObject::RenderVisible(context); }

  std::unique_ptr<SphereTreeNode> Spheres;  // world-space copy of the owner's spheres
};

// Builds the primitives of the instance and its child instances, enters them
// hidden into the hierarchy and appends them to the list (either may be null).
// passThrough and grow are handed down unchanged; the hierarchy's box never
// changes here.
void CreateTerrainCollision(CSpacialHeirarchy* hierarchy, CMeshInstance* instance, BoundedObjectList* list,
                            uint32_t passThrough, CBoundedObject* owner, bool grow, bool flag400);
