#pragma once
// The engine's navigation path: a graph of 3D points joined by directed edges
// that come in pairs, with optional edge labels. It searches as A* over
// Euclidean distances, lives in the spatial hierarchy by its box, answers the
// picking queries of the path editor, reads and writes its binary record (the
// ".path" file, "navpath.bin", "terrainpath.bin" and path mesh nodes) and can
// be built from the walkable polygons of a level.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/Vector.h"
#include "level/DirectedGraph.h"
#include "spatial/BoundedObject.h"

class ByteWriter;
class CSpacialHeirarchy;

inline constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
inline constexpr uint32_t kPathVersion = 101;
inline constexpr uint32_t kOldPathVersion = 100;
// The object-kind bit by which spatial queries find paths.
inline constexpr uint32_t kPathQueryFlag = 0x4000000;

class CPathNode : public CGraphNode {
 public:
  uint32_t FirstEdge = kNoIndex;
  TVector Position;
};

struct PathEdge {
  uint32_t Mark = 0;
  uint32_t From = kNoIndex;  // kNoIndex: a removed edge
  uint32_t To = kNoIndex;
  uint32_t Reverse = kNoIndex;
  uint32_t Next = kNoIndex;  // circular list of the start node's edges
  uint32_t Previous = kNoIndex;
  uint32_t Label = kNoIndex;
  float Length = 0.0f;

  bool IsLive() const { return From != kNoIndex; }
};

using PathGuid = std::array<uint8_t, 16>;
using PathIndexList = std::list<uint32_t>;

// The parameters of BuildFromPolygons, in the order the developer key passes them.
struct PathBuildSettings {
  float minNormalZ = 0.7f;
  float agentRadius = 0.5f;
  uint32_t sightTests = 1;
  float sightBaseHeight = 0.0f;
  float edgeSubdivisions = 0.0f;
  bool addCentroids = false;
  bool sampleGrid = false;
  float unused1 = 0.0f;
  float unused2 = 0.0f;
  float gridStepX = 1.0f;
  float gridStepY = 1.0f;
};

class C3DPath : public CDirectedGraph, public CBoundedObject {
 public:
  C3DPath();
  ~C3DPath() override;

  void GetNeighbours(CGraphNode* node, GraphNeighbourList& out) override;
  float GetEdgeCost(CGraphNode* from, CGraphNode* to, GraphEdgeWord edge) override;
  float GetHeuristic(CGraphNode* node, CGraphNode* goal) override;

  virtual std::unique_ptr<PathEdge> NewEdge();
  // The first node closer than mergeRadius, else a new node; grows the box either way.
  virtual uint32_t AddNode(const TVector& position, float mergeRadius);
  virtual void BuildFromPolygons(CSpacialHeirarchy& hierarchy, const PathBuildSettings& settings);
  // Replaces the path by a record; a record of another version, or one whose
  // counts, indices or links do not hold together, leaves the path empty and
  // answers false.
  virtual bool ReadFromBuffer(const uint8_t* data, size_t size);
  virtual uint32_t FindNearestEdge(const TVector& point, const PathIndexList* exclude);
  virtual void CollectEdgesInRadius(const TVector& point, float radius, PathIndexList& out,
                                    const PathIndexList* exclude);
  virtual uint32_t FindNearestNode(const TVector& point, const PathIndexList* exclude);
  virtual void CollectNodesInRadius(const TVector& point, float radius, PathIndexList& out,
                                    const PathIndexList* exclude);
  // Numbers outside the node array are refused with kNoIndex.
  virtual uint32_t AddEdge(uint32_t from, uint32_t to, std::unique_ptr<PathEdge> record, bool refuseDuplicates);
  virtual void RemoveNode(CGraphNode* node);
  virtual void RemoveEdge(uint32_t edge);
  virtual uint32_t Compact();

  // Joins a and b by a pair of edges; the a-to-b edge's number, or kNoIndex
  // when both points fall on one node.
  uint32_t AddSegment(const TVector& a, const TVector& b, const char* label, float mergeRadius,
                      bool refuseDuplicates);
  void RemoveNodeAt(uint32_t node);
  uint32_t FindEdge(uint32_t from, uint32_t to) const;
  void Translate(const TVector& offset);
  // Appends the record with a new identity.
  void WriteToBuffer(ByteWriter& out);
  void RenderVisible(CRenderContext& context) override;

  uint32_t NodeCount() const { return static_cast<uint32_t>(nodes_.size()); }
  uint32_t EdgeCount() const { return static_cast<uint32_t>(edges_.size()); }
  uint32_t LabelCount() const { return static_cast<uint32_t>(labels_.size()); }
  CPathNode* GetNode(uint32_t node) const { return node < nodes_.size() ? nodes_[node].get() : nullptr; }
  PathEdge* GetEdge(uint32_t edge) const { return edge < edges_.size() ? edges_[edge].get() : nullptr; }
  const char* GetLabel(uint32_t label) const { return label < labels_.size() ? labels_[label].c_str() : nullptr; }

  uint32_t Version = kPathVersion;
  uint32_t Spare = 0;
  PathGuid Guid{};
  std::string Name = "3DPath";
  uint32_t SelectedNode = kNoIndex;

 private:
  void Clear();
  void GrowBounds(const TVector& point);
  uint32_t NodeIndexOf(const CGraphNode* node) const;
  uint32_t FindOrAddLabel(const char* label);
  // Marks the listed nodes (or edges) with a fresh serial so the query skips them.
  void MarkExcluded(const PathIndexList* exclude, bool edges);
  bool ClosestPointOfEdge(const PathEdge& edge, const TVector& point, float& squaredDistance) const;
  void RemoveDeadEdge(uint32_t edge);
  bool IsEndOfLiveEdge(uint32_t node) const;
  void RemoveUnusedNode(uint32_t node);

  std::vector<std::unique_ptr<PathEdge>> edges_;
  std::vector<std::unique_ptr<CPathNode>> nodes_;
  std::vector<std::string> labels_;
};

// A random identity for a path record.
PathGuid MakePathGuid();
