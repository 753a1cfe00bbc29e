/*
 * Turns chunk outlines into linked graph nodes and finds the cheapest walk between two positions.
 * MakeNodes places one node per outline point, FileInHierarchy makes the chunk findable by region
 * query, and LinkNear and LinkWith join nodes that nearly coincide. FindPath then picks a nearest
 * node for both ends, lets SearchDeckGraph expand from the start, and reads the route back through
 * the From pointers. The searches share one queue, and a serial number marks visited nodes, so a
 * search must finish before the next begins. Nodes point at each other with raw pointers, which
 * the node destructor cleans up.
 */
#include "ship/DeckPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "framework/FileUtils.h"
#include "level/3DPath.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "scene/DebugDraw.h"
#include "scene/RenderContext.h"
#include "spatial/PriorityQueue.h"
#include "spatial/SpacialHeirarchy.h"

namespace {

float SquaredDistance(const TVector& a, const TVector& b) {
  const TVector d = a - b;
  return d.Dot(d);
}

// Every deck search shares one queue and one serial: searches never overlap.
CPriorityQueue& DeckSearchQueue() {
  static CPriorityQueue queue;
  return queue;
}
// A node counts as expanded when its VisitStamp equals this serial. FindPath raises the serial
// before each search, so old stamps go stale without a pass over the nodes; new nodes carry stamp
// 0 and the first search runs with 1.
uint32_t g_searchSerial = 0;

// Compared with the full x width of the query box, not with the distance to a node.
constexpr float kNearestSearchGiveUpExtent = 20.0f;

}  // namespace

// Height is ignored: (0, 0, 0) to (3, 4, 9) gives 5. The coordinates are widened to double before
// the subtraction.
double PlanarDistance(const TVector& a, const TVector& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// ---------------------------------------------------------------- nodes

CChunkNode::CChunkNode(const TVector& position) : Position(position) {
  Neighbours.reserve(5);
  LinkCosts.reserve(5);
}

// Neighbours hold raw pointers back to this node, so each must drop its entry before the memory
// goes, or later searches would follow a dangling pointer.
CChunkNode::~CChunkNode() {
  for (CChunkNode* neighbour : Neighbours) {
    if (neighbour != this) neighbour->Forget(*this);
  }
}

void CChunkNode::Forget(const CChunkNode& other) {
  // Walking backwards keeps the indices still to be visited valid after an erase. Neighbours and
  // LinkCosts are parallel arrays, so both lose the same index.
  for (size_t i = Neighbours.size(); i-- > 0;) {
    if (Neighbours[i] != &other) continue;
    Neighbours.erase(Neighbours.begin() + static_cast<std::ptrdiff_t>(i));
    LinkCosts.erase(LinkCosts.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool CChunkNode::IsLinkedTo(const CChunkNode& other) const {
  return std::find(Neighbours.begin(), Neighbours.end(), &other) != Neighbours.end();
}

float CChunkNode::LinkCostTo(const CChunkNode& other) const {
  for (size_t i = 0; i < Neighbours.size(); ++i) {
    if (Neighbours[i] == &other) return LinkCosts[i];
  }
  return -1.0f;
}

void CChunkNode::LinkWith(CChunkNode& other) {
  // Chunks that link to each other from both sides would otherwise list the
  // same pair twice and expand it twice in every search.
  if (&other == this || IsLinkedTo(other)) return;
  // Entry i of LinkCosts belongs to entry i of Neighbours, so the two grow together on both nodes.
  // The cost leaves out height; SearchDeckGraph adds its own height term.
  Neighbours.push_back(&other);
  LinkCosts.push_back(static_cast<float>(PlanarDistance(Position, other.Position)));
  other.Neighbours.push_back(this);
  other.LinkCosts.push_back(static_cast<float>(PlanarDistance(other.Position, Position)));
}

// ---------------------------------------------------------------- chunks

CPathChunk::~CPathChunk() { ClearNodes(); }

// Only the outline changes here; existing nodes stay until the next Rebuild or CreateNodes. Points
// are told apart by index, so four points give each entry three link points even if two of them
// coincide.
void CPathChunk::SetOutline(const std::vector<TVector>& points) {
  outline_.clear();
  outline_.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    ChunkOutlinePoint entry{points[i], {}};
    for (size_t j = 0; j < points.size(); ++j) {
      if (j != i) entry.LinkPoints.push_back(points[j]);
    }
    outline_.push_back(std::move(entry));
  }
}

// Node i comes from outline entry i, and Rebuild relies on that pairing. Clearing first unlinks
// the old nodes from other chunks and takes the chunk out of the hierarchy.
void CPathChunk::MakeNodes(const COrientation& placement) {
  ClearNodes();
  nodes_.reserve(outline_.size());
  for (const ChunkOutlinePoint& entry : outline_) {
    nodes_.push_back(std::make_unique<CChunkNode>(placement.TransformPoint(entry.Point)));
  }
}

void CPathChunk::CreateNodes(const TVector& offset) {
  COrientation shift;
  shift.SetIdentity();
  shift.GetPosition() = offset;
  MakeNodes(shift);
}

void CPathChunk::FileInHierarchy() {
  TBox box;
  if (nodes_.empty()) {
    box.Zero();
  } else {
    box = TBox(nodes_.front()->Position, nodes_.front()->Position);
    for (const auto& node : nodes_) box.AddPoint(node->Position);
  }
  // The margin gives a flat or single-point chunk some volume, so a query with a neighbour's box
  // can meet it at a shared edge.
  box.Expand(TVector(0.1f, 0.1f, 0.1f));
  Flags |= kPathChunkQueryFlags;
  CSpacialHeirarchy* hierarchy = GetCurrentHierarchy();
  if (hierarchy == nullptr) {
    Bounds.Assign(box);
    return;
  }
  // A filed chunk is taken out before Bounds changes and is entered again with the new box.
  if ((Flags & bounded_flags::kFiled) != 0) hierarchy->RemoveObject(this);
  Bounds.Assign(box);
  hierarchy->SetObjectEnabled(this, true);
}

// The limit is a squared distance with height included: 0.2 reaches about 0.45 m and 0.1 about
// 0.32 m. A chunk may be passed to itself, since a node is not paired with itself.
void CPathChunk::LinkNear(const CPathChunk& other, float maxSquaredDistance) {
  for (const auto& own : nodes_) {
    for (const auto& theirs : other.nodes_) {
      if (own.get() != theirs.get() && SquaredDistance(own->Position, theirs->Position) < maxSquaredDistance)
        own->LinkWith(*theirs);
    }
  }
}

void CPathChunk::Rebuild(const COrientation& placement) {
  MakeNodes(placement);
  FileInHierarchy();
  std::vector<CPathChunk*> touching;
  if (CSpacialHeirarchy* hierarchy = GetCurrentHierarchy(); hierarchy != nullptr) {
    hierarchy->QueryRegion(Bounds, nullptr, kPathChunkQueryClass, 0);
    for (CBoundedObject* object : hierarchy->Results) {
      if (auto* chunk = dynamic_cast<CPathChunk*>(object)) touching.push_back(chunk);
    }
  } else {
    touching.push_back(this);
  }
  // The chunk was filed just above, so the query can return it too; without a hierarchy it is
  // linked only to itself.
  for (CPathChunk* chunk : touching) LinkNear(*chunk, 0.2f);
  for (size_t i = 0; i < outline_.size(); ++i) {
    for (const TVector& linkPoint : outline_[i].LinkPoints) {
      const TVector placed = placement.TransformPoint(linkPoint);
      // Link points are positions, so they are matched to nodes lying within 0.1 m (0.01 squared).
      // With edges A-B and B-C, the entry at A has link point B and finds the node made from the
      // second edge.
      for (size_t j = 0; j < nodes_.size(); ++j) {
        if (j != i && SquaredDistance(nodes_[j]->Position, placed) < 0.01f) nodes_[i]->LinkWith(*nodes_[j]);
      }
    }
  }
  linked_ = true;
}

void CPathChunk::LinkTo(const std::vector<CPathChunk*>& chunks) {
  FileInHierarchy();
  for (const CPathChunk* chunk : chunks) {
    if (chunk != nullptr) LinkNear(*chunk, 0.1f);
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    // LinkWith writes both directions, so visiting each pair once is enough: four nodes give six
    // calls.
    for (size_t j = i + 1; j < nodes_.size(); ++j) nodes_[i]->LinkWith(*nodes_[j]);
  }
  linked_ = true;
}

void CPathChunk::BuildFromMesh(CMeshInstance& mesh) {
  const MeshData* data = mesh.GetMesh();
  if (data == nullptr) return;
  std::vector<ChunkOutlinePoint> entries;
  for (const MeshNode& node : data->nodes) {
    if (node.type != kPathNodeType) continue;
    C3DPath path;
    if (!path.ReadFromBuffer(node.Data(), node.DataSize())) continue;
    for (uint32_t e = 0; e < path.EdgeCount(); ++e) {
      const PathEdge* edge = path.GetEdge(e);
      if (edge == nullptr || !edge->IsLive()) continue;
      const CPathNode* from = path.GetNode(edge->From);
      const CPathNode* to = path.GetNode(edge->To);
      if (from == nullptr || to == nullptr) continue;
      // Each live edge becomes one entry, with its start as the outline point and its end as the
      // only link point, both in mesh space.
      entries.push_back({from->Position, {to->Position}});
    }
  }
  if (entries.empty()) return;
  outline_ = std::move(entries);
  // The world matrix is brought up to date first, because Rebuild places the outline with it.
  mesh.UpdateWorld();
  Rebuild(mesh.GetWorld());
}

void CPathChunk::ClearNodes() {
  // Destroying the nodes also removes the links that other chunks' nodes hold to them.
  nodes_.clear();
  if ((Flags & bounded_flags::kFiled) != 0) {
    if (CSpacialHeirarchy* hierarchy = GetCurrentHierarchy(); hierarchy != nullptr) hierarchy->RemoveObject(this);
  }
  linked_ = false;
}

// Only the costs of leaving this chunk's nodes become zero; the neighbours keep their own cost for
// the way back.
void CPathChunk::ZeroLinkCosts() {
  for (const auto& node : nodes_) std::fill(node->LinkCosts.begin(), node->LinkCosts.end(), 0.0f);
}

void CPathChunk::Draw(CRenderContext& context, uint32_t colour) const {
  const TVector lift(0.0f, 0.0f, 0.1f);
  for (const auto& node : nodes_) {
    std::vector<const CChunkNode*> distinct;
    for (const CChunkNode* neighbour : node->Neighbours) {
      context.DrawLine(node->Position + lift, neighbour->Position + lift, colour);
      if (std::find(distinct.begin(), distinct.end(), neighbour) == distinct.end()) distinct.push_back(neighbour);
    }
    // A red sphere marks a node with fewer than two different neighbours, that is, a dead end or
    // an isolated node.
    if (distinct.size() < 2) {
      COrientation frame;
      frame.SetIdentity();
      frame.GetPosition() = node->Position;
      DrawDebugSphere(context, frame, 0.4f, 0xFFFF0000u);
    }
  }
}

// ---------------------------------------------------------------- search

CChunkNode* FindNearestPathNode(const TVector& position) {
  TBox box(position, position);
  box.Expand(TVector(1.0f, 1.0f, 0.1f));
  CSpacialHeirarchy* hierarchy = GetCurrentHierarchy();
  // Each round grows the box far more in plan than in height, which favours nodes near the
  // position's own level. The growing width ends the loop even when nothing is found or there is
  // no hierarchy.
  for (;;) {
    box.Expand(TVector(3.0f, 3.0f, 0.1f));
    CChunkNode* best = nullptr;
    float bestDistance = FLT_MAX;
    if (hierarchy != nullptr) {
      hierarchy->QueryRegion(box, nullptr, kPathChunkQueryClass, 0);
      for (CBoundedObject* object : hierarchy->Results) {
        const auto* chunk = dynamic_cast<const CPathChunk*>(object);
        if (chunk == nullptr) continue;
        // All nodes of a found chunk compete, even those outside the box, so the result is the
        // nearest among the chunks found in this round.
        for (const auto& node : chunk->GetNodes()) {
          const float distance = SquaredDistance(node->Position, position);
          if (distance < bestDistance) {
            bestDistance = distance;
            best = node.get();
          }
        }
      }
    }
    if (best != nullptr) return best;
    if (box.max.x - box.min.x > kNearestSearchGiveUpExtent) {
      DebugPrintf("More than 20 meters away from any path nodes.!\n");
      return nullptr;
    }
  }
}

// A lowest-cost-first search over the links. Both nodes must be non-null, and nodes whose Group
// differs are refused without searching.
CChunkNode* SearchDeckGraph(CChunkNode* start, CChunkNode* goal, float costLimit) {
  if (start->Group != goal->Group) return nullptr;
  CPriorityQueue& queue = DeckSearchQueue();
  start->PathCost = 0.0f;
  start->From = nullptr;
  queue.Push(start);
  while (!queue.Empty()) {
    auto* node = static_cast<CChunkNode*>(queue.Pop());
    // Costs never fall along a path, so once the cheapest queued node exceeds the limit, the goal
    // cannot be reached within it.
    if (node->PathCost > costLimit) break;
    node->VisitStamp = g_searchSerial;
    if (node == goal) {
      queue.Clear();
      return node;
    }
    for (size_t i = 0; i < node->Neighbours.size(); ++i) {
      CChunkNode* next = node->Neighbours[i];
      if (next->VisitStamp == g_searchSerial) continue;
      // The squared height difference to the goal is added at every step, which steers the path
      // towards the goal's level. A 2 m link to a node 3 m above the goal costs 9 + 2 = 11.
      const float rise = next->Position.z - goal->Position.z;
      const float cost = rise * rise + node->LinkCosts[i] + node->PathCost;
      // A non-negative HeapIndex means the node is already queued; a cheaper route then has to
      // move it in the heap, not push it a second time.
      if (next->HeapIndex >= 0) {
        if (cost < next->PathCost) {
          next->PathCost = cost;
          next->From = node;
          queue.Update(next);
        }
      } else {
        next->PathCost = cost;
        next->From = node;
        queue.Push(next);
      }
    }
  }
  // The queue is shared, so nodes left in it would leak into the next search.
  queue.Clear();
  return nullptr;
}

bool FindPath(const TVector& start, const TVector& end, std::vector<TVector>& out, float costLimit) {
  ++g_searchSerial;
  CChunkNode* startNode = FindNearestPathNode(start);
  if (startNode == nullptr) {
    DebugPrintf("Bad path start.\n");
    return false;
  }
  CChunkNode* endNode = FindNearestPathNode(end);
  if (endNode == nullptr) {
    DebugPrintf("Bad path end.\n");
    return false;
  }
  CChunkNode* found = SearchDeckGraph(startNode, endNode, costLimit);
  if (found == nullptr) {
    DebugPrintf("Search failed.\n");
    return false;
  }
  out.push_back(end);
  // The walk goes from goal to start: for nodes S, A, B the output gains end, B, A, start. When
  // both ends share one node, only the end and the start are added.
  for (const CChunkNode* node = found; node != nullptr && node != startNode; node = node->From) {
    out.push_back(node->Position);
  }
  out.push_back(start);
  return true;
}
