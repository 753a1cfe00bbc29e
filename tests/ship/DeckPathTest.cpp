/*
 * Builds walk grids and single path chunks, then checks the nodes, link costs and routes that come
 * from them. Grids are read from bytes made in memory, while some cases give a CPathChunk its
 * outline and call Rebuild directly. FindPath and FindNearestPathNode take no grid or tree
 * argument, so they reach the nodes through shared state; the fixture sets up its octree root
 * before a test body makes any.
 */
#include "ship/DeckPath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "ship/WalkGrid.h"
#include "spatial/Octree.h"

namespace {

// A row of walkable cells read back from grid bytes, as a deck loads them.
std::vector<uint8_t> RowGridBytes(int32_t width, float floor) {
  // The write order must match what Read takes in: width, height, low corner, high corner, floor,
  // then flags, X, Y and position per cell. For width 3 the corners are (0, 0, floor) and (3, 1,
  // floor).
  ByteWriter out;
  out.I32(width);
  out.I32(1);
  for (float v : {0.0f, 0.0f, floor, static_cast<float>(width), 1.0f, floor}) out.F32(v);
  out.F32(floor);
  for (int32_t x = 0; x < width; ++x) {
    out.U8(walk_cell::kWalkable);
    out.U16(static_cast<uint16_t>(x));
    out.U16(0);
    out.F32(static_cast<float>(x));
    out.F32(0.0f);
    out.F32(floor);
  }
  return out.Take();
}

COrientation At(const TVector& position) {
  COrientation placement;
  placement.SetIdentity();
  placement.GetPosition() = position;
  return placement;
}

class DeckPathTest : public ::testing::Test {
 protected:
  void SetUp() override { tree.NewRoot(TBox(TVector(-64, -64, -64), TVector(64, 64, 64))); }

  CWalkGrid& ReadRow(int32_t width, float floor = 0.0f) {
    const std::vector<uint8_t> bytes = RowGridBytes(width, floor);
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(grid.Read(reader));
    return grid;
  }

  COctree tree;
  CWalkGrid grid;
};

CChunkNode* NodeAt(const CPathChunk& chunk, const TVector& position) {
  for (const auto& node : chunk.GetNodes()) {
    const TVector d = node->Position - position;
    // The limit is on the squared distance, so 1e-6 means a node within 1 mm of the position.
    if (d.Dot(d) < 1e-6f) return node.get();
  }
  return nullptr;
}

TEST_F(DeckPathTest, GridCellLinkCosts) {
  ReadRow(2);
  const CPathChunk& left = grid.At(0, 0)->Chunk;
  const CPathChunk& right = grid.At(1, 0)->Chunk;
  CChunkNode* shared = NodeAt(left, TVector(1.0f, 0.5f, 0.0f));
  CChunkNode* sharedRight = NodeAt(right, TVector(1.0f, 0.5f, 0.0f));
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(sharedRight, nullptr);
  EXPECT_FLOAT_EQ(shared->LinkCostTo(*sharedRight), 0.0f);
  EXPECT_FLOAT_EQ(sharedRight->LinkCostTo(*shared), 0.0f);
  // Both cells link to each other, yet the pair is listed once.
  EXPECT_EQ(std::count(shared->Neighbours.begin(), shared->Neighbours.end(), sharedRight), 1);
  CChunkNode* opposite = NodeAt(left, TVector(0.0f, 0.5f, 0.0f));
  CChunkNode* adjacent = NodeAt(left, TVector(0.5f, 0.0f, 0.0f));
  // Nodes sit at the edge midpoints of the 1 m cell: (1, 0.5) to (0, 0.5) is 1, and (1, 0.5) to
  // (0.5, 0) is the root of 0.25 + 0.25.
  EXPECT_FLOAT_EQ(shared->LinkCostTo(*opposite), 1.0f);
  EXPECT_NEAR(shared->LinkCostTo(*adjacent), 0.70710678f, 1e-6f);
}

TEST_F(DeckPathTest, FindPathPointCounts) {
  ReadRow(3);
  struct Case {
    TVector start, end;
    size_t points;
  };
  const Case cases[] = {
      {{0.5f, 0.45f, 0.0f}, {0.55f, 0.4f, 0.0f}, 2},  // one nearest node for both
      {{0.5f, 0.05f, 0.0f}, {0.5f, 0.95f, 0.0f}, 3},  // two midpoints of one cell
  };
  for (const Case& c : cases) {
    std::vector<TVector> path;
    ASSERT_TRUE(FindPath(c.start, c.end, path, FLT_MAX));
    ASSERT_EQ(path.size(), c.points);
    // The path runs from the goal back to the start, so the front holds the end point and the back
    // the start point.
    EXPECT_FLOAT_EQ(path.front().y, c.end.y);
    EXPECT_FLOAT_EQ(path.back().y, c.start.y);
  }
  // The result is appended, never cleared first.
  std::vector<TVector> path(1);
  // The route passes the nodes at x = 0, 1, 1, 2, 2 and 3. Six nodes give seven points, just as
  // one node gives two and two give three in the cases above.
  ASSERT_TRUE(FindPath({0.1f, 0.5f, 0.0f}, {2.9f, 0.5f, 0.0f}, path, FLT_MAX));
  // Shared edge midpoints are two linked nodes, one per cell.
  EXPECT_EQ(path.size(), 1u + 7u);
}

TEST_F(DeckPathTest, NearestNodeSearchReach) {
  CPathChunk chunk;
  chunk.SetOutline({TVector(0, 0, 0), TVector(0.5f, 0, 0)});
  chunk.Rebuild(At(TVector()));
  struct Case {
    float x;
    bool found;
  };
  // The node nearest to both points lies at x = 0, so a point 12 m away still finds it, while one
  // 15 m away gets null and the message.
  for (const Case c : {Case{-12.0f, true}, Case{-15.0f, false}}) {
    platform::DebugCapture capture;
    EXPECT_EQ(FindNearestPathNode(TVector(c.x, 0, 0)) != nullptr, c.found) << c.x;
    EXPECT_EQ(capture.Contains("More than 20 meters away from any path nodes.!\n"), !c.found);
  }
  // Only nodes at nearly the same height are found.
  platform::DebugCapture quiet;
  EXPECT_EQ(FindNearestPathNode(TVector(0, 0, 1.0f)), nullptr);
}

TEST_F(DeckPathTest, FailuresAndCostLimit) {
  ReadRow(9);
  struct Case {
    TVector start, end;
    float limit;
    const char* message;
  };
  // The route from the node at x = 0 to the one at x = 8 costs 8, so a limit of 5 stops it and the
  // 9 used at the end lets it through. The bad points lie 30 m before and 31 m past the row.
  const Case cases[] = {
      {{0.2f, 0.5f, 0}, {8.2f, 0.5f, 0}, 5.0f, "Search failed.\n"},
      {{-30.0f, 0.5f, 0}, {8.2f, 0.5f, 0}, FLT_MAX, "Bad path start.\n"},
      {{0.2f, 0.5f, 0}, {40.0f, 0.5f, 0}, FLT_MAX, "Bad path end.\n"},
  };
  for (const Case& c : cases) {
    platform::DebugCapture capture;
    std::vector<TVector> path;
    EXPECT_FALSE(FindPath(c.start, c.end, path, c.limit));
    EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    EXPECT_TRUE(path.empty());
  }
  std::vector<TVector> path;
  EXPECT_TRUE(FindPath({0.2f, 0.5f, 0}, {8.2f, 0.5f, 0}, path, 9.0f));
}

TEST_F(DeckPathTest, HeightBelowGoalIsCharged) {
  // start -> low (3 m below the goal) -> goal; the step into low costs 9 extra.
  CPathChunk chunk;
  chunk.SetOutline({TVector(0, 0, 3), TVector(1, 0, 0), TVector(2, 0, 3)});
  chunk.Rebuild(At(TVector()));
  const auto& nodes = chunk.GetNodes();
  std::vector<TVector> path;
  // The search leaves PathCost and From on the nodes, which is why they can be read afterwards,
  // even for the low node that is not on the winning route.
  ASSERT_TRUE(FindPath(nodes[0]->Position, nodes[2]->Position, path, FLT_MAX));
  EXPECT_EQ(path.size(), 3u);
  // The direct link costs 2 and wins over 1 + 9 + 1.
  EXPECT_FLOAT_EQ(nodes[2]->PathCost, 2.0f);
  EXPECT_EQ(nodes[2]->From, nodes[0].get());
  EXPECT_FLOAT_EQ(nodes[1]->PathCost, 1.0f + 9.0f);
}

TEST_F(DeckPathTest, OccupiedCellCutsThePathAndFreeingRelinks) {
  ReadRow(3);
  std::vector<TVector> path;
  grid.At(1, 0)->SetOccupant(7);
  {
    platform::DebugCapture capture;
    EXPECT_FALSE(FindPath({0.2f, 0.5f, 0}, {2.8f, 0.5f, 0}, path, FLT_MAX));
  }
  EXPECT_TRUE(grid.At(1, 0)->Chunk.GetNodes().empty());
  grid.At(1, 0)->SetOccupant(kNoOccupant);
  EXPECT_TRUE(FindPath({0.2f, 0.5f, 0}, {2.8f, 0.5f, 0}, path, FLT_MAX));
}

TEST_F(DeckPathTest, ZeroLinkCostsAndPlanarDistance) {
  CPathChunk chunk;
  chunk.SetOutline({TVector(0, 0, 0), TVector(3, 4, 10)});
  chunk.Rebuild(At(TVector()));
  // Height does not count: the step (3, 4, 10) gives the root of 9 + 16, which is 5.
  EXPECT_FLOAT_EQ(chunk.GetNodes()[0]->LinkCosts.at(0), 5.0f);
  chunk.ZeroLinkCosts();
  EXPECT_FLOAT_EQ(chunk.GetNodes()[0]->LinkCosts.at(0), 0.0f);
  EXPECT_DOUBLE_EQ(PlanarDistance(TVector(1, 1, 0), TVector(4, 5, -7)), 5.0);
}

}  // namespace
