/*
 * Keeps the pointer to the current hierarchy and picks the nearest hit among collected candidates.
 */
#include "spatial/SpacialHeirarchy.h"

#include "spatial/ConditionEvaluator.h"
#include "spatial/GenericIntersection.h"

namespace {
CSpacialHeirarchy* g_currentHierarchy = nullptr;
CConditionEvaluator* g_conditionEvaluator = nullptr;
}  // namespace

CSpacialHeirarchy* GetCurrentHierarchy() { return g_currentHierarchy; }
void SetConditionEvaluator(CConditionEvaluator* evaluator) { g_conditionEvaluator = evaluator; }
CConditionEvaluator* GetConditionEvaluator() { return g_conditionEvaluator; }

CSpacialHeirarchy::CSpacialHeirarchy() { g_currentHierarchy = this; }

CSpacialHeirarchy::~CSpacialHeirarchy() {
  // Destroying an older hierarchy leaves a newer registration alone.
  if (g_currentHierarchy == this) g_currentHierarchy = nullptr;
}

bool CSpacialHeirarchy::FindNearestHit(GenericIntersection& query, CBoundedObject** out, uint32_t mask,
                                       bool collect) {
  if (collect) {
    TBox box;
    query.GetBoundingBox(box);
    // The null list makes the query refill Results; without collect, whatever an earlier query
    // left there is searched.
    QueryRegion(box, nullptr, mask, 0);
  }
  HitRecord best;
  CBoundedObject* bestObject = nullptr;
  for (CBoundedObject* object : Results) {
    // Reset for each object, so a fraction left by the previous one cannot win. Equal fractions
    // keep the earlier object.
    query.Hit.HitFraction = FLT_MAX;
    if (object->TestIntersection(query) && query.Hit.HitFraction < best.HitFraction) {
      best = query.Hit;
      bestObject = object;
    }
  }
  if (bestObject == nullptr) return false;
  query.Hit = best;
  if (out != nullptr) *out = bestObject;
  return true;
}
