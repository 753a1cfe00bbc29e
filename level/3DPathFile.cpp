// The path record: a 36-byte header, the nodes, the edges and the labels.
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "level/3DPath.h"

namespace {
// An old entry is 8 skipped bytes, FirstEdge, 20 skipped bytes and a 12-byte position, 44 in all;
// the current one keeps just FirstEdge and the position, 16 bytes.
constexpr size_t kOldNodeSize = 44;
constexpr size_t kNodeSize = 16;
constexpr size_t kEdgeSize = 32;

bool IsIndexOrNone(uint32_t value, size_t count) { return value == kNoIndex || value < count; }

bool ReadNode(ByteReader& in, uint32_t version, CPathNode& node) {
  ByteReader entry = in.Sub(version == kOldPathVersion ? kOldNodeSize : kNodeSize);
  if (version == kOldPathVersion) entry.Skip(8);
  node.FirstEdge = entry.U32();
  if (version == kOldPathVersion) entry.Skip(20);
  node.Position.x = entry.F32();
  node.Position.y = entry.F32();
  node.Position.z = entry.F32();
  return entry.Ok();
}

// The order of the eight 4-byte fields must match WriteToBuffer and add up to kEdgeSize.
void ReadEdge(ByteReader& in, PathEdge& edge) {
  in.U32();  // the stored mark means nothing outside the search that set it
  edge.From = in.U32();
  edge.To = in.U32();
  edge.Reverse = in.U32();
  edge.Next = in.U32();
  edge.Previous = in.U32();
  edge.Label = in.U32();
  edge.Length = in.F32();
}

// Links a graph walk follows must stay inside the arrays, and every live edge
// must sit in its start node's circular list, or editing and compacting would
// lose track of it.
bool LinksHoldTogether(const std::vector<std::unique_ptr<CPathNode>>& nodes,
                       const std::vector<std::unique_ptr<PathEdge>>& edges, size_t labelCount) {
  const size_t nodeCount = nodes.size();
  const size_t edgeCount = edges.size();
  size_t liveEdges = 0;
  // This pass must finish before the next one starts, which uses Next and Previous as indices
  // without testing them. Removed edges are allowed, but their Label and Reverse must still be in
  // range.
  for (const auto& edge : edges) {
    if (!IsIndexOrNone(edge->Label, labelCount) || !IsIndexOrNone(edge->Reverse, edgeCount)) return false;
    if (!edge->IsLive()) continue;
    ++liveEdges;
    if (edge->From >= nodeCount || edge->To >= nodeCount || edge->Next >= edgeCount ||
        edge->Previous >= edgeCount)
      return false;
  }
  for (const auto& edge : edges) {
    if (!edge->IsLive()) continue;
    const PathEdge& next = *edges[edge->Next];
    const PathEdge& previous = *edges[edge->Previous];
    // Sharing this edge's start node proves both neighbours live, so their own links have passed
    // the range check and can be followed below.
    if (next.From != edge->From || previous.From != edge->From) return false;
    if (&*edges[next.Previous] != edge.get() || &*edges[previous.Next] != edge.get()) return false;
  }
  // Counting finds live edges that no node leads to. If a node has two separate rings of 2 edges,
  // FirstEdge enters only one, so 2 are listed against 4 live and the record is refused.
  size_t listed = 0;
  for (size_t n = 0; n < nodeCount; ++n) {
    const uint32_t first = nodes[n]->FirstEdge;
    if (first == kNoIndex) continue;
    if (first >= edgeCount || edges[first]->From != n) return false;
    uint32_t edge = first;
    do {
      ++listed;
      edge = edges[edge]->Next;
    } while (edge != first && listed <= liveEdges);
  }
  return listed == liveEdges;
}
}  // namespace

bool C3DPath::ReadFromBuffer(const uint8_t* data, size_t size) {
  // Clearing first means that each failure below leaves the path empty.
  Clear();
  ByteReader in(data, size);
  Version = in.U32();
  if (!in.Ok() || (Version != kPathVersion && Version != kOldPathVersion)) {
    DebugPrintf("C3DPath: unknown path record version %u\n", Version);
    return false;
  }
  const uint32_t spare = in.U32();
  const uint32_t nodeCount = in.U32();
  const uint32_t edgeCount = in.U32();
  const uint32_t labelCount = in.U32();
  PathGuid guid{};
  in.Read(guid.data(), guid.size());
  const size_t nodeSize = Version == kOldPathVersion ? kOldNodeSize : kNodeSize;
  // Counts are checked against the data before anything is allocated; every
  // label takes at least its NUL.
  const uint64_t least = uint64_t{nodeCount} * nodeSize + uint64_t{edgeCount} * kEdgeSize + labelCount;
  // The sum is 64 bits wide so that large counts cannot wrap: 0x10000000 nodes of 16 bytes would
  // come to 0 in 32 bits. Two nodes, two edges and one label in the current version need at least
  // 32 + 64 + 1 = 97 bytes.
  if (!in.Ok() || least > in.Remaining()) {
    DebugPrintf("C3DPath: path record is truncated or corrupt\n");
    return false;
  }

  // Everything is read into locals, so the members stay empty if the links turn out not to hold.
  std::vector<std::unique_ptr<CPathNode>> nodes(nodeCount);
  for (auto& node : nodes) {
    node = std::make_unique<CPathNode>();
    ReadNode(in, Version, *node);
  }
  std::vector<std::unique_ptr<PathEdge>> edges(edgeCount);
  for (auto& edge : edges) {
    // NewEdge is virtual, so a derived path gets its own kind of record here too.
    edge = NewEdge();
    ReadEdge(in, *edge);
  }
  std::vector<std::string> labels(labelCount);
  for (auto& label : labels) label = in.CString();
  if (!in.Ok() || !LinksHoldTogether(nodes, edges, labels.size())) {
    DebugPrintf("C3DPath: path record is truncated or corrupt\n");
    return false;
  }

  Spare = spare;
  Guid = guid;
  for (auto& node : nodes) {
    // Growing comes before the push, because GrowBounds takes an empty nodes_ as the sign to start
    // a new box.
    GrowBounds(node->Position);
    nodes_.push_back(std::move(node));
  }
  edges_ = std::move(edges);
  labels_ = std::move(labels);
  return true;
}

void C3DPath::WriteToBuffer(ByteWriter& out) {
  // A path read from an old record is written in the current version, and the object itself takes
  // on the new version and identity.
  Version = kPathVersion;
  Guid = MakePathGuid();
  out.U32(Version);
  out.U32(Spare);
  out.U32(NodeCount());
  out.U32(EdgeCount());
  out.U32(LabelCount());
  out.Bytes(Guid.data(), Guid.size());
  for (const auto& node : nodes_) {
    out.U32(node->FirstEdge);
    out.F32(node->Position.x);
    out.F32(node->Position.y);
    out.F32(node->Position.z);
  }
  // Removed edges are written too, since links are positions in this array; calling Compact
  // beforehand keeps them out of the record.
  for (const auto& edge : edges_) {
    // The mark's place is filled with 0 to keep the entry at 32 bytes; ReadEdge discards it.
    out.U32(0);
    out.U32(edge->From);
    out.U32(edge->To);
    out.U32(edge->Reverse);
    out.U32(edge->Next);
    out.U32(edge->Previous);
    out.U32(edge->Label);
    out.F32(edge->Length);
  }
  for (const auto& label : labels_) out.CString(label);
}
