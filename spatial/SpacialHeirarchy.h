#pragma once
// The abstract index of every bounded object of the current level. Exactly one
// hierarchy is current: the newest one registers itself, and bounded objects
// and colliders reach it through GetCurrentHierarchy.
#include <cstdint>

#include "spatial/BoundedObject.h"

class CMeshInstance;
class GenericIntersection;
struct OctreeNode;
struct VisibilityCondition;

class CSpacialHeirarchy {
 public:
  CSpacialHeirarchy();
  virtual ~CSpacialHeirarchy();
  CSpacialHeirarchy(const CSpacialHeirarchy&) = delete;
  CSpacialHeirarchy& operator=(const CSpacialHeirarchy&) = delete;

  virtual OctreeNode* GetRoot() = 0;
  // Shows (true) or hides the object and files it.
  virtual void SetObjectEnabled(CBoundedObject* object, bool enable) = 0;
  // Removes the object, gives it the box and files it again.
  virtual void MoveObject(CBoundedObject* object, const TBox& box) = 0;
  virtual void Refine() = 0;
  virtual void RemoveObject(CBoundedObject* object) = 0;
  // Queries given a null list clear and fill Results. Every query collects an
  // object once, even when it lies in several nodes.
  virtual void CollectAll(BoundedObjectList* list, uint32_t mask) = 0;
  virtual void QueryRegion(const TBox& box, BoundedObjectList* list, uint32_t mask, uint32_t exclude) = 0;
  virtual void QueryCondition(VisibilityCondition& condition, BoundedObjectList* list, uint32_t mask) = 0;
  // The ray march of a RayInfo-based query; with nearest unset the first
  // object hit in march order answers.
  virtual bool QueryIntersection(GenericIntersection& query, CBoundedObject** out, uint32_t mask, bool nearest,
                                 uint32_t exclude) = 0;

  // The nearest hit of the query among Results (collected first when collect).
  bool FindNearestHit(GenericIntersection& query, CBoundedObject** out, uint32_t mask, bool collect);
  // A stamp no query has used yet; taking it advances the counter, so the next
  // query's stamp is newer still.
  uint32_t TakeQueryStamp() { return ++QueryCount; }

  CMeshInstance* IgnoredMesh = nullptr;
  uint32_t QueryCount = 0;
  BoundedObjectList Results;
};

CSpacialHeirarchy* GetCurrentHierarchy();
