#pragma once
// The walk graph of the ship: small convex pieces of walkable area (path
// chunks) whose outline points are graph nodes. Nodes of one chunk are linked
// to each other and to the nodes of neighbouring chunks that lie on them;
// chunks live in the level's spatial hierarchy so that new chunks find their
// neighbours and positions find their nearest node by a region query.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "level/GraphNode.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CRenderContext;

// Chunks are filed with these query bits and found by the first of them.
inline constexpr uint32_t kPathChunkQueryFlags = 0x4080000;
inline constexpr uint32_t kPathChunkQueryClass = 0x4000000;

class CChunkNode : public CGraphNode {
 public:
  explicit CChunkNode(const TVector& position);
  ~CChunkNode() override;
  CChunkNode(const CChunkNode&) = delete;
  CChunkNode& operator=(const CChunkNode&) = delete;

  // The queue pops the lowest path cost.
  bool IsCheaperThan(const CChunkNode& other) const { return PathCost < other.PathCost; }
  bool Precedes(const CQueueableObject& other) const override {
    return IsCheaperThan(static_cast<const CChunkNode&>(other));
  }

  // Links both ways, each side costed by PlanarDistance; an existing link is kept.
  void LinkWith(CChunkNode& other);
  bool IsLinkedTo(const CChunkNode& other) const;
  // The cost of the link to the neighbour, or a negative value when not linked.
  float LinkCostTo(const CChunkNode& other) const;

  TVector Position;
  CChunkNode* From = nullptr;  // the node this one was reached from in the last search
  std::vector<CChunkNode*> Neighbours;
  std::vector<float> LinkCosts;
  float PathCost = 0.0f;
  uint32_t VisitStamp = 0;

 private:
  void Forget(const CChunkNode& other);
};

struct ChunkOutlinePoint {
  TVector Point;
  std::vector<TVector> LinkPoints;
};

class CPathChunk : public CBoundedObject {
 public:
  CPathChunk() = default;
  ~CPathChunk() override;

  // Every point links to every other point of the new outline.
  void SetOutline(const std::vector<TVector>& points);
  // New nodes at the placed outline, filed in the hierarchy and linked to the
  // chunks that touch them and along the outline's link points.
  void Rebuild(const COrientation& placement);
  // New nodes at outline + offset, neither linked nor filed.
  void CreateNodes(const TVector& offset);
  // Files the chunk, links to the given chunks' coinciding nodes and makes the
  // own nodes a complete graph.
  void LinkTo(const std::vector<CPathChunk*>& chunks);
  // Outline from the edges of the mesh's path nodes; a mesh without path nodes
  // leaves the chunk as it was.
  void BuildFromMesh(CMeshInstance& mesh);
  void ClearNodes();
  void ZeroLinkCosts();
  void Draw(CRenderContext& context, uint32_t colour) const;

  const std::vector<ChunkOutlinePoint>& GetOutline() const { return outline_; }
  const std::vector<std::unique_ptr<CChunkNode>>& GetNodes() const { return nodes_; }
  bool IsLinked() const { return linked_; }

 private:
  void MakeNodes(const COrientation& placement);
  void FileInHierarchy();
  void LinkNear(const CPathChunk& other, float maxSquaredDistance);

  std::vector<ChunkOutlinePoint> outline_;
  std::vector<std::unique_ptr<CChunkNode>> nodes_;
  bool linked_ = false;
};

// Distance in x and y only.
double PlanarDistance(const TVector& a, const TVector& b);
CChunkNode* FindNearestPathNode(const TVector& position);
// The goal when it was reached within the cost limit, else null.
CChunkNode* SearchDeckGraph(CChunkNode* start, CChunkNode* goal, float costLimit);
// Appends the end position, the path's node positions back to the node after
// the start node, and the start position.
bool FindPath(const TVector& start, const TVector& end, std::vector<TVector>& out, float costLimit);
