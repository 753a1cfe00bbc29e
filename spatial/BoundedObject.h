#pragma once
// Everything that can be filed in the spatial hierarchy and answer intersection
// queries: a world box, a flag word that queries filter on, the references that
// tie it to hierarchy nodes and the mesh instance that identifies it.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "framework/Box.h"

class CBoundedObject;
class CMeshInstance;
class CRenderContext;
class GenericIntersection;
struct OctreeNode;
struct VisibilityCondition;

// The world box every bounded object carries.
using CBoundedBase = TBox;

using BoundedObjectList = std::vector<CBoundedObject*>;
// A node's object list: an entry keeps its place while others come and go, so
// an object can remember where it stands in each node that holds it.
using NodeObjectList = std::list<CBoundedObject*>;

struct NodeRef {
  OctreeNode* Node;
  NodeObjectList::iterator Position;
};

// A record other parts hang on an object; drawing writes the pass key into it.
struct LinkRecord {
  LinkRecord* Next = nullptr;
  LinkRecord* Previous = nullptr;
  uint32_t Key = 0xFFFFFFFFu;
};

namespace bounded_flags {
inline constexpr uint32_t kFiled = 0x1;
inline constexpr uint32_t kHidden = 0x2;
inline constexpr uint32_t kDynamic = 0x200;
inline constexpr uint32_t kQuery400 = 0x400;
inline constexpr uint32_t kQuery800 = 0x800;
inline constexpr uint32_t kQuery1000 = 0x1000;
inline constexpr uint32_t kQuery2000 = 0x2000;
inline constexpr uint32_t kQuery10000000 = 0x10000000;
inline constexpr uint32_t kAnswersForParts = 0x800000;
}  // namespace bounded_flags

class CBoundedObject {
 public:
  CBoundedObject();
  virtual ~CBoundedObject();
  CBoundedObject(const CBoundedObject&) = delete;
  CBoundedObject& operator=(const CBoundedObject&) = delete;

  // Runs the query's box test on Bounds.
  virtual bool TestIntersection(GenericIntersection& query);
  // Debug drawing of derived classes.
  virtual void RenderVisible(CRenderContext& context);

  // A container object (flag 0x800000) answers hierarchy queries for its parts
  // through these; the base has no parts.
  virtual void QueryRegionParts(const TBox& box, BoundedObjectList& list, uint32_t mask, uint32_t exclude);
  virtual void CollectAllParts(BoundedObjectList& list, uint32_t mask);
  virtual void QueryConditionParts(VisibilityCondition& condition, BoundedObjectList& list, uint32_t mask);
  virtual bool QueryIntersectionParts(GenericIntersection& query, CBoundedObject** out, uint32_t mask,
                                      bool nearest, uint32_t exclude);

  // Re-files a filed object under the new box; otherwise only stores it.
  void SetBounds(const TBox& box);
  void SetQueryFlags(bool dynamic, bool s2000, bool s400, bool s1000, bool s800);
  void SetVisible(bool visible);

  bool HasFlags(uint32_t bits) const { return (Flags & bits) == bits; }
  // All bits of mask and none of exclude.
  bool Matches(uint32_t mask, uint32_t exclude = 0) const { return HasFlags(mask) && (Flags & exclude) == 0; }
  // The mesh name for diagnostics, or null without a mesh.
  const char* MeshName() const;

  CBoundedBase Bounds;
  uint8_t PlaneCache[8] = {};
  std::unique_ptr<std::vector<NodeRef>> NodeRefs;
  uint32_t QueryStamp = 0;
  uint32_t Flags = 0;
  LinkRecord* LinkChain = nullptr;
  CMeshInstance* Mesh = nullptr;
};
