#pragma once
// One node of the per-frame visibility predicate on boxes: never, always, the
// four box-against-volume tests and four ways of combining two sub-conditions.
// The tested box is followed by its PlaneCache, one remembered rejecting face
// per volume colour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Box.h"
#include "spatial/ConditionEvaluator.h"

class CPolyhedron;
class CRenderContext;

enum VisibilityConditionKind : uint32_t {
  kConditionNever = 0,
  kConditionAlways = 1,
  kConditionInside = 2,
  kConditionOutside = 3,
  kConditionNotInside = 4,
  kConditionNotOutside = 5,
  kConditionAnd = 6,
  kConditionOr = 7,
  kConditionDiffer = 8,
  kConditionEqual = 9,
};

// The index of a combining record, which selects no PlaneCache byte.
constexpr uint32_t kConditionNoIndex = 0xFFFFFFFFu;

struct VisibilityCondition {
  uint32_t kind = kConditionAlways;
  // Colour 0-7 of the tested volume's owner: the PlaneCache byte to use.
  uint32_t index = 0;
  // Answer stored during a caching query: 0 none, 1 true, -1 false.
  int32_t forcedState = 0;
  VisibilityCondition* childA = nullptr;
  VisibilityCondition* childB = nullptr;
  CPolyhedron* volume = nullptr;

  void Set(uint32_t newKind, VisibilityCondition* a, VisibilityCondition* b, CPolyhedron* newVolume,
           uint32_t newIndex);
  // The value for the box of the evaluation context.
  bool Evaluate();
};

// Program-wide: set by the caller before each Evaluate. Only one query may
// evaluate conditions at a time.
struct VisibilityEvaluationContext {
  const TBox* box = nullptr;
  uint8_t* planeCache = nullptr;
  bool caching = false;
  bool trustCache = false;
  // Every record whose forced state was set while caching.
  std::vector<VisibilityCondition*> cachedList;
};
VisibilityEvaluationContext& GetVisibilityEvaluationContext();

// The evaluator the hierarchy's condition query uses; the level installs it
// with SetConditionEvaluator.
class CVisibilityConditionEvaluator : public CConditionEvaluator {
 public:
  bool Evaluate(VisibilityCondition& condition, const TBox& box, uint8_t* planeCache, bool caching, bool trustForced,
                bool& forced) override;
  size_t ForcedCount() const override;
  void ResetForcedSince(size_t mark) override;
};
CVisibilityConditionEvaluator& GetVisibilityConditionEvaluator();

// Debug drawing of the volumes of a condition tree.
void DrawVisibilityConditions(CRenderContext& renderContext, const VisibilityCondition* node);
