/*
 * Files bounded objects in an octree and answers region, condition and ray queries over it.
 * Insertion picks a depth from the object's size and lists the object in the nodes its box
 * reaches, so one object may sit in several nodes. A stamp taken per query, written on nodes and
 * objects, keeps such an object from being handled twice. Visible objects remember their nodes
 * through NodeRefs, while hidden ones are found again by searching around their box. The node
 * structure can also be saved as a skeleton block and loaded back, after which the objects are
 * filed anew.
 */
#include "spatial/Octree.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/DebugSink.h"
#include "spatial/ConditionEvaluator.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Geometry.h"
#include "spatial/SpatialServices.h"

using namespace octree_word;
using bounded_flags::kAnswersForParts;
using bounded_flags::kDynamic;
using bounded_flags::kFiled;
using bounded_flags::kHidden;

namespace {

bool HasDynamicMark(const OctreeNode* node) { return node != nullptr && (node->Word & kHoldsDynamic) != 0; }

void EraseValue(BoundedObjectList& list, CBoundedObject* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

bool Lists(const NodeObjectList& list, const CBoundedObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// Pre-order walk. The children are read after visit returns, so visit must not delete the node it
// is given.
template <typename Visit>
void ForEachNode(OctreeNode* node, const Visit& visit) {
  if (node == nullptr) return;
  visit(node);
  for (OctreeNode* child : node->Children) ForEachNode(child, visit);
}

}  // namespace

// ---- OctreeNode ----

bool OctreeNode::HasChildren() const {
  return std::any_of(std::begin(Children), std::end(Children), [](const OctreeNode* c) { return c != nullptr; });
}

void OctreeNode::SetBox(const TBox& box) {
  Box = box;
  Centre = box.min + (box.max - box.min) * 0.5f;
}

// Bit 4 of the index selects the upper x half, bit 2 the upper y half and bit 1 the upper z half.
// In a box from 0 to 8 on each axis, index 5 gives (4, 0, 4) to (8, 4, 8).
TBox OctreeNode::ChildBox(int index) const {
  const TVector half = (Box.max - Box.min) * 0.5f;
  const TVector minimum(Box.min.x + ((index & 4) != 0 ? half.x : 0.0f),
                        Box.min.y + ((index & 2) != 0 ? half.y : 0.0f),
                        Box.min.z + ((index & 1) != 0 ? half.z : 0.0f));
  return TBox(minimum, minimum + half);
}

// Bit i is set when child i may hold part of the box. A box in the upper x half, across the y
// centre and in the lower z half gives 0xF0 & 0x55 = 0x50, children 4 and 6. Only the centre
// planes are compared, so a box lying outside the node still gets a mask that is not zero; callers
// check containment in the root themselves.
uint8_t OctreeNode::OctantMask(const TBox& box) const {
  uint8_t mask = 0xFF;
  if (box.min.x >= Centre.x) {
    mask &= 0xF0;
  } else if (box.max.x < Centre.x) {
    // A box whose maximum lies exactly on the centre keeps both halves; one whose minimum lies
    // there keeps the upper half only.
    mask &= 0x0F;
  }
  if (box.min.y >= Centre.y) {
    mask &= 0xCC;
  } else if (box.max.y < Centre.y) {
    mask &= 0x33;
  }
  if (box.min.z >= Centre.z) {
    mask &= 0xAA;
  } else if (box.max.z < Centre.z) {
    mask &= 0x55;
  }
  return mask;
}

// ---- tree building ----

COctree::~COctree() { DestroyTree(); }

void COctree::GiveRootNodeList(OctreeNode* root) {
  root->NodeList = std::make_unique<OctreeNodeList>();
  if ((root->Word & kListed) != 0) {
    root->NodeList->Nodes.push_back(root);
    root->NodeList->Count = 1;
  }
  root->NodeList->State = 2;
}

void COctree::NewRoot(const TBox& box) {
  DestroyTree();
  Root = new OctreeNode();
  Root->SetBox(box);
  Root->Word = kLeaf;
  MaxDepth = 5;
  // QueryCount keeps counting: objects carry stamps of earlier queries, and a
  // counter started again would let a new query take them as already collected.
  GiveRootNodeList(Root);
}

void COctree::CollectObjects(BoundedObjectList& out) {
  CollectAll(nullptr, 0);
  out = Results;
}

void COctree::ResetSkeleton(const TBox& box) {
  // Straight to the debug output, without DebugPrintf's copy.
  if (NodeArray != nullptr) platform::DebugSinkWrite("Warning! Deleting Octree Skeleton - Is This Intent?\n");
  // The objects are gathered while the nodes still list them; DestroyTree drops every entry and
  // reference.
  BoundedObjectList objects;
  CollectObjects(objects);
  DestroyTree();
  NewRoot(box);
  for (CBoundedObject* object : objects) InsertObjectBySize(object, 3);
}

// Heap nodes can hang below skeleton nodes, because PlaceBounded may add children to them, so the
// whole subtree is walked even where the node itself is not deleted.
void COctree::ReleaseNode(OctreeNode* node) {
  for (OctreeNode*& child : node->Children) {
    if (child == nullptr) continue;
    ReleaseNode(child);
    child = nullptr;
  }
  // Skeleton nodes stay in their block.
  if ((node->Word & kSkeleton) == 0) delete node;
}

void COctree::DestroyTree() {
  // References are cleared while the nodes still exist: each one holds a node pointer and a list
  // position that would dangle once the nodes are freed.
  ForEachNode(Root, [](OctreeNode* node) {
    for (CBoundedObject* object : node->Objects) {
      if (object->NodeRefs != nullptr) object->NodeRefs->clear();
      object->Flags &= ~kFiled;
    }
  });
  if (Root != nullptr) {
    // With a skeleton the root is the first element of the array. Only heap nodes below it are
    // deleted one by one, and the array then frees the rest.
    if (NodeArray != nullptr) {
      for (OctreeNode*& child : Root->Children) {
        if (child == nullptr) continue;
        ReleaseNode(child);
        child = nullptr;
      }
    } else {
      ReleaseNode(Root);
    }
  }
  NodeArray.reset();
  NodeCount = 0;
  Root = nullptr;
}

// The slot must be empty, as the pointer in it is overwritten. The parent stops being a leaf here,
// which VisitAll and VisitCondition rely on to descend.
OctreeNode* COctree::CreateChild(OctreeNode* node, int index) {
  OctreeNode* child = new OctreeNode();
  child->SetBox(node->ChildBox(index));
  child->Parent = node;
  child->Word = kLeaf | (node->Depth() + 1);
  node->Word &= ~kLeaf;
  node->Children[index] = child;
  return child;
}

void COctree::AttachObject(OctreeNode* node, CBoundedObject* object) {
  if (node->Parent == nullptr) {
    DebugPrintf("Object added to root! ");
    if (const char* name = object->MeshName()) {
      DebugPrintf("Mesh = %s \n", name);
    } else {
      DebugPrintf("No Mesh\n");
    }
  }
  // The stored position lets RemoveObject erase this entry directly instead of searching the
  // node's list.
  const auto position = node->Objects.insert(node->Objects.end(), object);
  if (object->NodeRefs != nullptr) object->NodeRefs->push_back(NodeRef{node, position});
  if ((object->Flags & kDynamic) != 0) {
    node->DynamicObjects.push_back(object);
    // A marked node has marked ancestors, so the climb can stop at the first mark it meets.
    // Queries for dynamic objects skip whole subtrees without the mark.
    for (OctreeNode* n = node; n != nullptr && !HasDynamicMark(n); n = n->Parent) n->Word |= kHoldsDynamic;
  }
}

// Above minimumDepth missing children are created; from there on the object sinks only through
// children that already exist. maximumDepth is tested first and wins when it is the smaller: with
// a maximum of 1 and a minimum of 3 the object stops at depth 1.
void COctree::PlaceBounded(OctreeNode* node, CBoundedObject* object, uint32_t maximumDepth, uint32_t minimumDepth) {
  const uint32_t depth = node->Depth();
  if (depth >= maximumDepth) {
    AttachObject(node, object);
    return;
  }
  const uint8_t mask = node->OctantMask(object->Bounds);
  if (depth >= minimumDepth) {
    // A box that crosses no centre plane reaches 1 octant, one plane 2, two planes 4 and three
    // planes 8. Crossing all three would list the object in every child, so it stays here.
    bool descend = std::popcount(mask) <= 4 && !node->IsLeaf();
    for (int i = 0; descend && i < 8; ++i) {
      if ((mask & (1 << i)) != 0 && node->Children[i] == nullptr) descend = false;
    }
    if (!descend) {
      AttachObject(node, object);
      return;
    }
    for (int i = 0; i < 8; ++i) {
      if ((mask & (1 << i)) != 0) PlaceBounded(node->Children[i], object, maximumDepth, minimumDepth);
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    if ((mask & (1 << i)) == 0) continue;
    OctreeNode* child = node->Children[i] != nullptr ? node->Children[i] : CreateChild(node, i);
    PlaceBounded(child, object, maximumDepth, minimumDepth);
  }
}

// The budget drops by one per level, but depths 0 to 3 ignore it. A budget of 2 therefore still
// reaches depth 4, and one of 6 reaches depth 6 unless the box crosses all three centre planes of
// a node on the way, from depth 4 down.
void COctree::PlaceByBudget(OctreeNode* node, CBoundedObject* object, int budget) {
  const uint32_t depth = node->Depth();
  if (budget < 1 && depth > 3) {
    AttachObject(node, object);
    return;
  }
  const uint8_t mask = node->OctantMask(object->Bounds);
  if (depth > 3 && std::popcount(mask) > 4) {
    AttachObject(node, object);
    return;
  }
  if ((node->Word & kSkeleton) != 0) {
    // A loaded skeleton is never extended.
    for (int i = 0; i < 8; ++i) {
      if ((mask & (1 << i)) == 0) continue;
      const OctreeNode* child = node->Children[i];
      // One missing octant is enough to keep the object in this node; filing it only in the
      // children that exist would lose it for queries on the remaining part.
      if (child == nullptr || (child->Word & kSkeleton) == 0) {
        AttachObject(node, object);
        return;
      }
    }
  }
  for (int i = 0; i < 8; ++i) {
    if ((mask & (1 << i)) == 0) continue;
    OctreeNode* child = node->Children[i] != nullptr ? node->Children[i] : CreateChild(node, i);
    PlaceByBudget(child, object, budget - 1);
  }
}

// Whether NodeRefs exists decides how RemoveObject works later, so this must run before
// AttachObject, which records a reference only when the vector is there.
void COctree::MarkFiled(CBoundedObject* object) {
  object->Flags |= kFiled;
  if ((object->Flags & kHidden) != 0) {
    object->NodeRefs.reset();
  } else if (object->NodeRefs == nullptr) {
    object->NodeRefs = std::make_unique<std::vector<NodeRef>>();
  }
}

// Finds the first level whose cells, half the root's size at level 0, are so small that the object
// could touch more than 15 of them. For a root of side 64 and an object of side 4, cells of 32, 16
// and 8 give 2 x 2 x 2 = 8, and cells of 4 give 3 x 3 x 3 = 27, so the result is 3.
uint32_t COctree::ChooseLevel(const TBox& box, uint32_t levels) const {
  const TVector extent = box.GetSize();
  const TVector rootExtent = Root->Box.GetSize();
  for (uint32_t level = 0; level < levels; ++level) {
    const float divisor = std::ldexp(1.0f, static_cast<int>(level + 1));
    float cells = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
      const float cell = Component(rootExtent, axis) / divisor;
      // The extra cell allows for an object that is not aligned to the grid. The 0.001 makes an
      // exact fit count as one cell more.
      cells *= std::ceil(Component(extent, axis) / cell + 0.001f) + 1.0f;
    }
    if (cells > 15.0f) return level;
  }
  return levels;
}

void COctree::InsertObject(CBoundedObject* object, uint32_t depth, int mode) {
  if (Root == nullptr) return;
  MarkFiled(object);
  if (mode == 0) {
    // Equal limits list the object in every node its box reaches at exactly this depth, with
    // missing nodes created on the way.
    PlaceBounded(Root, object, depth, depth);
  } else {
    PlaceByBudget(Root, object, static_cast<int>(depth));
  }
}

void COctree::InsertObjectBySize(CBoundedObject* object, uint32_t minimumDepth) {
  if (Root == nullptr) return;
  MarkFiled(object);
  const uint32_t level = ChooseLevel(object->Bounds, MaxDepth);
  // Octant masks look only at centre planes and would file an outside box in cells it does not
  // touch, so an object that leaves the root box is kept at the root.
  if (BoxContainsBox(Root->Box, object->Bounds)) {
    PlaceBounded(Root, object, level + 1, minimumDepth);
  } else {
    AttachObject(Root, object);
  }
}

void COctree::InsertObjectByBudget(CBoundedObject* object, uint32_t levels) {
  if (Root == nullptr) return;
  MarkFiled(object);
  const uint32_t level = ChooseLevel(object->Bounds, levels);
  if (BoxContainsBox(Root->Box, object->Bounds)) {
    PlaceByBudget(Root, object, static_cast<int>(level));
  } else {
    AttachObject(Root, object);
  }
}

void COctree::SetObjectEnabled(CBoundedObject* object, bool enable) {
  // Filing a filed object again would leave entries behind that no reference
  // names, and the nodes would keep them after the object is gone.
  if ((object->Flags & kFiled) != 0) RemoveObject(object);
  object->SetVisible(enable);
  if (enable) {
    InsertObjectBySize(object, 3);
  } else {
    InsertObjectByBudget(object, 7);
  }
}

void COctree::MoveObject(CBoundedObject* object, const TBox& box) {
  // Removal comes before the new box is assigned, because a hidden object is searched for by its
  // old Bounds.
  RemoveObject(object);
  object->Bounds.Assign(box);
  SetObjectEnabled(object, (object->Flags & kHidden) == 0);
}

uint32_t COctree::CountNodes(uint32_t requiredBits) const {
  uint32_t count = 0;
  ForEachNode(Root, [&](OctreeNode* node) {
    if ((node->Word & requiredBits) == requiredBits) ++count;
  });
  return count;
}

// ---- removal ----

void COctree::ClearDynamicMarkUpwards(OctreeNode* node) {
  // Callers make sure that node lists no dynamic objects. The climb ends at the first node that
  // has a marked child or dynamic objects of its own, since its mark is still needed.
  for (OctreeNode* n = node; n != nullptr;) {
    if (std::any_of(std::begin(n->Children), std::end(n->Children), HasDynamicMark)) return;
    n->Word &= ~kHoldsDynamic;
    OctreeNode* parent = n->Parent;
    if (parent == nullptr || !parent->DynamicObjects.empty() || !HasDynamicMark(parent)) return;
    n = parent;
  }
}

// Deletes the node and then each ancestor this leaves empty. The root, skeleton nodes, nodes with
// a keep bit and nodes with a filled NodeList stay.
void COctree::PruneEmptyNodes(OctreeNode* node) {
  for (OctreeNode* n = node;;) {
    if ((n->Word & (kKeep100 | kSkeleton | kKeep10000)) != 0 || !n->Objects.empty() || n->Parent == nullptr ||
        (n->NodeList != nullptr && n->NodeList->Count != 0) || n->HasChildren()) {
      return;
    }
    OctreeNode* parent = n->Parent;
    for (OctreeNode*& child : parent->Children) {
      if (child == n) child = nullptr;
    }
    delete n;
    n = parent;
  }
}

void COctree::DetachEverywhere(OctreeNode* node, CBoundedObject* object, bool clearMarks) {
  node->Objects.remove(object);
  EraseValue(node->DynamicObjects, object);
  if (clearMarks && node->DynamicObjects.empty()) ClearDynamicMarkUpwards(node);
}

void COctree::RemoveObject(CBoundedObject* object) {
  object->Flags &= ~kFiled;
  if (Root == nullptr) return;
  if (object->NodeRefs == nullptr) {
    // A hidden object keeps no references: search the nodes around its box.
    const TBox area = GrownBox(object->Bounds, 0.1f);
    std::vector<OctreeNode*> nodes;
    ForEachNode(Root, [&](OctreeNode* node) {
      if (BoxesOverlap(node->Box, area)) nodes.push_back(node);
    });
    if (nodes.empty()) nodes.push_back(Root);
    for (OctreeNode* node : nodes) DetachEverywhere(node, object, true);
    return;
  }
  // The references are moved out first, so the object is already without any while its entries are
  // erased.
  std::vector<NodeRef> refs = std::move(*object->NodeRefs);
  object->NodeRefs->clear();
  for (const NodeRef& ref : refs) {
    ref.Node->Objects.erase(ref.Position);
    EraseValue(ref.Node->DynamicObjects, object);
    if (ref.Node->DynamicObjects.empty()) ClearDynamicMarkUpwards(ref.Node);
    // Pruning cannot delete a node named by a later reference: that node still lists the object,
    // so it is not empty, and its ancestors still have a child.
    PruneEmptyNodes(ref.Node);
  }
}

// ---- refinement ----

void COctree::HandObjectUp(OctreeNode* parent, CBoundedObject* object) {
  if (object->NodeRefs != nullptr) {
    const float parentVolume = parent->Box.Volume();
    auto& refs = *object->NodeRefs;
    for (size_t i = 0; i < refs.size();) {
      OctreeNode* node = refs[i].Node;
      // Together the two tests pick the nodes strictly below parent. The centre alone is not
      // enough: the root's centre is a corner of each of its children and so lies in their boxes,
      // but the root's volume is larger.
      if (BoxContainsPoint(parent->Box, node->Centre) && node->Box.Volume() < parentVolume) {
        node->Objects.erase(refs[i].Position);
        EraseValue(node->DynamicObjects, object);
        refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  } else {
    ForEachNode(parent, [&](OctreeNode* node) { DetachEverywhere(node, object, false); });
  }
  // Several children may hold the same object, and the parent may list it already; a second entry
  // would be a duplicate.
  if (!Lists(parent->Objects, object)) AttachObject(parent, object);
}

// Works from the bottom up, so an object can rise several levels in one pass. A node at depth 4 or
// deeper with fewer objects than threshold hands them to its parent: with a threshold of 3, two
// objects move up and three stay. Nothing rises above depth 3.
void COctree::RefineNode(OctreeNode* node, uint32_t threshold) {
  for (OctreeNode*& child : node->Children) {
    if (child == nullptr) continue;
    RefineNode(child, threshold);
    // The child's own pass may just have emptied it by handing its objects to this node.
    if (child->IsLeaf() && child->Objects.empty()) {
      if ((child->Word & kSkeleton) == 0) delete child;
      child = nullptr;
    }
  }
  if (!node->HasChildren()) node->Word |= kLeaf;
  if (node->Objects.size() < threshold && node->Depth() >= 4 && node->Parent != nullptr) {
    // HandObjectUp erases from node->Objects, so the loop runs over a copy.
    const BoundedObjectList objects(node->Objects.begin(), node->Objects.end());
    for (CBoundedObject* object : objects) HandObjectUp(node->Parent, object);
  }
}

void COctree::Refine(uint32_t threshold) {
  if (Root != nullptr) RefineNode(Root, threshold);
}

// ---- queries ----

void COctree::VisitRegion(OctreeNode* node, const TBox& box, BoundedObjectList& out, uint32_t mask,
                          uint32_t exclude, uint32_t stamp) {
  if ((mask & kDynamic) != 0 && !HasDynamicMark(node)) return;
  node->VisitStamp = stamp;
  for (CBoundedObject* object : node->Objects) {
    if (!object->Matches(mask, exclude) || object->QueryStamp == stamp) continue;
    // Stamped before the box test: the result would be the same in every other node that lists the
    // object, so a miss is not tested again either.
    object->QueryStamp = stamp;
    if (!BoxesOverlap(object->Bounds, box)) continue;
    if ((object->Flags & kAnswersForParts) != 0) {
      object->QueryRegionParts(box, out, mask, exclude);
    } else {
      out.push_back(object);
    }
  }
  const uint8_t octants = node->OctantMask(box);
  for (int i = 0; i < 8; ++i) {
    if ((octants & (1 << i)) != 0 && node->Children[i] != nullptr) {
      VisitRegion(node->Children[i], box, out, mask, exclude, stamp);
    }
  }
}

void COctree::QueryRegion(const TBox& box, BoundedObjectList* list, uint32_t mask, uint32_t exclude) {
  // A caller's list is appended to, not cleared; only the shared Results starts empty. The other
  // collecting queries do the same.
  BoundedObjectList& out = list != nullptr ? *list : Results;
  if (list == nullptr) Results.clear();
  const uint32_t stamp = TakeQueryStamp();
  if (Root != nullptr) VisitRegion(Root, box, out, mask, exclude, stamp);
}

void COctree::VisitAll(OctreeNode* node, BoundedObjectList& out, uint32_t mask, uint32_t stamp) {
  if (node->VisitStamp == stamp) return;
  const bool dynamicOnly = (mask & kDynamic) != 0;
  if (dynamicOnly && !HasDynamicMark(node)) return;
  node->VisitStamp = stamp;
  auto take = [&](CBoundedObject* object) {
    if (object->QueryStamp == stamp) return;
    object->QueryStamp = stamp;
    if (!object->HasFlags(mask)) return;
    if ((object->Flags & kAnswersForParts) != 0) {
      object->CollectAllParts(out, mask);
    } else {
      out.push_back(object);
    }
  };
  // DynamicObjects repeats the dynamic entries of Objects, so a dynamic query need not look at the
  // static ones.
  if (dynamicOnly) {
    for (CBoundedObject* object : node->DynamicObjects) take(object);
  } else {
    for (CBoundedObject* object : node->Objects) take(object);
  }
  if (node->IsLeaf()) return;
  for (OctreeNode* child : node->Children) {
    if (child != nullptr) VisitAll(child, out, mask, stamp);
  }
}

void COctree::CollectAll(BoundedObjectList* list, uint32_t mask) {
  BoundedObjectList& out = list != nullptr ? *list : Results;
  if (list == nullptr) Results.clear();
  const uint32_t stamp = TakeQueryStamp();
  if (Root != nullptr) VisitAll(Root, out, mask, stamp);
}

void COctree::VisitCondition(OctreeNode* node, VisibilityCondition& condition, BoundedObjectList& out,
                             uint32_t mask, uint32_t stamp) {
  if ((mask & kDynamic) != 0 && !HasDynamicMark(node)) return;
  CConditionEvaluator* evaluator = GetConditionEvaluator();
  // Taken before the node is evaluated and given back to ResetForcedSince once the subtree is
  // done, so whatever was forced in here does not carry over to the node's siblings. An early
  // return placed between the two would break that pairing.
  const size_t mark = evaluator != nullptr ? evaluator->ForcedCount() : 0;
  bool forced = false;
  const bool visible =
      evaluator == nullptr || evaluator->Evaluate(condition, node->Box, node->PlaneCache, true, true, forced);
  // A forced node needs no more tests: everything below it is collected by flags alone, under the
  // same stamp.
  if (visible && forced) {
    VisitAll(node, out, mask, stamp);
  } else if (visible) {
    node->VisitStamp = stamp;
    if (!node->IsLeaf()) {
      for (OctreeNode* child : node->Children) {
        if (child != nullptr) VisitCondition(child, condition, out, mask, stamp);
      }
    }
    const bool trustForced = IsSpatialDebugKeyDown('L');
    for (CBoundedObject* object : node->Objects) {
      if (object->QueryStamp == stamp || !object->HasFlags(mask)) continue;
      object->QueryStamp = stamp;
      if ((object->Flags & kAnswersForParts) != 0) {
        object->QueryConditionParts(condition, out, mask);
        continue;
      }
      bool objectForced = false;
      if (evaluator == nullptr ||
          evaluator->Evaluate(condition, object->Bounds, object->PlaneCache, false, trustForced, objectForced)) {
        out.push_back(object);
      }
    }
  }
  if (evaluator != nullptr) evaluator->ResetForcedSince(mark);
}

void COctree::QueryCondition(VisibilityCondition& condition, BoundedObjectList* list, uint32_t mask) {
  BoundedObjectList& out = list != nullptr ? *list : Results;
  if (list == nullptr) Results.clear();
  const uint32_t stamp = TakeQueryStamp();
  if (Root != nullptr) VisitCondition(Root, condition, out, mask, stamp);
}

// Walks the ray from cell to cell. For each point p it climbs to a node that contains p, then
// descends towards p and tests the objects of every node not yet stamped. It then jumps just past
// the cell's far side. Only RayInfo queries are handled; others return false with out set to null.
bool COctree::QueryIntersection(GenericIntersection& query, CBoundedObject** out, uint32_t mask, bool nearest,
                                uint32_t exclude) {
  auto* ray = dynamic_cast<RayInfo*>(&query);
  if (out != nullptr) *out = nullptr;
  if (ray == nullptr || Root == nullptr) return false;
  const TVector start = ray->Start, end = ray->End;
  const TVector path = end - start;
  const float length = path.Length();
  // About 0.1 units as a fraction of the path, to get past a cell face: a length of 50 gives
  // 0.002. Long paths are held at 0.0005, which is 0.5 units for a length of 1000.
  const float step = length > 0.0f ? std::max(0.1f / length, 0.0005f) : 0.1f;

  float t = 0.0f;
  if (!BoxContainsPoint(Root->Box, start)) {
    if (!ray->IntersectBox(Root->Box)) return false;
    t = ray->Hit.HitFraction + step;
  }
  const uint32_t stamp = TakeQueryStamp();
  struct Saved {
    uint32_t kind, flags;
    HitRecord hit;
    // Each test writes its result into the ray, so the best one is kept aside and copied back
    // before returning. The walk itself follows the local start and end, whatever a test does to
    // the ray.
    TVector start, end;
  } best{0, 0, HitRecord(), start, end};
  CBoundedObject* bestObject = nullptr;

  OctreeNode* node = Root;
  while (t <= 1.0f) {
    const TVector p = start + path * t;
    while (node != nullptr && !BoxContainsPoint(node->Box, p)) node = node->Parent;
    if (node == nullptr) return false;
    int index = 0;
    for (;;) {
      if (node->VisitStamp != stamp) {
        node->VisitStamp = stamp;
        for (CBoundedObject* object : node->Objects) {
          if (!object->Matches(mask, exclude) || object->QueryStamp == stamp) continue;
          object->QueryStamp = stamp;
          if (IgnoredMesh != nullptr && object->Mesh == IgnoredMesh) continue;
          // A cheap rejection by the box before the full test.
          if (!ray->IntersectBox(object->Bounds)) continue;
          CBoundedObject* hitObject = object;
          bool hit;
          if ((object->Flags & kAnswersForParts) != 0) {
            CBoundedObject* part = nullptr;
            hit = object->QueryIntersectionParts(query, &part, mask, nearest, exclude);
            if (part != nullptr) hitObject = part;
          } else {
            hit = object->TestIntersection(query);
          }
          if (!hit) continue;
          if (!nearest) {
            if (out != nullptr) *out = hitObject;
            return true;
          }
          if (ray->Hit.HitFraction < best.hit.HitFraction) {
            best = Saved{ray->Kind, ray->Flags, ray->Hit, ray->Start, ray->End};
            bestObject = hitObject;
          }
        }
      }
      // Same bit layout as ChildBox. A point exactly on a centre plane goes to the lower child.
      index = (p.x > node->Centre.x ? 4 : 0) | (p.y > node->Centre.y ? 2 : 0) | (p.z > node->Centre.z ? 1 : 0);
      if (node->Children[index] == nullptr) break;
      node = node->Children[index];
    }
    if (bestObject != nullptr) {
      ray->Kind = best.kind;
      ray->Flags = best.flags;
      ray->Hit = best.hit;
      ray->Start = best.start;
      ray->End = best.end;
      if (out != nullptr) *out = bestObject;
      return true;
    }
    // Leave the cell: the leaf's box, or the box the missing child would have.
    const TBox cell = node->IsLeaf() ? node->Box : node->ChildBox(index);
    // With the end inside the cell every further step lands in this same cell,
    // whose objects are all tested: nothing more can be hit.
    if (BoxContainsPoint(cell, end)) return false;
    RayInfo exit(p, end);
    if (!exit.IntersectBox(cell)) return false;
    // The exit fraction covers only the rest of the path from p, so it is scaled to the whole: t =
    // 0.4 with an exit at 0.25 gives 0.4 + 0.6 x 0.25 = 0.55, plus the step.
    t = t + (1.0f - t) * exit.Hit.HitFraction + step;
  }
  return false;
}

// ---- skeleton ----

std::vector<uint8_t> COctree::SaveSkeleton(const uint32_t words[4]) const {
  if (Root == nullptr) return {};
  ByteWriter writer;
  writer.U32(kSkeletonVersion);
  for (int i = 0; i < 4; ++i) writer.U32(words[i]);
  for (const TVector* corner : {&Root->Box.min, &Root->Box.max}) {
    writer.F32(corner->x);
    writer.F32(corner->y);
    writer.F32(corner->z);
  }
  // No required bits means that every node counts, which matches the number of records written
  // below.
  writer.U32(CountNodes(0));
  writer.U32(MaxDepth);
  // Depth-first pre-order: a node, then its children's subtrees in child order.
  ForEachNode(Root, [&](OctreeNode* node) {
    uint32_t childMask = 0;
    for (int i = 0; i < 8; ++i) {
      if (node->Children[i] != nullptr) childMask |= 1u << i;
    }
    writer.U32(node->Word | kSkeleton);
    writer.U32(childMask);
  });
  return writer.Take();
}

// Compares only the version and the caller's four words; the node records are left to
// IsValidSkeleton. The final Ok rejects a block too short to hold them.
bool COctree::SkeletonSignatureMatches(const uint8_t* block, size_t size, const uint32_t words[4]) {
  ByteReader reader(block, size);
  if (reader.U32() != kSkeletonVersion) return false;
  for (int i = 0; i < 4; ++i) {
    if (reader.U32() != words[i]) return false;
  }
  return reader.Ok();
}

namespace {

struct SkeletonHeader {
  TBox box;
  uint32_t nodeCount = 0;
  uint32_t maxDepth = 0;
};

bool ReadSkeletonHeader(ByteReader& reader, SkeletonHeader& header) {
  if (reader.U32() != kSkeletonVersion) return false;
  // Passes over the four signature words, which SkeletonSignatureMatches compares.
  reader.Skip(16);
  float corners[6];
  for (float& value : corners) value = reader.F32();
  header.box = TBox(TVector(corners[0], corners[1], corners[2]), TVector(corners[3], corners[4], corners[5]));
  header.nodeCount = reader.U32();
  header.maxDepth = reader.U32();
  if (!reader.Ok()) return false;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = corners[axis], hi = corners[axis + 3];
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) return false;
  }
  // The records must fill the rest of the block exactly, 8 bytes each, so 9 nodes need 72 bytes.
  // This also ties the later array allocation to the real size of the block. The product is taken
  // in 64 bits so that a large count cannot wrap.
  return header.nodeCount >= 1 && header.maxDepth <= kMaxSkeletonDepth &&
         reader.Remaining() == static_cast<uint64_t>(header.nodeCount) * 8;
}

// Walks the records in save order; visit(record index, parent index or -1,
// child slot, word) for every node. False when the masks name more or fewer
// nodes than the block holds, or a node's depth byte is not its depth.
template <typename Visit>
bool WalkSkeletonRecords(ByteReader& reader, uint32_t nodeCount, const Visit& visit) {
  struct Pending {
    uint32_t parent;
    int slot;
    uint32_t depth;
  };
  // An explicit stack keeps the nesting in the data from using call depth. With a root mask of
  // 0x05, slots 2 and 0 are pushed in that order, record 1 is child 0, and child 2 follows after
  // child 0's subtree.
  std::vector<Pending> stack{{UINT32_MAX, -1, 0}};
  uint32_t next = 0;
  while (!stack.empty()) {
    const Pending pending = stack.back();
    stack.pop_back();
    if (next >= nodeCount || pending.depth > kDepthMask) return false;
    const uint32_t word = reader.U32();
    const uint32_t childMask = reader.U32();
    if (!reader.Ok() || (word & kDepthMask) != pending.depth || childMask > 0xFF) return false;
    const uint32_t index = next++;
    visit(index, pending.parent, pending.slot, word);
    // Pushed in reverse so that child 0's subtree comes first.
    for (int i = 7; i >= 0; --i) {
      if ((childMask & (1u << i)) != 0) stack.push_back({index, i, pending.depth + 1});
    }
  }
  return next == nodeCount;
}

}  // namespace

bool COctree::IsValidSkeleton(const uint8_t* block, size_t size) {
  ByteReader reader(block, size);
  SkeletonHeader header;
  if (!ReadSkeletonHeader(reader, header)) return false;
  return WalkSkeletonRecords(reader, header.nodeCount, [](uint32_t, uint32_t, int, uint32_t) {});
}

bool COctree::LoadSkeleton(const uint8_t* block, size_t size) {
  // The whole block is checked before anything is changed, so a rejected one leaves the present
  // tree and its objects as they were.
  if (!IsValidSkeleton(block, size)) return false;
  ByteReader reader(block, size);
  SkeletonHeader header;
  ReadSkeletonHeader(reader, header);

  BoundedObjectList objects;
  CollectObjects(objects);
  DestroyTree();
  // Must be set before the objects are filed again, because InsertObjectBySize takes its number of
  // levels from it.
  MaxDepth = header.maxDepth;
  NodeCount = header.nodeCount;
  NodeArray = std::make_unique<OctreeNode[]>(NodeCount);
  Root = &NodeArray[0];
  Root->SetBox(header.box);
  WalkSkeletonRecords(reader, NodeCount, [&](uint32_t index, uint32_t parentIndex, int slot, uint32_t word) {
    OctreeNode* node = &NodeArray[index];
    node->Word = word | kSkeleton;
    if (index == 0) return;
    OctreeNode* parent = &NodeArray[parentIndex];
    // Only the root's box is stored. The others are derived from the parent, whose record comes
    // earlier and whose box is therefore already set.
    node->SetBox(parent->ChildBox(slot));
    node->Parent = parent;
    parent->Children[slot] = node;
    parent->Word &= ~kLeaf;
  });
  GiveRootNodeList(Root);
  for (CBoundedObject* object : objects) InsertObjectBySize(object, 3);
  return true;
}
