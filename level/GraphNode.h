#pragma once
// The search node of every graph search: the level paths and the deck paths
// both queue their nodes in a priority queue ordered by the search total.
#include <cstdint>

#include "spatial/PriorityQueue.h"

// What a graph remembers about the step by which a node was reached: for the
// level paths the address of the edge record, so it must hold a pointer.
using GraphEdgeWord = uintptr_t;

class CGraphNode : public CQueueableObject {
 public:
  // This node's total is strictly below the other's.
  bool IsCheaperThan(const CGraphNode& other) const { return Total < other.Total; }
  bool Precedes(const CQueueableObject& other) const override {
    return IsCheaperThan(static_cast<const CGraphNode&>(other));
  }

  float CostSoFar = 0.0f;
  float Estimate = 0.0f;
  float Total = 0.0f;
  uint32_t VisitMark = 0;
  int32_t Group = -1;
  CGraphNode* Parent = nullptr;
  GraphEdgeWord EdgeWord = 0;
};
