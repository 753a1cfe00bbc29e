#pragma once
// The box predicate of the visibility network as the condition query of the
// hierarchy uses it. The visibility code installs its evaluator; without one
// every box counts as visible and no answer is forced.
#include <cstddef>
#include <cstdint>

#include "framework/Box.h"

struct VisibilityCondition;

class CConditionEvaluator {
 public:
  virtual ~CConditionEvaluator() = default;
  // The condition's value for the box and the plane cache that follows it.
  // With caching on, decided answers are stored as forced states and listed;
  // with trustForced on, a forced state answers without a test. forced tells
  // whether the condition's own answer is a forced one.
  virtual bool Evaluate(VisibilityCondition& condition, const TBox& box, uint8_t* planeCache, bool caching,
                        bool trustForced, bool& forced) = 0;
  // Number of conditions forced so far; a mark for ResetForcedSince.
  virtual size_t ForcedCount() const = 0;
  // Clears the forced state of every condition forced after the mark.
  virtual void ResetForcedSince(size_t mark) = 0;
};

// Not owned; null uninstalls.
void SetConditionEvaluator(CConditionEvaluator* evaluator);
CConditionEvaluator* GetConditionEvaluator();
