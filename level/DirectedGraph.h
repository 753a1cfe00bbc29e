#pragma once
// A directed graph whose only behaviour is a best-first shortest-path search.
// Derived graphs say what a node's neighbours are, what a step costs and how
// far the goal still is; with the base answers the search counts steps.
#include <cstdint>
#include <utility>
#include <vector>

#include "level/GraphNode.h"

using GraphNeighbour = std::pair<CGraphNode*, GraphEdgeWord>;
using GraphNeighbourList = std::vector<GraphNeighbour>;

class CDirectedGraph {
 public:
  CDirectedGraph() = default;
  virtual ~CDirectedGraph() = default;
  CDirectedGraph(const CDirectedGraph&) = delete;
  CDirectedGraph& operator=(const CDirectedGraph&) = delete;

  virtual void GetNeighbours(CGraphNode* node, GraphNeighbourList& out);
  virtual float GetEdgeCost(CGraphNode* from, CGraphNode* to, GraphEdgeWord edge);
  virtual float GetHeuristic(CGraphNode* node, CGraphNode* goal);
  // Appends the path, goal first and start last (edge word 0), to out without
  // clearing it. Fails when the cheapest open node costs more than maxCost or
  // after more than maxExpansions nodes were taken from the queue. Searches
  // share one program-wide queue, so they must never overlap.
  virtual bool FindPath(CGraphNode* start, CGraphNode* goal, GraphNeighbourList* out, float maxCost,
                        uint32_t maxExpansions);

  uint32_t SearchSerial = 0;
  uint32_t LastSearchSerial = 0;
  uint32_t ExpansionCount = 0;
};
