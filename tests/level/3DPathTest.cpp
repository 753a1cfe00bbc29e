/*
 * Exercises the C3DPath graph: adding and merging nodes, paired directed edges, searching,
 * removal, nearest queries, binary records and debug drawing. Most tests start from BuildSquare
 * and rely on the fixed node, edge and label numbers it produces. Removal leaves dead slots behind
 * and Compact closes the gaps and renumbers, so numbers taken before a Compact no longer hold
 * after it. ExpectConsistent checks the links after such changes and after loading, and it expects
 * a graph without dead edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "framework/ByteWriter.h"
#include "level/3DPath.h"
#include "platform/DebugSink.h"
#include "spatial/SpatialServices.h"

namespace {

// Every live edge sits in its start node's circular list, the lists are
// doubly linked, and reverse links pair up edges of opposite directions.
void ExpectConsistent(const C3DPath& path) {
  // Every slot has to be live here, so a graph with removed edges must go through Compact first. A
  // failed ASSERT only leaves this helper; the calling test runs on.
  for (uint32_t e = 0; e < path.EdgeCount(); ++e) {
    const PathEdge& edge = *path.GetEdge(e);
    ASSERT_TRUE(edge.IsLive()) << e;
    ASSERT_LT(edge.From, path.NodeCount());
    ASSERT_LT(edge.To, path.NodeCount());
    EXPECT_EQ(path.GetEdge(edge.Next)->Previous, e);
    EXPECT_EQ(path.GetEdge(edge.Next)->From, edge.From);
    // A one-way edge has no partner and carries kNoIndex, which is allowed.
    if (edge.Reverse != kNoIndex) {
      const PathEdge& back = *path.GetEdge(edge.Reverse);
      EXPECT_EQ(back.From, edge.To);
      EXPECT_EQ(back.To, edge.From);
      EXPECT_EQ(back.Reverse, e);
    }
  }
  for (uint32_t n = 0; n < path.NodeCount(); ++n) {
    // kNoIndex means that no edge leaves the node; edges may still lead to it.
    const uint32_t first = path.GetNode(n)->FirstEdge;
    if (first != kNoIndex) {
      EXPECT_EQ(path.GetEdge(first)->From, n);
    }
  }
}

// A square a-b-c-d with one diagonal a-c.
void BuildSquare(C3DPath& path) {
  // Nodes are numbered in order of first use, a = 0 to d = 3. Each two-way segment takes two edge
  // numbers, forward then back: a-b 0/1, b-c 2/3, c-d 4/5, d-a 6/7, a-c 8/9. "side" becomes label
  // 0 and "top" label 1.
  const TVector a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
  path.AddSegment(a, b, "side", 0.1f, true);
  path.AddSegment(b, c, "side", 0.1f, true);
  path.AddSegment(c, d, nullptr, 0.1f, true);
  path.AddSegment(d, a, "top", 0.1f, true);
  path.AddSegment(a, c, nullptr, 0.1f, true);
}

// Merging needs a distance strictly below the radius: (0.5, 0.5, 0.5) is about 0.87 away and
// returns node 0, while a point exactly 1.0 away becomes node 1.
TEST(C3DPathTest, AddNodeMergesWithinTheRadius) {
  C3DPath path;
  EXPECT_EQ(path.AddNode(TVector(0, 0, 0), 1.0f), 0u);
  EXPECT_EQ(path.AddNode(TVector(0.5f, 0.5f, 0.5f), 1.0f), 0u);
  EXPECT_EQ(path.AddNode(TVector(1.0f, 0, 0), 1.0f), 1u);  // exactly at the radius in x
  EXPECT_EQ(path.AddNode(TVector(0, 0, 0.9f), 1.0f), 0u);
  // The box grows even for a merged point.
  EXPECT_FLOAT_EQ(path.Bounds.max.z, 0.9f);
  EXPECT_FLOAT_EQ(path.Bounds.max.x, 1.0f);
  EXPECT_TRUE(path.HasFlags(kPathQueryFlag));
}

TEST(C3DPathTest, AddSegmentMakesPairedEdgesAndSharesLabels) {
  C3DPath path;
  BuildSquare(path);
  EXPECT_EQ(path.NodeCount(), 4u);
  EXPECT_EQ(path.EdgeCount(), 10u);
  EXPECT_EQ(path.LabelCount(), 2u);
  // "side" was passed for two segments but stored once, so both edges carry the same label number.
  EXPECT_EQ(path.GetEdge(0)->Label, path.GetEdge(2)->Label);
  EXPECT_EQ(path.GetEdge(4)->Label, kNoIndex);
  EXPECT_FLOAT_EQ(path.GetEdge(8)->Length, std::sqrt(200.0f));
  EXPECT_EQ(path.FindEdge(0, 2), 8u);
  EXPECT_EQ(path.FindEdge(2, 0), 9u);
  EXPECT_EQ(path.FindEdge(1, 3), kNoIndex);
  ExpectConsistent(path);

  // The ends are 0.01 apart, within the merge radius of 0.1, so both fall on one node and no edge
  // is made.
  EXPECT_EQ(path.AddSegment(TVector(5, 5, 5), TVector(5.01f, 5, 5), "x", 0.1f, true), kNoIndex);
  EXPECT_EQ(path.EdgeCount(), 10u);
}

TEST(C3DPathTest, DuplicateEdgeIsRefusedWithAWarning) {
  C3DPath path;
  BuildSquare(path);
  platform::DebugCapture capture;
  // The refused edge gives back the number of the existing one, 0, and not kNoIndex, which is kept
  // for real failures such as the missing node 9 below.
  EXPECT_EQ(path.AddEdge(0, 1, path.NewEdge(), true), 0u);
  EXPECT_TRUE(capture.Contains("C3DPath: warning adding dup edge!!!\n"));
  EXPECT_EQ(path.EdgeCount(), 10u);
  EXPECT_EQ(path.AddEdge(0, 9, path.NewEdge(), false), kNoIndex);  // no such node
}

TEST(C3DPathTest, SearchFollowsTheShortestRoute) {
  C3DPath path;
  BuildSquare(path);
  GraphNeighbourList route;
  // No edge joins b and d, and the ways over a and over c both cost 10 + 10 = 20. The middle node
  // is therefore left unchecked.
  ASSERT_TRUE(path.FindPath(path.GetNode(1), path.GetNode(3), &route, 1000.0f, 100));
  ASSERT_EQ(route.size(), 3u);
  // The route is listed backwards, from the goal to the start.
  EXPECT_EQ(route[0].first, path.GetNode(3));
  EXPECT_EQ(route[2].first, path.GetNode(1));
  // The edge word is the edge record that reached the node.
  const PathEdge* reached = reinterpret_cast<const PathEdge*>(route[0].second);
  EXPECT_EQ(reached->To, 3u);
}

TEST(C3DPathTest, RemoveNodeAndCompactKeepLinksRight) {
  C3DPath path;
  BuildSquare(path);
  path.SelectedNode = 3;
  path.RemoveNodeAt(1);
  path.RemoveNodeAt(17);  // out of range: nothing
  // The node keeps its slot without edges until Compact, so the other numbers still hold here.
  EXPECT_EQ(path.GetNode(1)->FirstEdge, kNoIndex);
  // Node b took part in two segments, that is four directed edges, so 10 - 4 = 6 remain. The
  // selection has to follow node d from 3 to 2.
  EXPECT_EQ(path.Compact(), 6u);
  EXPECT_EQ(path.NodeCount(), 3u);
  EXPECT_EQ(path.SelectedNode, 2u);
  ExpectConsistent(path);
  // Node numbers moved down: the old c is 1, the old d is 2.
  EXPECT_NE(path.FindEdge(0, 1), kNoIndex);
  EXPECT_NE(path.FindEdge(1, 2), kNoIndex);
  EXPECT_NE(path.FindEdge(2, 0), kNoIndex);
  GraphNeighbourList route;
  EXPECT_TRUE(path.FindPath(path.GetNode(0), path.GetNode(1), &route, 1000.0f, 100));
}

TEST(C3DPathTest, CompactKeepsTheEndOfAOneWayEdge) {
  C3DPath path;
  path.AddNode(TVector(0, 0, 0), 0.1f);
  path.AddNode(TVector(1, 0, 0), 0.1f);
  path.AddNode(TVector(2, 0, 0), 0.1f);
  path.AddEdge(2, 1, path.NewEdge(), true);
  path.Compact();
  // Node 0 had no edges at all and goes; node 1 only receives one and stays.
  ASSERT_EQ(path.NodeCount(), 2u);
  // The edge ran from 2 to 1 and both numbers drop by one. Checking the position at its end shows
  // that it still leads to the same place.
  EXPECT_EQ(path.GetEdge(0)->From, 1u);
  EXPECT_EQ(path.GetEdge(0)->To, 0u);
  EXPECT_FLOAT_EQ(path.GetNode(path.GetEdge(0)->To)->Position.x, 1.0f);
}

TEST(C3DPathTest, RemovingOneDirectionClearsThePartnersLinkOnCompact) {
  C3DPath path;
  BuildSquare(path);
  const uint32_t partner = path.GetEdge(8)->Reverse;
  path.RemoveEdge(8);
  path.RemoveEdge(8);  // already removed: nothing
  path.Compact();
  // The partner was edge 9 and moved into the gap at 8, hence partner - 1. It must not keep a link
  // to the slot it now fills itself.
  EXPECT_EQ(path.GetEdge(partner - 1)->Reverse, kNoIndex);
  ExpectConsistent(path);
  // Node c still has the one-way edge to a, so this removal also covers an edge without a partner.
  path.RemoveNodeAt(2);
  path.Compact();
  ExpectConsistent(path);
}

TEST(C3DPathTest, NearestQueriesAndRadiusBoundaries) {
  C3DPath path;
  path.AddSegment(TVector(0, 0, 0), TVector(10, 0, 0), nullptr, 0.1f, true);
  path.AddSegment(TVector(0, 5, 0), TVector(10, 5, 0), nullptr, 0.1f, true);
  EXPECT_EQ(path.FindNearestNode(TVector(9, 1, 0), nullptr), 1u);
  PathIndexList exclude{1};
  // Without node 1 the nearest is node 3, about 4.1 away, ahead of node 0 at about 9.1.
  EXPECT_EQ(path.FindNearestNode(TVector(9, 1, 0), &exclude), 3u);
  EXPECT_EQ(path.FindNearestEdge(TVector(5, 1, 0), nullptr), 0u);  // tie with 1 keeps the lower
  // Both directions of a segment lie at the same distance, so both must be excluded before another
  // segment can win.
  exclude = {0, 1};
  EXPECT_EQ(path.FindNearestEdge(TVector(5, 1, 0), &exclude), 2u);

  PathIndexList found;
  path.CollectNodesInRadius(TVector(0, 2, 0), 3.0f, found, nullptr);
  EXPECT_EQ(found, (PathIndexList{0, 2}));  // node 2 at exactly the radius counts
  // Both segments are exactly 2.5 away. The list still held two nodes from the call before, so the
  // empty result also shows that it is cleared first.
  path.CollectEdgesInRadius(TVector(5, 2.5f, 0), 2.5f, found, nullptr);
  EXPECT_TRUE(found.empty());  // edges at exactly the radius do not
  // From y = 2 the lower segment is 2 away and the upper one 3, so only the first pair counts.
  path.CollectEdgesInRadius(TVector(5, 2.0f, 0), 2.5f, found, nullptr);
  EXPECT_EQ(found, (PathIndexList{0, 1}));

  C3DPath empty;
  EXPECT_EQ(empty.FindNearestNode(TVector(), nullptr), kNoIndex);
  EXPECT_EQ(empty.FindNearestEdge(TVector(), nullptr), kNoIndex);
}

TEST(C3DPathTest, TranslateMovesNodesAndBox) {
  C3DPath path;
  BuildSquare(path);
  // The box has to move along with the nodes: its top x goes from 10 to 11 and its lowest z from 0
  // to 3.
  path.Translate(TVector(1, 2, 3));
  EXPECT_FLOAT_EQ(path.GetNode(2)->Position.y, 12.0f);
  EXPECT_FLOAT_EQ(path.Bounds.min.z, 3.0f);
  EXPECT_FLOAT_EQ(path.Bounds.max.x, 11.0f);
}

TEST(C3DPathTest, RecordRoundTrips) {
  C3DPath path;
  BuildSquare(path);
  path.Spare = 77;
  path.GetEdge(3)->Mark = 5;
  // An old version number is set on purpose: writing always stores the current format, and it
  // gives the path a new Guid as well.
  path.Version = 100;
  const PathGuid oldGuid = path.Guid;
  ByteWriter out;
  path.WriteToBuffer(out);
  EXPECT_EQ(path.Version, kPathVersion);
  EXPECT_NE(path.Guid, oldGuid);
  const auto bytes = out.Take();
  // header, 4 nodes, 10 edges, "side\0top\0"
  ASSERT_EQ(bytes.size(), 36u + 4 * 16 + 10 * 32 + 9);
  EXPECT_EQ(std::memcmp(bytes.data() + 20, path.Guid.data(), 16), 0);

  C3DPath copy;
  ASSERT_TRUE(copy.ReadFromBuffer(bytes.data(), bytes.size()));
  EXPECT_EQ(copy.Spare, 77u);
  EXPECT_EQ(copy.Guid, path.Guid);
  ASSERT_EQ(copy.NodeCount(), 4u);
  ASSERT_EQ(copy.EdgeCount(), 10u);
  EXPECT_STREQ(copy.GetLabel(1), "top");
  for (uint32_t e = 0; e < 10; ++e) {
    const PathEdge& a = *path.GetEdge(e);
    const PathEdge& b = *copy.GetEdge(e);
    // Mark was 5 on edge 3 when written but comes back as 0, since it does not survive loading.
    // Spare does.
    EXPECT_EQ(b.Mark, 0u);
    EXPECT_EQ(std::tie(a.From, a.To, a.Reverse, a.Next, a.Previous, a.Label),
              std::tie(b.From, b.To, b.Reverse, b.Next, b.Previous, b.Label));
    EXPECT_EQ(a.Length, b.Length);
  }
  // The record has no field for the box, so loading must work it out again from the node
  // positions.
  EXPECT_FLOAT_EQ(copy.Bounds.max.y, 10.0f);
  ExpectConsistent(copy);
}

// The version 100 layout: 44-byte nodes, first edge at byte 8, position at byte 32.
std::vector<uint8_t> OldRecord() {
  ByteWriter out;
  out.U32(100);
  out.U32(0);
  out.U32(2);
  out.U32(2);
  out.U32(0);
  out.Zeros(16);
  const float xs[2] = {1.0f, 4.0f};
  for (uint32_t n = 0; n < 2; ++n) {
    out.Zeros(8);
    out.U32(n);
    out.Zeros(20);
    out.F32(xs[n]);
    out.F32(2.0f);
    out.F32(3.0f);
  }
  for (uint32_t e = 0; e < 2; ++e) {
    // The words are Mark, From, To, Reverse, Next, Previous, Label and Length. Each node has a
    // single outgoing edge, so its circular list is that edge linked to itself.
    const uint32_t fields[8] = {9, e, 1 - e, 1 - e, e, e, kNoIndex, 0};
    for (uint32_t f : fields) out.U32(f);
  }
  return out.Take();
}

TEST(C3DPathTest, ReadsVersion100Nodes) {
  C3DPath path;
  const auto bytes = OldRecord();
  ASSERT_TRUE(path.ReadFromBuffer(bytes.data(), bytes.size()));
  // Loading keeps the version found in the record; only writing raises it.
  EXPECT_EQ(path.Version, 100u);
  ASSERT_EQ(path.NodeCount(), 2u);
  EXPECT_FLOAT_EQ(path.GetNode(1)->Position.x, 4.0f);
  EXPECT_FLOAT_EQ(path.GetNode(1)->Position.z, 3.0f);
  EXPECT_EQ(path.GetNode(1)->FirstEdge, 1u);
  EXPECT_EQ(path.GetEdge(0)->Mark, 0u);
  EXPECT_FLOAT_EQ(path.Bounds.min.x, 1.0f);
}

struct BadRecord {
  const char* name;
  size_t offset;  // where to patch a u32, or the size to cut to when value is unused
  uint32_t value;
  bool cut;
};

TEST(C3DPathTest, DamagedRecordsAreRefusedAndLeaveThePathEmpty) {
  C3DPath good;
  BuildSquare(good);
  ByteWriter out;
  good.WriteToBuffer(out);
  const auto bytes = out.Take();
  // The edges follow the 36-byte header and four 16-byte nodes, so they start at byte 100.
  const size_t edges = 36 + 4 * 16;
  // Most bad numbers are the first invalid ones: node 4 of 4, edge 10 of 10, label 2 of 2. A node
  // count of 0x10000000 times 16 bytes wraps to 0 in 32 bits, so the size check has to be wider.
  // Others are in range but wrong: edge 1 leaves b and not a, edge 2 is not in a's list, and the
  // orphan row clears b's first edge while edges 1 and 2 still leave b.
  const BadRecord cases[] = {
      {"truncated labels", bytes.size() - 1, 0, true},
      {"truncated header", 30, 0, true},
      {"node count too large", 8, 0x10000000, false},
      {"edge count too large", 12, 0xFFFFFFFF, false},
      {"first edge out of range", 36, 99, false},
      {"first edge of another node", 36, 1, false},
      {"edge end out of range", edges + 8, 4, false},
      {"next out of range", edges + 16, 10, false},
      {"next breaks the list", edges + 16, 2, false},
      {"label out of range", edges + 24, 2, false},
      {"reverse out of range", edges + 12, 10, false},
      {"orphan edge", 36 + 16, kNoIndex, false},
  };
  for (const BadRecord& bad : cases) {
    std::vector<uint8_t> data = bytes;
    if (bad.cut) {
      data.resize(bad.offset);
    } else {
      std::memcpy(data.data() + bad.offset, &bad.value, 4);
    }
    platform::DebugCapture capture;
    C3DPath path;
    // The path holds a segment beforehand, so the zero counts show that a failed load also drops
    // the old content.
    path.AddSegment(TVector(), TVector(1, 1, 1), nullptr, 0.1f, true);
    EXPECT_FALSE(path.ReadFromBuffer(data.data(), data.size())) << bad.name;
    EXPECT_EQ(path.NodeCount(), 0u) << bad.name;
    EXPECT_EQ(path.EdgeCount(), 0u) << bad.name;
    EXPECT_TRUE(capture.Contains("C3DPath: path record is truncated or corrupt\n")) << bad.name;
  }
}

TEST(C3DPathTest, UnknownVersionGivesAnEmptyPath) {
  C3DPath good;
  BuildSquare(good);
  ByteWriter out;
  good.WriteToBuffer(out);
  auto bytes = out.Take();
  // The version is stored low byte first, so changing one byte is enough to make it 102.
  bytes[0] = 102;
  platform::DebugCapture capture;
  C3DPath path;
  EXPECT_FALSE(path.ReadFromBuffer(bytes.data(), bytes.size()));
  EXPECT_EQ(path.Version, 102u);
  EXPECT_EQ(path.NodeCount(), 0u);
  EXPECT_TRUE(capture.Contains("C3DPath: unknown path record version 102\n"));
}

// Records the debug lines; spheres need a current camera, which a bare test has not.
class LineRecorder : public CSpatialRenderServices {
 public:
  uint32_t CurrentPassKey(CRenderContext&) override { return 0; }
  void DrawMesh(CRenderContext&, CMeshInstance&) override {}
  void DrawDebugSphere(CRenderContext&, const COrientation&, float, uint32_t) override {}
  void DrawDebugLine(CRenderContext&, const TVector& from, const TVector&, uint32_t colour) override {
    // The start x is enough to tell where an edge leaves, because the nodes in the test lie along
    // the x axis at different x.
    lines.push_back({from.x, colour});
  }
  std::vector<std::pair<float, uint32_t>> lines;
};

TEST(C3DPathTest, DebugDrawingShowsTheLastSearch) {
  C3DPath path;
  path.AddSegment(TVector(0, 0, 0), TVector(1, 0, 0), nullptr, 0.1f, true);
  path.AddSegment(TVector(1, 0, 0), TVector(2, 0, 0), nullptr, 0.1f, true);
  path.AddSegment(TVector(5, 0, 0), TVector(6, 0, 0), nullptr, 0.1f, true);
  // Removed without a Compact, so the dead slot is still there and drawing has to skip it: 6 - 1 =
  // 5 lines.
  path.RemoveEdge(path.FindEdge(3, 4));
  GraphNeighbourList route;
  ASSERT_TRUE(path.FindPath(path.GetNode(0), path.GetNode(2), &route, 100.0f, 100));
  LineRecorder recorder;
  SetSpatialRenderServices(&recorder);
  // The context is only an address passed through to the recorder, which ignores it.
  path.RenderVisible(*reinterpret_cast<CRenderContext*>(&recorder));
  // Taken out again before the checks, because the recorder lives only as long as this test and a
  // failed ASSERT returns early.
  SetSpatialRenderServices(nullptr);
  // Five live edges; those leaving nodes the search took from its queue (0, 1 and
  // the goal 2) are yellow.
  ASSERT_EQ(recorder.lines.size(), 5u);
  for (const auto& [x, colour] : recorder.lines) EXPECT_EQ(colour, x <= 2.0f ? 0xFFFFFF00u : 0xFF00FF00u) << x;
}

}  // namespace
