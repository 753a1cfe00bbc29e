/*
 * Checks the cheapest-path search of CDirectedGraph on small graphs. The search asks the graph for
 * neighbours and edge costs through two virtual methods, which WeightedGraph answers from a table
 * of links. It keeps its working values, such as the cost so far and the queue position, in the
 * nodes themselves. A path is appended to the caller's list from the goal back to the start.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "level/DirectedGraph.h"

namespace {

// A graph with explicit weighted edges between numbered nodes.
class WeightedGraph : public CDirectedGraph {
 public:
  explicit WeightedGraph(int count) {
    for (int i = 0; i < count; ++i) nodes.push_back(std::make_unique<CGraphNode>());
  }
  // Links lead one way only; a connection in both directions takes two calls.
  void Link(int from, int to, float cost) { edges[from].push_back({to, cost}); }
  CGraphNode* Node(int i) { return nodes[static_cast<size_t>(i)].get(); }

  void GetNeighbours(CGraphNode* node, GraphNeighbourList& out) override {
    // The edge word is the number of the target node, which is how GetEdgeCost finds the link
    // again.
    for (const auto& [to, cost] : edges[IndexOf(node)]) out.emplace_back(Node(to), static_cast<GraphEdgeWord>(to));
  }
  float GetEdgeCost(CGraphNode* from, CGraphNode*, GraphEdgeWord edge) override {
    for (const auto& [to, cost] : edges[IndexOf(from)]) {
      if (static_cast<GraphEdgeWord>(to) == edge) return cost;
    }
    return 0.0f;
  }

  // Gives -1 for a node that is not in the graph, null included; the path test relies on this for
  // its first entry.
  int IndexOf(const CGraphNode* node) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].get() == node) return static_cast<int>(i);
    }
    return -1;
  }

  std::vector<std::unique_ptr<CGraphNode>> nodes;
  std::map<int, std::vector<std::pair<int, float>>> edges;
};

std::vector<int> Indices(const WeightedGraph& graph, const GraphNeighbourList& path) {
  std::vector<int> out;
  for (const auto& step : path) out.push_back(graph.IndexOf(step.first));
  return out;
}

TEST(DirectedGraphTest, StartEqualsGoalGivesOneEntry) {
  WeightedGraph graph(1);
  GraphNeighbourList path;
  ASSERT_TRUE(graph.FindPath(graph.Node(0), graph.Node(0), &path, 100.0f, 100));
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0].first, graph.Node(0));
  EXPECT_EQ(path[0].second, 0u);
}

TEST(DirectedGraphTest, BaseGraphHasNoNeighbours) {
  CDirectedGraph graph;
  CGraphNode a;
  CGraphNode b;
  GraphNeighbourList path;
  EXPECT_FALSE(graph.FindPath(&a, &b, &path, 1e9f, 1000));
  // A null start or a null path list is refused and not followed.
  EXPECT_FALSE(graph.FindPath(nullptr, &b, &path, 1e9f, 1000));
  EXPECT_FALSE(graph.FindPath(&a, &b, nullptr, 1e9f, 1000));
  EXPECT_TRUE(path.empty());
}

TEST(DirectedGraphTest, FindsCheapestPathAndAppendsGoalFirst) {
  WeightedGraph graph(4);
  // The direct ways cost 11 over node 1 and 4 over node 2. Node 2 is first reached at cost 2 and
  // must then be lowered to 1.5 by way of node 1.
  graph.Link(0, 1, 1.0f);
  graph.Link(1, 3, 10.0f);
  graph.Link(0, 2, 2.0f);
  graph.Link(2, 3, 2.0f);
  graph.Link(1, 2, 0.5f);  // 0-1-2-3 costs 3.5, cheaper than 0-2-3
  GraphNeighbourList path;
  path.emplace_back(nullptr, 99);  // appended to, not cleared
  ASSERT_TRUE(graph.FindPath(graph.Node(0), graph.Node(3), &path, 100.0f, 100));
  EXPECT_EQ(Indices(graph, path), (std::vector<int>{-1, 3, 2, 1, 0}));
  // Each entry carries the edge that led into its node, and the start carries 0.
  EXPECT_EQ(path[1].second, 3u);
  EXPECT_EQ(path.back().second, 0u);
  EXPECT_FLOAT_EQ(graph.Node(3)->CostSoFar, 3.5f);
  EXPECT_EQ(graph.LastSearchSerial, graph.SearchSerial);
}

TEST(DirectedGraphTest, LimitsEndTheSearch) {
  WeightedGraph graph(3);
  graph.Link(0, 1, 5.0f);
  graph.Link(1, 2, 5.0f);
  GraphNeighbourList path;
  // The goal is popped with cost 10, above the limit.
  EXPECT_FALSE(graph.FindPath(graph.Node(0), graph.Node(2), &path, 9.0f, 100));
  // The cost limit is inclusive: a path of exactly 10 is accepted.
  EXPECT_TRUE(graph.FindPath(graph.Node(0), graph.Node(2), &path, 10.0f, 100));
  path.clear();
  // Nodes 0, 1 and 2 each count as an expansion, the goal too, so a limit of 2 is one short.
  EXPECT_FALSE(graph.FindPath(graph.Node(0), graph.Node(2), &path, 100.0f, 2));
  EXPECT_TRUE(graph.FindPath(graph.Node(0), graph.Node(2), &path, 100.0f, 3));
  EXPECT_EQ(graph.ExpansionCount, 3u);
  // Every node left the shared queue.
  for (auto& node : graph.nodes) EXPECT_EQ(node->HeapIndex, -1);
}

TEST(DirectedGraphTest, UnreachableGoalFails) {
  WeightedGraph graph(3);
  // The two links form a circle, so the search must end by itself once nothing cheaper is left,
  // and leave the path empty.
  graph.Link(0, 1, 1.0f);
  graph.Link(1, 0, 1.0f);
  GraphNeighbourList path;
  EXPECT_FALSE(graph.FindPath(graph.Node(0), graph.Node(2), &path, 100.0f, 100));
  EXPECT_TRUE(path.empty());
}

}  // namespace
