/*
 * Finds a cheapest path with A*: nodes leave a priority queue in order of cost so far plus
 * estimate, and parent links record how each was reached. The search state lives in the nodes
 * themselves, so a new search overwrites the last one's.
 */
#include "level/DirectedGraph.h"

namespace {
CPriorityQueue& SharedSearchQueue() {
  static CPriorityQueue queue;
  return queue;
}

void Open(CPriorityQueue& queue, CGraphNode* node, CGraphNode* parent, GraphEdgeWord edge, float cost,
          float estimate) {
  node->CostSoFar = cost;
  node->Estimate = estimate;
  node->Total = estimate + cost;
  node->Parent = parent;
  node->EdgeWord = edge;
  queue.Push(node);
}

void AppendPath(CGraphNode* goal, GraphNeighbourList& out) {
  // Walks the parent links back from the goal; the start has a null parent, which ends the loop.
  for (CGraphNode* node = goal; node != nullptr; node = node->Parent) out.emplace_back(node, node->EdgeWord);
}
}  // namespace

void CDirectedGraph::GetNeighbours(CGraphNode*, GraphNeighbourList&) {}

float CDirectedGraph::GetEdgeCost(CGraphNode*, CGraphNode*, GraphEdgeWord) { return 1.0f; }

// With a zero estimate the search behaves as Dijkstra's algorithm.
float CDirectedGraph::GetHeuristic(CGraphNode*, CGraphNode*) { return 0.0f; }

bool CDirectedGraph::FindPath(CGraphNode* start, CGraphNode* goal, GraphNeighbourList* out, float maxCost,
                              uint32_t maxExpansions) {
  if (start == nullptr || goal == nullptr || out == nullptr) return false;
  CPriorityQueue& queue = SharedSearchQueue();
  ExpansionCount = 0;
  queue.Clear();
  // A new serial makes the marks of this graph's earlier searches stale without visiting the
  // nodes.
  LastSearchSerial = ++SearchSerial;
  const uint32_t serial = SearchSerial;
  Open(queue, start, nullptr, 0, 0.0f, 0.0f);

  GraphNeighbourList neighbours;
  while (!queue.Empty()) {
    CGraphNode* node = static_cast<CGraphNode*>(queue.Pop());
    ++ExpansionCount;
    node->VisitMark = serial;
    // Comes before the goal test, so a goal that costs more than maxCost is not accepted.
    if (node->CostSoFar > maxCost || ExpansionCount > maxExpansions) break;
    if (node == goal) {
      AppendPath(goal, *out);
      queue.Clear();
      return true;
    }
    neighbours.clear();
    GetNeighbours(node, neighbours);
    for (const GraphNeighbour& step : neighbours) {
      CGraphNode* next = step.first;
      // Finished nodes are never reopened, so an estimate must not drop by more than the step's
      // cost, or a cheaper route can be missed.
      if (next == nullptr || next->VisitMark == serial) continue;
      const float cost = GetEdgeCost(node, next, step.second) + node->CostSoFar;
      // An index of -1 means the node is not queued; a queued one is only changed when the new
      // route is cheaper.
      if (next->HeapIndex == -1) {
        Open(queue, next, node, step.second, cost, GetHeuristic(next, goal));
      } else if (cost < next->CostSoFar) {
        next->CostSoFar = cost;
        next->Parent = node;
        next->Total = cost + next->Estimate;
        next->EdgeWord = step.second;
        // The queue has to reorder the node after Total drops.
        queue.Update(next);
      }
    }
  }
  queue.Clear();
  return false;
}
