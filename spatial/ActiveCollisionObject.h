#pragma once
// A collision object that moves: each step it sweeps its shape along its motion,
// stops at the first solid obstacle among the octree's candidates, lets both
// sides react, and spends the time left in further sweeps.
#include <cstdint>
#include <vector>

#include "spatial/CollisionObject.h"

class CSpacialHeirarchy;

// An obstacle and the hit record of the sweep that met it.
struct CollisionHit {
  CCollisionObject* Obstacle = nullptr;
  HitRecord Hit;
};

class CActiveCollisionObject : public CCollisionObject {
 public:
  CActiveCollisionObject();
  ~CActiveCollisionObject() override;

  // Commits the whole swept motion of the query (no blocking contact met).
  virtual void AcceptMove(CSpacialHeirarchy& hierarchy, GenericIntersection& query) = 0;
  // A move ended with time left and no recursion budget.
  virtual void OnMoveIncomplete() {}
  // Builds, without testing, the sweep of the shape over the time. A query
  // without flag bit 31 is the move's to delete.
  virtual GenericIntersection* GetSweptShape(float time) = 0;

  // Callers use level 4 and no previous obstacle. True when the move met no
  // blocking contact; false when part of the time was left unspent.
  bool MoveAndCollide(CSpacialHeirarchy& hierarchy, float time, bool accumulate, int level,
                      CCollisionObject* previous);
  // The first blocking contact of the query among the candidates, with every
  // contact's notifications sent once per move.
  bool FindFirstHit(GenericIntersection& query, const BoundedObjectList& candidates, uint32_t moveNumber);

  float AccumulatedTime = 0.0f;
  CCollisionObject* HitObject = nullptr;
  HitRecord Contact;
  GenericIntersection* CurrentQuery = nullptr;
  std::vector<CCollisionObject*> HitObjects;
  std::vector<TVector> HitNormals;

 private:
  void NotifyContacts(const HitRecord& best, bool solid, uint32_t moveNumber);
};

// The move number of the latest top-level move.
uint32_t GetMoveNumber();
