#pragma once
// A static, damageable piece of level architecture: a mesh instance with
// collision geometry built from it (an obstacle of its sphere nodes, else the
// polygons of its current level of detail), the shared damage record and
// attached effects that can follow its damage. It never moves by physics;
// damage only raises its damage value, and a destroyed structure stays.
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/Body.h"
#include "spatial/CollisionObject.h"

class COctree;
class CStaticObstacle;
class MeshData;
struct SphereTreeNode;

// How the level places a structure.
struct StructurePlacement {
  COrientation frame;
  bool queryP = false;  // the node's first query switch
  bool queryQ = false;
  bool selectLodZero = false;
};

class CStructureBody : public CGameObject, public CCollisionObject, public CDamageInfo, public CAttachObjectCarrier {
 public:
  CStructureBody();
  ~CStructureBody() override;

  // Fetches the mesh from the registry and sets the structure up; false when
  // the index names no mesh.
  bool Init(int32_t meshIndex, const StructurePlacement& placement);

  // CGameObject
  void OnAdded(bool addedNew) override;
  void Update(float dt) override;

  // CDamageInfo
  void OnImpact(const HitRecord* source, float speed) override;
  void TakeDamage(const HitRecord* source, float amount) override;
  void OnDestroyed() override { Damage = Block.MaxDamage; }
  // Contact damage only: structures play no sounds.
  void PlayCollisionSounds(const HitRecord& hit, const ContactReport& contact);

  // Collision side
  bool TestIntersection(GenericIntersection& query) override;
  void RenderVisible(CRenderContext& context) override;
  bool IsCollidable(CCollisionObject* other) override {
    (void)other;
    return true;
  }
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;

  // CAttachObjectCarrier
  float GetEventValue(uint32_t id) const override;

  // True when the event was already applied this tick; otherwise records it.
  bool AddAppliedEvent(const CollisionInfo* event);
  void ClearAppliedEvents() { appliedEvents_.clear(); }
  // Builds the collision geometry again for the current pose and files it.
  void RebuildCollision();

  int32_t GetModelIndex() const { return modelIndex_; }
  const CStaticObstacle* GetObstacle() const { return obstacle_.get(); }
  const BoundedObjectList& GetCollisionPolygons() const { return polygons_; }
  double GetLastContactTime() const { return lastContactTime_; }

 protected:
  // collisionFlags: the bits the structure's flag word gains.
  void Setup(const StructurePlacement& placement, MeshData& model, bool buildCollision, uint32_t collisionFlags);

 private:
  void BuildCollision();
  void FileCollision();
  void RemoveCollision();
  void UpdateBounds();

  std::unique_ptr<SphereTreeNode> spheres_;
  std::unique_ptr<CStaticObstacle> obstacle_;
  int32_t modelIndex_ = -1;
  std::vector<const CollisionInfo*> appliedEvents_;
  double lastContactTime_ = 0.0;
  CMeshInstance* collisionInstance_ = nullptr;
  BoundedObjectList polygons_;  // owned by the collision instance
  // The octree the collision was filed in: the structure takes it out of that
  // one, also while the level that owns both is being taken down and is no
  // longer the world's current level.
  COctree* filedIn_ = nullptr;
  COrientation frame_;
};
