/*
 * Evaluates a tree of visibility conditions for one box and stores the answers that are settled
 * for it. The evaluator copies its arguments into a shared context, from which the recursive
 * Evaluate reads the box, the plane cache and the two cache switches. Leaves classify the box
 * against their volume; combining nodes merge their children's answers and work out whether the
 * merged answer is settled too. Settled answers go into forcedState and onto a shared list, which
 * ResetForcedSince unwinds to a mark taken earlier from ForcedCount.
 */
#include "spatial/VisibilityCondition.h"

#include "spatial/Polyhedron.h"

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr uint32_t kOpaqueBlue = 0xFF0000FFu;

VisibilityEvaluationContext g_context;

// A record without a volume tests against an empty one, which decides nothing.
int ClassifyAgainst(const VisibilityCondition& condition, bool insideOnly) {
  static CPolyhedron empty;
  CPolyhedron& volume = condition.volume != nullptr ? *condition.volume : empty;
  // A volume whose owner has no colour keeps no remembered face.
  uint8_t* remembered = g_context.planeCache != nullptr && condition.index < 8 ? g_context.planeCache + condition.index
                                                                                : nullptr;
  static const TBox kNoBox(TVector(0, 0, 0), TVector(0, 0, 0));
  return volume.ClassifyBox(g_context.box != nullptr ? *g_context.box : kNoBox, insideOnly, remembered);
}

}  // namespace

VisibilityEvaluationContext& GetVisibilityEvaluationContext() { return g_context; }

void VisibilityCondition::Set(uint32_t newKind, VisibilityCondition* a, VisibilityCondition* b,
                              CPolyhedron* newVolume, uint32_t newIndex) {
  kind = newKind;
  childA = a;
  childB = b;
  volume = newVolume;
  index = newIndex;
  forcedState = 0;
}

bool VisibilityCondition::Evaluate() {
  // A stored answer ends the walk without touching the children, but only when the query trusts
  // stored answers; otherwise the node is worked out afresh.
  if (forcedState != 0 && g_context.trustCache) return forcedState == 1;
  bool value = false;
  bool cacheable = true;
  const auto child = [](VisibilityCondition* node) { return node != nullptr && node->Evaluate(); };
  const auto forcedOf = [](const VisibilityCondition* node) { return node != nullptr ? node->forcedState : 0; };
  switch (kind) {
    case kConditionNever:
      value = false;
      break;
    case kConditionAlways:
      value = true;
      break;
    case kConditionInside:
    case kConditionOutside:
    case kConditionNotInside:
    case kConditionNotOutside: {
      // Inside and NotInside only need to tell 1 from the rest. While caching, -1 and 0 must also
      // be told apart, because 0 forbids storing.
      const bool insideOnly = (kind == kConditionInside || kind == kConditionNotInside) && !g_context.caching;
      const int r = ClassifyAgainst(*this, insideOnly);
      switch (kind) {
        case kConditionInside:
          value = r == 1;
          break;
        case kConditionOutside:
          value = r == -1;
          break;
        case kConditionNotInside:
          value = r != 1;
          break;
        default:
          value = r != -1;
          break;
      }
      // With 0 the volume has not decided the box: Inside and Outside give false, their negations
      // true, and nothing is stored.
      if (r == 0) return value;
      break;
    }
    case kConditionAnd: {
      const bool a = child(childA);
      value = a ? child(childB) : a;
      const int fa = forcedOf(childA), fb = forcedOf(childB);
      // One settled false decides an And whatever the other side says; otherwise both must be
      // settled true. Forced states 0 and -1 store false, while 1 and 0 store nothing because the
      // value still hangs on the second child.
      cacheable = fa == -1 || fb == -1 || (fa == 1 && fb == 1);
      break;
    }
    case kConditionOr: {
      const bool a = child(childA);
      value = a ? a : child(childB);
      const int fa = forcedOf(childA), fb = forcedOf(childB);
      // The mirror of And: one settled true is enough, or two settled falses.
      cacheable = fa == 1 || fb == 1 || (fa == -1 && fb == -1);
      break;
    }
    case kConditionDiffer:
    case kConditionEqual: {
      const bool a = child(childA);
      const bool b = child(childB);
      value = kind == kConditionDiffer ? a != b : a == b;
      // Either child alone can flip the result, so both must be settled.
      cacheable = forcedOf(childA) != 0 && forcedOf(childB) != 0;
      break;
    }
    default:
      return false;
  }
  if (g_context.caching && cacheable) {
    forcedState = value ? 1 : -1;
    g_context.cachedList.push_back(this);
  }
  return value;
}

bool CVisibilityConditionEvaluator::Evaluate(VisibilityCondition& condition, const TBox& box, uint8_t* planeCache,
                                             bool caching, bool trustForced, bool& forced) {
  g_context.box = &box;
  g_context.planeCache = planeCache;
  g_context.caching = caching;
  g_context.trustCache = trustForced;
  const bool value = condition.Evaluate();
  forced = condition.forcedState != 0;
  return value;
}

size_t CVisibilityConditionEvaluator::ForcedCount() const { return g_context.cachedList.size(); }

void CVisibilityConditionEvaluator::ResetForcedSince(size_t mark) {
  std::vector<VisibilityCondition*>& list = g_context.cachedList;
  // With mark 3 and five entries, records 3 and 4 lose their answers and the list shrinks to
  // three. A mark at or past the end changes nothing.
  for (size_t i = mark; i < list.size(); ++i) list[i]->forcedState = 0;
  if (mark < list.size()) list.resize(mark);
}

CVisibilityConditionEvaluator& GetVisibilityConditionEvaluator() {
  static CVisibilityConditionEvaluator evaluator;
  return evaluator;
}

void DrawVisibilityConditions(CRenderContext& renderContext, const VisibilityCondition* node) {
  while (node != nullptr) {
    switch (node->kind) {
      case kConditionInside:
      case kConditionNotOutside:
      case kConditionOutside:
      case kConditionNotInside: {
        const bool red = node->kind == kConditionInside || node->kind == kConditionNotOutside;
        if (node->volume != nullptr) node->volume->DrawEdges(renderContext, red ? kOpaqueRed : kOpaqueBlue);
        return;
      }
      case kConditionAnd:
      case kConditionOr:
      case kConditionDiffer:
      case kConditionEqual:
        // Only the first child recurses; the second continues the loop, so a long chain through
        // childB adds no stack depth.
        DrawVisibilityConditions(renderContext, node->childA);
        node = node->childB;
        break;
      default:
        return;
    }
  }
}
