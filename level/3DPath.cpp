/*
 * Keeps a directed graph in arrays of nodes, edges and labels that refer to one another by index.
 * A node's outgoing edges form a circular, doubly linked list entered through FirstEdge, and
 * Reverse ties an edge to its opposite. Removing only unlinks edges and leaves dead slots, so
 * numbers hold until Compact erases the slots and renumbers the rest. The picking queries and
 * GetNeighbours skip entries marked with the current SearchSerial, so raising the serial voids old
 * marks without touching them.
 */
#include "level/3DPath.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "framework/FileUtils.h"
#include "spatial/Geometry.h"

namespace {
float SquaredDistance(const TVector& a, const TVector& b) {
  const TVector d = a - b;
  return d.Dot(d);
}
}  // namespace

PathGuid MakePathGuid() {
  std::random_device source;
  PathGuid guid{};
  for (size_t i = 0; i < guid.size(); i += 4) {
    const uint32_t word = source();
    std::memcpy(guid.data() + i, &word, 4);
  }
  // The third GUID field is a little-endian 16-bit number, so its high byte, which carries the
  // version digit, is byte 7 and not byte 6.
  guid[7] = static_cast<uint8_t>((guid[7] & 0x0F) | 0x40);  // version 4, stored little-endian
  // The top two bits become 10, the standard variant: 0xFF turns into 0xBF and 0x00 into 0x80.
  guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}

C3DPath::C3DPath() : Guid(MakePathGuid()) {
  Flags |= kPathQueryFlag;
  Bounds.Zero();
}

C3DPath::~C3DPath() = default;

// Version, Spare, Guid and Name keep their values; a read replaces Version at once, but Spare and
// Guid only after the whole record has passed its checks.
void C3DPath::Clear() {
  edges_.clear();
  nodes_.clear();
  labels_.clear();
  SelectedNode = kNoIndex;
  TBox empty;
  empty.Zero();
  SetBounds(empty);
}

// A null pointer matches no entry, which is how RemoveNodeAt with a number out of range ends up
// doing nothing.
uint32_t C3DPath::NodeIndexOf(const CGraphNode* node) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].get() == node) return static_cast<uint32_t>(i);
  }
  return kNoIndex;
}

void C3DPath::GetNeighbours(CGraphNode* node, GraphNeighbourList& out) {
  const CPathNode* pathNode = static_cast<const CPathNode*>(node);
  const uint32_t first = pathNode->FirstEdge;
  // kNoIndex is the largest uint32_t, so this one test also covers a node without edges.
  if (first >= edges_.size()) return;
  uint32_t edge = first;
  // A list is at most every edge long; the bound keeps a damaged list from looping.
  for (size_t steps = 0; steps < edges_.size(); ++steps) {
    PathEdge& record = *edges_[edge];
    // The edge word is the address of the record itself. Records are held by unique_ptr, so the
    // address survives growth of edges_ and ends when the record is erased.
    if (record.Mark != SearchSerial && record.To < nodes_.size())
      out.emplace_back(nodes_[record.To].get(), reinterpret_cast<GraphEdgeWord>(&record));
    edge = record.Next;
    if (edge == first || edge >= edges_.size()) break;
  }
}

// The cost comes from the node positions and not from the stored Length.
float C3DPath::GetEdgeCost(CGraphNode* from, CGraphNode* to, GraphEdgeWord) {
  return (static_cast<CPathNode*>(to)->Position - static_cast<CPathNode*>(from)->Position).Length();
}

// A straight line is never longer than a chain of edges between the same points, so the estimate
// does not exceed the true cost, as A* needs for shortest routes.
float C3DPath::GetHeuristic(CGraphNode* node, CGraphNode* goal) {
  return (static_cast<CPathNode*>(goal)->Position - static_cast<CPathNode*>(node)->Position).Length();
}

std::unique_ptr<PathEdge> C3DPath::NewEdge() { return std::make_unique<PathEdge>(); }

// Call this before the point's node is appended: an empty nodes_ is the sign that the box has no
// extent yet and must be replaced by the point, not stretched from its cleared state.
void C3DPath::GrowBounds(const TVector& point) {
  TBox box = Bounds;
  if (nodes_.empty()) {
    box.FromCenterRadius(point, 0.0f);
  } else {
    box.AddPoint(point);
  }
  SetBounds(box);
}

uint32_t C3DPath::AddNode(const TVector& position, float mergeRadius) {
  GrowBounds(position);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const TVector& p = nodes_[i]->Position;
    // The comparisons are strict, so a mergeRadius of 0 never merges, even for equal points; with
    // 0.01, a point 0.005 away reuses the node. The axis tests reject distant nodes before the
    // full distance is computed.
    if (std::fabs(p.x - position.x) < mergeRadius && std::fabs(p.y - position.y) < mergeRadius &&
        SquaredDistance(p, position) < mergeRadius * mergeRadius)
      return static_cast<uint32_t>(i);
  }
  auto node = std::make_unique<CPathNode>();
  node->Position = position;
  nodes_.push_back(std::move(node));
  return static_cast<uint32_t>(nodes_.size() - 1);
}

uint32_t C3DPath::AddEdge(uint32_t from, uint32_t to, std::unique_ptr<PathEdge> record, bool refuseDuplicates) {
  if (record == nullptr || from >= nodes_.size() || to >= nodes_.size()) return kNoIndex;
  if (refuseDuplicates) {
    for (size_t i = 0; i < edges_.size(); ++i) {
      if (edges_[i]->From == from && edges_[i]->To == to) {
        DebugPrintf("C3DPath: warning adding dup edge!!!\n");
        // The record passed in is destroyed, and the stored edge keeps its own label and length.
        return static_cast<uint32_t>(i);
      }
    }
  }
  const uint32_t number = static_cast<uint32_t>(edges_.size());
  record->From = from;
  record->To = to;
  record->Reverse = kNoIndex;
  PathEdge& added = *record;
  edges_.push_back(std::move(record));

  CPathNode& start = *nodes_[from];
  // A lone edge is its own neighbour on both sides, so walks and unlinking need no case for an
  // open end.
  if (start.FirstEdge == kNoIndex) {
    start.FirstEdge = number;
    added.Next = number;
    added.Previous = number;
  } else {
    // The new edge goes in right after the first one: with the ring 0, 1 and new edge 2, the order
    // becomes 0, 2, 1. If the first edge was alone, oldNext is that edge itself, and the last line
    // closes the ring of two.
    PathEdge& first = *edges_[start.FirstEdge];
    const uint32_t oldNext = first.Next;
    added.Previous = start.FirstEdge;
    added.Next = oldNext;
    first.Next = number;
    edges_[oldNext]->Previous = number;
  }

  // The first half of a pair finds no opposite and keeps kNoIndex; adding the second half sets
  // Reverse on both.
  const uint32_t back = FindEdge(to, from);
  if (back != kNoIndex) {
    added.Reverse = back;
    edges_[back]->Reverse = number;
  }
  return number;
}

// Equal texts share one number. Removing edges or compacting leaves labels_ alone, so Label
// numbers need no shifting.
uint32_t C3DPath::FindOrAddLabel(const char* label) {
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i] == label) return static_cast<uint32_t>(i);
  }
  labels_.emplace_back(label);
  return static_cast<uint32_t>(labels_.size() - 1);
}

uint32_t C3DPath::AddSegment(const TVector& a, const TVector& b, const char* label, float mergeRadius,
                             bool refuseDuplicates) {
  auto forward = NewEdge();
  // Length is taken between the points as given, so it can differ slightly from the distance
  // between the nodes they merge into.
  forward->Length = (b - a).Length();
  if (label != nullptr) forward->Label = FindOrAddLabel(label);
  const uint32_t i = AddNode(a, mergeRadius);
  const uint32_t j = AddNode(b, mergeRadius);
  // Points 0.005 apart with a mergeRadius of 0.01 land on one node. No edge is made then, but the
  // box, the label and that node may already have been added.
  if (i == j) return kNoIndex;
  auto backward = NewEdge();
  backward->Label = forward->Label;
  backward->Length = forward->Length;
  const uint32_t k = AddEdge(i, j, std::move(forward), refuseDuplicates);
  AddEdge(j, i, std::move(backward), refuseDuplicates);
  return k;
}

uint32_t C3DPath::FindEdge(uint32_t from, uint32_t to) const {
  if (from >= nodes_.size()) return kNoIndex;
  const uint32_t first = nodes_[from]->FirstEdge;
  if (first >= edges_.size()) return kNoIndex;
  uint32_t edge = first;
  for (size_t steps = 0; steps < edges_.size(); ++steps) {
    if (edges_[edge]->To == to) return edge;
    edge = edges_[edge]->Next;
    if (edge == first || edge >= edges_.size()) break;
  }
  return kNoIndex;
}

void C3DPath::RemoveEdge(uint32_t edge) {
  // A removed edge has no start node left to unlink it from.
  if (edge >= edges_.size() || !edges_[edge]->IsLive()) return;
  PathEdge& record = *edges_[edge];
  CPathNode& start = *nodes_[record.From];
  // The node must let go of the edge before its links are cleared. An edge whose Next is itself
  // was the last one, so the node is left with kNoIndex.
  if (start.FirstEdge == edge) start.FirstEdge = record.Next == edge ? kNoIndex : record.Next;
  edges_[record.Next]->Previous = record.Previous;
  edges_[record.Previous]->Next = record.Next;
  // The slot stays in edges_, so other edge numbers still hold; a partner's Reverse goes on naming
  // it until Compact.
  record.Reverse = kNoIndex;
  record.Next = kNoIndex;
  record.To = kNoIndex;
  record.From = kNoIndex;
  record.Previous = kNoIndex;
}

void C3DPath::RemoveNode(CGraphNode* node) {
  const uint32_t number = NodeIndexOf(node);
  if (number == kNoIndex) return;
  // The numbers are gathered first because RemoveEdge clears the Next link the walk depends on.
  // The node stays in the array without outgoing edges, and one-way edges leading to it stay as
  // well.
  std::vector<uint32_t> doomed;
  const uint32_t first = nodes_[number]->FirstEdge;
  if (first < edges_.size()) {
    uint32_t edge = first;
    for (size_t steps = 0; steps < edges_.size(); ++steps) {
      doomed.push_back(edge);
      if (edges_[edge]->Reverse != kNoIndex) doomed.push_back(edges_[edge]->Reverse);
      edge = edges_[edge]->Next;
      if (edge == first || edge >= edges_.size()) break;
    }
  }
  for (uint32_t edge : doomed) RemoveEdge(edge);
}

void C3DPath::RemoveNodeAt(uint32_t node) { RemoveNode(GetNode(node)); }

void C3DPath::RemoveDeadEdge(uint32_t removed) {
  edges_.erase(edges_.begin() + removed);
  // With edge 3 erased, a link to 5 becomes 4, a link to 2 stays, and a link to 3 becomes
  // kNoIndex.
  const auto shift = [removed](uint32_t& link) {
    if (link == removed) {
      link = kNoIndex;  // a partner whose other half was removed alone
    } else if (link != kNoIndex && link > removed) {
      --link;
    }
  };
  for (auto& edge : edges_) {
    shift(edge->Next);
    shift(edge->Previous);
    shift(edge->Reverse);
  }
  for (auto& node : nodes_) {
    // RemoveEdge has already moved FirstEdge off the dead edge, so only higher numbers need
    // shifting.
    if (node->FirstEdge != kNoIndex && node->FirstEdge > removed) --node->FirstEdge;
  }
}

bool C3DPath::IsEndOfLiveEdge(uint32_t node) const {
  for (const auto& edge : edges_) {
    if (edge->IsLive() && edge->To == node) return true;
  }
  return false;
}

// No live edge may start or end at the node, which Compact checks first; such an edge would
// silently come to mean the next node.
void C3DPath::RemoveUnusedNode(uint32_t removed) {
  nodes_.erase(nodes_.begin() + removed);
  for (auto& edge : edges_) {
    if (edge->From != kNoIndex && edge->From > removed) --edge->From;
    if (edge->To != kNoIndex && edge->To > removed) --edge->To;
  }
  if (SelectedNode == removed) {
    SelectedNode = kNoIndex;
  } else if (SelectedNode != kNoIndex && SelectedNode > removed) {
    --SelectedNode;
  }
}

uint32_t C3DPath::Compact() {
  // Both passes run backwards, so an erase shifts only entries already examined: with 2 and 5
  // dead, 5 goes first and 2 is still number 2. Node and edge numbers held elsewhere are stale
  // afterwards.
  for (size_t i = edges_.size(); i-- > 0;) {
    if (!edges_[i]->IsLive()) RemoveDeadEdge(static_cast<uint32_t>(i));
  }
  // A node that a one-way edge still leads to stays, or that edge would point
  // at the wrong node.
  for (size_t i = nodes_.size(); i-- > 0;) {
    const uint32_t number = static_cast<uint32_t>(i);
    if (nodes_[i]->FirstEdge == kNoIndex && !IsEndOfLiveEdge(number)) RemoveUnusedNode(number);
  }
  return EdgeCount();
}

void C3DPath::MarkExcluded(const PathIndexList* exclude, bool edges) {
  // The serial rises even without a list, or marks from an earlier query would still exclude
  // entries.
  ++SearchSerial;
  if (exclude == nullptr) return;
  for (uint32_t number : *exclude) {
    if (edges && number < edges_.size()) edges_[number]->Mark = SearchSerial;
    if (!edges && number < nodes_.size()) nodes_[number]->VisitMark = SearchSerial;
  }
}

bool C3DPath::ClosestPointOfEdge(const PathEdge& edge, const TVector& point, float& squaredDistance) const {
  if (!edge.IsLive() || edge.Mark == SearchSerial || edge.From >= nodes_.size() || edge.To >= nodes_.size())
    return false;
  TVector closest;
  ClosestPointOnSegment(closest, nodes_[edge.From]->Position, nodes_[edge.To]->Position, point);
  squaredDistance = SquaredDistance(closest, point);
  return true;
}

uint32_t C3DPath::FindNearestEdge(const TVector& point, const PathIndexList* exclude) {
  MarkExcluded(exclude, true);
  float best = FLT_MAX;
  uint32_t found = kNoIndex;
  for (size_t i = 0; i < edges_.size(); ++i) {
    float distance = 0.0f;
    // Of edges at equal distance, the one with the lowest number wins.
    if (ClosestPointOfEdge(*edges_[i], point, distance) && distance < best) {
      best = distance;
      found = static_cast<uint32_t>(i);
    }
  }
  return found;
}

void C3DPath::CollectEdgesInRadius(const TVector& point, float radius, PathIndexList& out,
                                   const PathIndexList* exclude) {
  out.clear();
  MarkExcluded(exclude, true);
  for (size_t i = 0; i < edges_.size(); ++i) {
    float distance = 0.0f;
    // The limit is strict: with radius 5, an edge exactly 5 away gives 25 < 25 and is left out,
    // whereas CollectNodesInRadius takes in a node at 5.
    if (ClosestPointOfEdge(*edges_[i], point, distance) && distance < radius * radius)
      out.push_back(static_cast<uint32_t>(i));
  }
}

uint32_t C3DPath::FindNearestNode(const TVector& point, const PathIndexList* exclude) {
  MarkExcluded(exclude, false);
  // best is a plain distance here, not a square, so the axis tests can use it directly. Nodes
  // 100000 or more units away are never found.
  float best = 100000.0f;
  uint32_t found = kNoIndex;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const CPathNode& node = *nodes_[i];
    // Nodes without outgoing edges, such as those RemoveNode has emptied, cannot be picked.
    if (node.FirstEdge == kNoIndex || node.VisitMark == SearchSerial) continue;
    const TVector d = node.Position - point;
    const float squared = d.Dot(d);
    if (std::fabs(d.x) < best && std::fabs(d.y) < best && squared < best * best) {
      best = std::sqrt(squared);
      found = static_cast<uint32_t>(i);
    }
  }
  return found;
}

void C3DPath::CollectNodesInRadius(const TVector& point, float radius, PathIndexList& out,
                                   const PathIndexList* exclude) {
  out.clear();
  MarkExcluded(exclude, false);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const CPathNode& node = *nodes_[i];
    if (node.FirstEdge == kNoIndex || node.VisitMark == SearchSerial) continue;
    const TVector d = node.Position - point;
    if (std::fabs(d.x) <= radius && std::fabs(d.y) <= radius && d.Dot(d) <= radius * radius)
      out.push_back(static_cast<uint32_t>(i));
  }
}

void C3DPath::Translate(const TVector& offset) {
  // All nodes move alike, so edge lengths stay right and the box can be shifted without refitting
  // it.
  for (auto& node : nodes_) node->Position.Add(offset);
  TBox box = Bounds;
  box.Translate(offset);
  SetBounds(box);
}
