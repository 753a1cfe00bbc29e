#pragma once
// The octree: the one spatial hierarchy of a level. Objects are filed by size
// or by a depth budget, queries walk the nodes with stamps instead of clearing
// marks, and the shape of the tree (its node skeleton) can be saved and loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "spatial/SpacialHeirarchy.h"

namespace octree_word {
inline constexpr uint32_t kDepthMask = 0xFF;
inline constexpr uint32_t kKeep100 = 0x100;
inline constexpr uint32_t kLeaf = 0x1000;
inline constexpr uint32_t kListed = 0x4000;
inline constexpr uint32_t kSkeleton = 0x8000;
inline constexpr uint32_t kKeep10000 = 0x10000;
inline constexpr uint32_t kHoldsDynamic = 0x20000;
}  // namespace octree_word

// The root's node-list record.
struct OctreeNodeList {
  uint32_t State = 1;  // 1 list, 2 array
  uint32_t Count = 0;
  std::vector<OctreeNode*> Nodes;
};

struct OctreeNode {
  TBox Box;
  uint8_t PlaneCache[8] = {};
  TVector Centre;
  // Child i covers the upper half of x when bit 2 is set, of y for bit 1, of z for bit 0.
  OctreeNode* Children[8] = {};
  OctreeNode* Parent = nullptr;
  NodeObjectList Objects;
  BoundedObjectList DynamicObjects;
  uint32_t VisitStamp = 0;
  uint32_t Word = 0;
  std::unique_ptr<OctreeNodeList> NodeList;

  uint32_t Depth() const { return Word & octree_word::kDepthMask; }
  bool IsLeaf() const { return (Word & octree_word::kLeaf) != 0; }
  bool HasChildren() const;
  void SetBox(const TBox& box);
  TBox ChildBox(int index) const;
  // Bit i set: child i may overlap the box.
  uint8_t OctantMask(const TBox& box) const;
};

inline constexpr size_t kSkeletonHeaderSize = 52;
inline constexpr uint32_t kSkeletonVersion = 1;
// Deeper trees than this are refused: a node's depth must fit its word's low byte
// and a level's maximum depth is a handful of levels.
inline constexpr uint32_t kMaxSkeletonDepth = 32;

class COctree : public CSpacialHeirarchy {
 public:
  COctree() = default;
  ~COctree() override;

  OctreeNode* GetRoot() override { return Root; }
  void SetObjectEnabled(CBoundedObject* object, bool enable) override;
  void MoveObject(CBoundedObject* object, const TBox& box) override;
  void Refine() override { Refine(15); }
  void Refine(uint32_t threshold);
  void RemoveObject(CBoundedObject* object) override;
  void CollectAll(BoundedObjectList* list, uint32_t mask) override;
  void QueryRegion(const TBox& box, BoundedObjectList* list, uint32_t mask, uint32_t exclude) override;
  void QueryCondition(VisibilityCondition& condition, BoundedObjectList* list, uint32_t mask) override;
  bool QueryIntersection(GenericIntersection& query, CBoundedObject** out, uint32_t mask, bool nearest,
                         uint32_t exclude) override;

  void NewRoot(const TBox& box);
  void ResetSkeleton(const TBox& box);
  void InsertObject(CBoundedObject* object, uint32_t depth, int mode);
  void InsertObjectBySize(CBoundedObject* object, uint32_t minimumDepth);
  void InsertObjectByBudget(CBoundedObject* object, uint32_t levels);
  uint32_t CountNodes(uint32_t requiredBits) const;

  // The skeleton block (52 + 8 x nodes bytes); empty when there is no root.
  std::vector<uint8_t> SaveSkeleton(const uint32_t words[4]) const;
  // Rebuilds the tree from a block and re-files every object. A block that is
  // short, of another version, or whose counts, masks or depths disagree is
  // refused (false) and the tree is left as it was.
  bool LoadSkeleton(const uint8_t* block, size_t size);
  // Version 1 and the four signature words match.
  static bool SkeletonSignatureMatches(const uint8_t* block, size_t size, const uint32_t words[4]);
  static bool IsValidSkeleton(const uint8_t* block, size_t size);

  uint32_t NodeCount = 0;
  std::unique_ptr<OctreeNode[]> NodeArray;
  OctreeNode* Root = nullptr;
  uint32_t MaxDepth = 5;

 private:
  void DestroyTree();
  void ReleaseNode(OctreeNode* node);
  void MarkFiled(CBoundedObject* object);
  uint32_t ChooseLevel(const TBox& box, uint32_t levels) const;
  void AttachObject(OctreeNode* node, CBoundedObject* object);
  void PlaceBounded(OctreeNode* node, CBoundedObject* object, uint32_t maximumDepth, uint32_t minimumDepth);
  void PlaceByBudget(OctreeNode* node, CBoundedObject* object, int budget);
  OctreeNode* CreateChild(OctreeNode* node, int index);
  void DetachEverywhere(OctreeNode* node, CBoundedObject* object, bool clearMarks);
  void ClearDynamicMarkUpwards(OctreeNode* node);
  void PruneEmptyNodes(OctreeNode* node);
  void RefineNode(OctreeNode* node, uint32_t threshold);
  void HandObjectUp(OctreeNode* parent, CBoundedObject* object);
  void GiveRootNodeList(OctreeNode* root);
  void CollectObjects(BoundedObjectList& out);
  void VisitRegion(OctreeNode* node, const TBox& box, BoundedObjectList& out, uint32_t mask, uint32_t exclude,
                   uint32_t stamp);
  void VisitAll(OctreeNode* node, BoundedObjectList& out, uint32_t mask, uint32_t stamp);
  void VisitCondition(OctreeNode* node, VisibilityCondition& condition, BoundedObjectList& out, uint32_t mask,
                      uint32_t stamp);
};
