/*
 * Exercises COctree from filing and removing objects through region, ray and condition queries to
 * saving and loading its node structure. The fixture builds a tree over 0..100 on each axis, and
 * Add sets an object's bounds and flags before filing it, since the tree goes by them. An enabled
 * object lists its nodes in NodeRefs and those nodes list the object, so it has to be taken out of
 * the tree before it is freed. Region, condition and collect-all queries leave their answer in
 * tree.Results, which the next one replaces, so it is read in between.
 */
#include "spatial/Octree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "spatial/ConditionEvaluator.h"
#include "spatial/GenericIntersection.h"
#include "support/AxisCases.h"

namespace {

using namespace octree_word;

// half is half the edge length: a half of 1 around 45 spans 44 to 46.
TBox Cube(float x, float y, float z, float half) {
  return TBox(TVector(x - half, y - half, z - half), TVector(x + half, y + half, z + half));
}

class OctreeTest : public ::testing::Test {
 protected:
  void SetUp() override { tree.NewRoot(TBox(TVector(0, 0, 0), TVector(100, 100, 100))); }
  // Members are destroyed in reverse order, so the objects go before the tree. Taking out whatever
  // is still filed keeps the tree from holding pointers to freed objects; tests that removed an
  // object themselves are covered by the flag check.
  void TearDown() override {
    for (auto& object : objects) {
      if ((object->Flags & bounded_flags::kFiled) != 0) tree.RemoveObject(object.get());
    }
  }

  // The returned pointer stays valid as the vector grows, because the objects live on the heap and
  // only their owning pointers move. With enable false the object is filed as hidden.
  CBoundedObject* Add(const TBox& box, uint32_t flags = 0, bool enable = true) {
    objects.push_back(std::make_unique<CBoundedObject>());
    CBoundedObject* object = objects.back().get();
    object->Bounds = box;
    object->Flags = flags;
    tree.SetObjectEnabled(object, enable);
    return object;
  }

  static int Depth(const NodeRef& ref) { return static_cast<int>(ref.Node->Depth()); }
  size_t Count(const BoundedObjectList& list, const CBoundedObject* object) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), object));
  }

  COctree tree;
  std::vector<std::unique_ptr<CBoundedObject>> objects;
};

TEST_F(OctreeTest, PlacementBySizeLevel) {
  // A fresh tree grows children only above the minimum depth 3.
  CBoundedObject* first = Add(TBox(TVector(11, 11, 11), TVector(11, 11, 11)));
  EXPECT_EQ(Depth(first->NodeRefs->front()), 3);
  // Into existing nodes a point descends to MaxDepth + 1.
  CBoundedObject builder;
  builder.Bounds = TBox(TVector(11, 11, 11), TVector(11, 11, 11));
  // The second argument is the depth to build down to, here deeper than normal filing goes. It
  // creates the nodes that the next point can then descend into.
  tree.InsertObject(&builder, 7, 0);
  EXPECT_EQ(Depth(builder.NodeRefs->front()), 7);
  CBoundedObject* point = Add(TBox(TVector(11, 11, 11), TVector(11, 11, 11)));
  ASSERT_EQ(point->NodeRefs->size(), 1u);
  // MaxDepth is 5, so the point stops at depth 6 although a node at depth 7 exists.
  EXPECT_EQ(Depth(point->NodeRefs->front()), 6);
  EXPECT_TRUE(point->HasFlags(bounded_flags::kFiled));
  // A cube of extent 10 finds level 3: never deeper than 4 whatever exists.
  CBoundedObject cubeBuilder;
  cubeBuilder.Bounds = TBox(TVector(1, 1, 1), TVector(11, 11, 11));
  tree.InsertObject(&cubeBuilder, 7, 0);
  CBoundedObject* cube = Add(TBox(TVector(1, 1, 1), TVector(11, 11, 11)));
  // An extent of 10 fits three times into halvings of 100 (50, 25, 12.5), hence level 3. One level
  // deeper is still allowed.
  for (const NodeRef& ref : *cube->NodeRefs) EXPECT_LE(Depth(ref), 4);
  // Both builders are locals and unknown to TearDown, so they must leave the tree before they go
  // out of scope.
  tree.RemoveObject(&builder);
  tree.RemoveObject(&cubeBuilder);
}

TEST_F(OctreeTest, OutsideObjectGoesToRootAndNamesItsMesh) {
  platform::DebugCapture capture;
  CBoundedObject* outside = Add(TBox(TVector(-5, 0, 0), TVector(5, 5, 5)));
  // The box starts at x = -5, outside the root's bounds, so no child can hold it and the root
  // takes it. It has no mesh, which is why the message says so.
  EXPECT_EQ(outside->NodeRefs->front().Node, tree.Root);
  EXPECT_EQ(capture.Text(), "Object added to root! No Mesh\n");
}

TEST_F(OctreeTest, StraddlingObjectStaysAtItsNode) {
  // Built into depth 3 first, then a box straddling a depth-3 node's centre.
  Add(TBox(TVector(6.25f, 6.25f, 6.25f), TVector(6.25f, 6.25f, 6.25f)));
  // The node at depth 3 spans 0 to 12.5, so its centre is 6.25. This box runs from 5.75 to 6.75
  // and would have to go into all eight children, so it stays with the parent.
  const TBox straddle = Cube(6.25f, 6.25f, 6.25f, 0.5f);
  CBoundedObject* object = Add(straddle);
  ASSERT_EQ(object->NodeRefs->size(), 1u);
  EXPECT_EQ(Depth(object->NodeRefs->front()), 3);
  // A box whose maximum equals the centre straddles that axis.
  OctreeNode node;
  node.SetBox(TBox(TVector(0, 0, 0), TVector(2, 2, 2)));
  // The centre is 1. On x the maximum lies on it, so both halves remain; y and z keep the lower
  // halves 0x33 and 0x55. Together that is 0x11, children 0 and 4.
  EXPECT_EQ(node.OctantMask(TBox(TVector(0, 0, 0), TVector(1, 0.5f, 0.5f))), 0x33 & 0x55 & 0xFF);
  EXPECT_EQ(node.OctantMask(TBox(TVector(1, 1, 1), TVector(2, 2, 2))), 0x80);
}

// On each axis a box whose minimum lies on the centre plane takes only the
// upper children, one whose maximum lies on it straddles, and one whose
// maximum lies a float step below it takes only the lower children.
TEST(OctantMaskTest, AFaceOnTheCentrePlaneDecidesBySide) {
  using testing_support::WithAxis;
  OctreeNode node;
  node.SetBox(TBox(TVector(0, 0, 0), TVector(2, 2, 2)));
  // One bit per child, with a child's index made of 4 for upper x, 2 for upper y and 1 for upper
  // z. Upper x is therefore children 4 to 7, 0xF0, and each lower mask is the complement of its
  // upper one.
  const uint8_t upper[3] = {0xF0, 0xCC, 0xAA};
  const uint8_t lower[3] = {0x0F, 0x33, 0x55};
  const float below = std::nextafter(1.0f, 0.0f);
  const float above = std::nextafter(1.0f, 2.0f);
  // Elsewhere the box spans the whole node, so every other axis keeps both halves.
  const TBox whole(TVector(0, 0, 0), TVector(2, 2, 2));
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(testing_support::kAxisNames[axis]);
    struct Case {
      float min, max;
      uint8_t mask;
    };
    // The centre plane belongs to the upper half. A box that ends on 1.0 therefore reaches into
    // both halves, while one that begins there has no part in the lower half.
    const Case cases[] = {
        {1.0f, 2.0f, upper[axis]},    // minimum on the plane
        {below, 2.0f, 0xFF},          // minimum a step below it
        {0.0f, 1.0f, 0xFF},           // maximum on the plane
        {0.0f, below, lower[axis]},   // maximum a step below it
        {above, 2.0f, upper[axis]},
    };
    for (const Case& c : cases) {
      const TBox box(WithAxis(whole.min, axis, c.min), WithAxis(whole.max, axis, c.max));
      EXPECT_EQ(node.OctantMask(box), c.mask) << c.min << " .. " << c.max;
    }
  }
}

TEST_F(OctreeTest, RegionQueryReturnsEachObjectOnceWithMasks) {
  CBoundedObject* wide = Add(TBox(TVector(40, 40, 40), TVector(60, 60, 60)), 0x4);
  CBoundedObject* small = Add(Cube(45, 45, 45, 1), 0x4 | 0x8);
  CBoundedObject* far = Add(Cube(90, 90, 90, 1), 0x4);
  // The box crosses the root's centre at 50 and is filed in several nodes. Without that, finding
  // it once in the results would prove nothing about duplicates.
  ASSERT_GT(wide->NodeRefs->size(), 1u);
  tree.QueryRegion(TBox(TVector(30, 30, 30), TVector(70, 70, 70)), nullptr, 0x4, 0);
  EXPECT_EQ(Count(tree.Results, wide), 1u);
  EXPECT_EQ(Count(tree.Results, small), 1u);
  EXPECT_EQ(Count(tree.Results, far), 0u);
  tree.QueryRegion(TBox(TVector(30, 30, 30), TVector(70, 70, 70)), nullptr, 0xC, 0);  // every bit of the mask
  EXPECT_EQ(tree.Results, BoundedObjectList{small});
  // The last argument excludes: an object with any bit of 0x8 is dropped, which leaves out small
  // although it carries 0x4.
  tree.QueryRegion(TBox(TVector(30, 30, 30), TVector(70, 70, 70)), nullptr, 0x4, 0x8);
  EXPECT_EQ(tree.Results, BoundedObjectList{wide});
  tree.CollectAll(nullptr, 0x4);
  EXPECT_EQ(tree.Results.size(), 3u);
  // A mask of 0 demands no bits, so every object passes.
  tree.CollectAll(nullptr, 0);
  EXPECT_EQ(Count(tree.Results, wide), 1u);
}

TEST_F(OctreeTest, DynamicMarksFollowDynamicObjects) {
  CBoundedObject* fixed = Add(Cube(20, 20, 20, 1), 0x4);
  CBoundedObject* mover = Add(Cube(80, 80, 80, 1), 0x4 | bounded_flags::kDynamic);
  OctreeNode* node = mover->NodeRefs->front().Node;
  // The mark has to reach from the object's node up to the root, so that a search for dynamic
  // objects can pass over a branch whose top node lacks it.
  for (OctreeNode* n = node; n != nullptr; n = n->Parent) EXPECT_NE(n->Word & kHoldsDynamic, 0u);
  EXPECT_EQ(fixed->NodeRefs->front().Node->Word & kHoldsDynamic, 0u);
  tree.CollectAll(nullptr, bounded_flags::kDynamic);
  EXPECT_EQ(tree.Results, BoundedObjectList{mover});
  tree.QueryRegion(TBox(TVector(0, 0, 0), TVector(100, 100, 100)), nullptr, bounded_flags::kDynamic | 0x4, 0);
  EXPECT_EQ(tree.Results, BoundedObjectList{mover});
  tree.RemoveObject(mover);
  // Once the last dynamic object has gone, the mark must go too, up to the root.
  EXPECT_EQ(tree.Root->Word & kHoldsDynamic, 0u);
  tree.CollectAll(nullptr, bounded_flags::kDynamic);
  EXPECT_TRUE(tree.Results.empty());
}

TEST_F(OctreeTest, RemovalPrunesEmptyBranches) {
  const uint32_t before = tree.CountNodes(0);
  CBoundedObject* point = Add(TBox(TVector(3, 3, 3), TVector(3, 3, 3)));
  // Filing the point adds a chain of three nodes, one for each of the depths 1 to 3. Removing it
  // must take the whole chain away again, not just the node that held it.
  EXPECT_EQ(tree.CountNodes(0), before + 3);
  tree.RemoveObject(point);
  EXPECT_EQ(tree.CountNodes(0), before);
  tree.InsertObject(point, 6, 0);
  EXPECT_EQ(tree.CountNodes(0), before + 6);
  tree.RemoveObject(point);
  EXPECT_FALSE(point->HasFlags(bounded_flags::kFiled));
  // Removal empties the list but keeps it allocated, so NodeRefs can be read here. For an object
  // that was never enabled it is null.
  EXPECT_TRUE(point->NodeRefs->empty());
  EXPECT_EQ(tree.CountNodes(0), before);
}

TEST_F(OctreeTest, HiddenObjectIsFoundByBoxSearchOnRemoval) {
  CBoundedObject* hidden = Add(Cube(50.05f, 20, 20, 2), 0x4, false);
  EXPECT_TRUE(hidden->HasFlags(bounded_flags::kHidden | bounded_flags::kFiled));
  // A hidden object is filed without a record of its nodes, so removal has to search for it by its
  // box. This one spans x from 48.05 to 52.05, across the root's centre plane.
  EXPECT_EQ(hidden->NodeRefs, nullptr);
  tree.CollectAll(nullptr, 0x4);
  EXPECT_EQ(Count(tree.Results, hidden), 1u);
  tree.RemoveObject(hidden);
  tree.CollectAll(nullptr, 0);
  EXPECT_EQ(Count(tree.Results, hidden), 0u);
}

TEST_F(OctreeTest, ReEnablingAFiledObjectNeverFilesItTwice) {
  CBoundedObject* object = Add(Cube(20, 20, 20, 1), 0x4);
  tree.SetObjectEnabled(object, false);
  tree.SetObjectEnabled(object, true);
  tree.CollectAll(nullptr, 0);
  size_t entries = 0;
  // Walks the raw node lists, because the query results name an object once and would hide a
  // second entry. The number of entries must match NodeRefs, or a later removal would leave some
  // behind.
  std::vector<OctreeNode*> stack{tree.Root};
  while (!stack.empty()) {
    OctreeNode* node = stack.back();
    stack.pop_back();
    entries += static_cast<size_t>(std::count(node->Objects.begin(), node->Objects.end(), object));
    for (OctreeNode* child : node->Children) {
      if (child != nullptr) stack.push_back(child);
    }
  }
  EXPECT_EQ(entries, object->NodeRefs->size());
  tree.RemoveObject(object);
  tree.CollectAll(nullptr, 0);
  EXPECT_TRUE(tree.Results.empty());
}

TEST_F(OctreeTest, SetBoundsRefilesOnlyFiledObjects) {
  CBoundedObject loose;
  loose.SetBounds(Cube(10, 10, 10, 1));
  EXPECT_EQ(loose.Bounds.min.x, 9.0f);
  EXPECT_EQ(loose.NodeRefs, nullptr);
  CBoundedObject* filed = Add(Cube(10, 10, 10, 1), 0x4);
  // SetBounds has to move a filed object to its new nodes. With the bounds alone changed, the
  // query around 90 would look in nodes that do not list it.
  filed->SetBounds(Cube(90, 90, 90, 1));
  tree.QueryRegion(Cube(10, 10, 10, 2), nullptr, 0x4, 0);
  EXPECT_TRUE(tree.Results.empty());
  tree.QueryRegion(Cube(90, 90, 90, 2), nullptr, 0x4, 0);
  EXPECT_EQ(tree.Results, BoundedObjectList{filed});
}

TEST_F(OctreeTest, RefineHandsSparseObjectsUpAndDropsEmptyLeaves) {
  CBoundedObject* point = Add(TBox(TVector(3, 3, 3), TVector(3, 3, 3)), 0x4);
  tree.RemoveObject(point);
  tree.InsertObject(point, 6, 0);
  EXPECT_EQ(Depth(point->NodeRefs->front()), 6);
  // The root and one node for each depth from 1 to 6 make 7. Refine hands the lone object up to
  // depth 3 and drops the three empty nodes below, leaving 4.
  EXPECT_EQ(tree.CountNodes(0), 7u);
  tree.Refine();
  ASSERT_EQ(point->NodeRefs->size(), 1u);
  EXPECT_EQ(Depth(point->NodeRefs->front()), 3);
  EXPECT_TRUE(point->NodeRefs->front().Node->IsLeaf());
  EXPECT_EQ(tree.CountNodes(0), 4u);
  tree.QueryRegion(Cube(3, 3, 3, 1), nullptr, 0x4, 0);
  EXPECT_EQ(tree.Results, BoundedObjectList{point});
}

TEST_F(OctreeTest, RayMarchFirstAndNearestWithExcludeAndIgnoredMesh) {
  CBoundedObject* nearBox = Add(Cube(60, 50, 50, 2), 0x4);
  CBoundedObject* farBox = Add(Cube(20, 50, 50, 2), 0x4);
  CBoundedObject* offPath = Add(Cube(20, 80, 50, 2), 0x4);
  (void)offPath;
  CBoundedObject* out = nullptr;
  // March from x = 90 towards x = 5: the near box first.
  RayInfo ray(TVector(90, 50, 50), TVector(5, 50, 50));
  ASSERT_TRUE(tree.QueryIntersection(ray, &out, 0x4, true, 0));
  EXPECT_EQ(out, nearBox);
  // The near box spans x from 58 to 62, so the ray from 90 reaches it after 28 of its 85 units.
  EXPECT_NEAR(ray.Hit.HitFraction, 28.0f / 85.0f, 1e-4f);
  // Exclusion reads the flags at query time, so the bit can be set and cleared without filing the
  // object again.
  nearBox->Flags |= 0x10;
  RayInfo excluded(TVector(90, 50, 50), TVector(5, 50, 50));
  ASSERT_TRUE(tree.QueryIntersection(excluded, &out, 0x4, true, 0x10));
  EXPECT_EQ(out, farBox);
  nearBox->Flags &= ~0x10u;
  // The address is made up, so the mesh may be compared but never read. Both pointers are cleared
  // below before the later queries.
  CMeshInstance* mesh = reinterpret_cast<CMeshInstance*>(0x1234);
  nearBox->Mesh = mesh;
  tree.IgnoredMesh = mesh;
  RayInfo ignoring(TVector(90, 50, 50), TVector(5, 50, 50));
  ASSERT_TRUE(tree.QueryIntersection(ignoring, &out, 0x4, false, 0));
  EXPECT_EQ(out, farBox);
  tree.IgnoredMesh = nullptr;
  nearBox->Mesh = nullptr;
  RayInfo outsideMiss(TVector(-10, 200, 50), TVector(-5, 300, 50));
  EXPECT_FALSE(tree.QueryIntersection(outsideMiss, &out, 0x4, true, 0));
  // out still held the far box from the query before, so this shows that a miss overwrites it with
  // null.
  EXPECT_EQ(out, nullptr);
  RayInfo fromOutside(TVector(150, 50, 50), TVector(-50, 50, 50));
  ASSERT_TRUE(tree.QueryIntersection(fromOutside, &out, 0x4, true, 0));
  EXPECT_EQ(out, nearBox);
}

TEST_F(OctreeTest, RayMarchWithoutNearestAnswersInMarchOrder) {
  // Both objects sit in the depth-3 cell of the start; the march tests them in list order.
  CBoundedObject* farther = Add(TBox(TVector(88, 51, 51), TVector(89, 52, 52)), 0x4);
  CBoundedObject* nearer = Add(TBox(TVector(95, 51, 51), TVector(96, 52, 52)), 0x4);
  // Both boxes must share a node for the order to matter: the cell spans 87.5 to 100 on x and 50
  // to 62.5 on y and z. farther was added first, so it is tested first.
  ASSERT_EQ(farther->NodeRefs->front().Node, nearer->NodeRefs->front().Node);
  CBoundedObject* out = nullptr;
  RayInfo first(TVector(99, 51.5f, 51.5f), TVector(80, 51.5f, 51.5f));
  ASSERT_TRUE(tree.QueryIntersection(first, &out, 0x4, false, 0));
  EXPECT_EQ(out, farther);
  RayInfo nearest(TVector(99, 51.5f, 51.5f), TVector(80, 51.5f, 51.5f));
  ASSERT_TRUE(tree.QueryIntersection(nearest, &out, 0x4, true, 0));
  EXPECT_EQ(out, nearer);
  // The ray starts at 99 and meets the nearer box at 96, after 3 of 19 units; the farther one at
  // 89 would take 10.
  EXPECT_NEAR(nearest.Hit.HitFraction, 3.0f / 19.0f, 1e-5f);
}

TEST_F(OctreeTest, RayMarchFindsAHitExactlyWhenABruteForceScanDoes) {
  // A fixed seed gives the same boxes and rays on every run, so a failing index i can be
  // reproduced. Rays run from -20 to 120 and so also start, end or pass outside the tree.
  platform::SeedRandom(77);
  auto random = [](float low, float high) { return low + (high - low) * platform::Random() / 32767.0f; };
  for (int i = 0; i < 400; ++i) {
    const TVector c(random(2, 98), random(2, 98), random(2, 98));
    const float half = random(0.2f, 2.0f);
    Add(Cube(c.x, c.y, c.z, half), 0x4);
  }
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const TVector start(random(-20, 120), random(-20, 120), random(-20, 120));
    const TVector end(random(-20, 120), random(-20, 120), random(-20, 120));
    bool expected = false;
    for (auto& object : objects) {
      RayInfo probe(start, end);
      expected = expected || probe.IntersectBox(object->Bounds);
    }
    RayInfo ray(start, end);
    CBoundedObject* out = nullptr;
    EXPECT_EQ(tree.QueryIntersection(ray, &out, 0x4, true, 0), expected) << i;
    hits += expected;
  }
  // Guards against a test that agrees because almost nothing is hit.
  EXPECT_GT(hits, 50);
}

TEST_F(OctreeTest, FindNearestHitFirstObjectWinsTies) {
  CBoundedObject* a = Add(Cube(50, 48, 50, 1), 0x4);
  CBoundedObject* b = Add(Cube(50, 52, 50, 1), 0x4);
  RayInfo ray(TVector(30, 50, 50), TVector(70, 50, 50));
  ray.Start = TVector(40, 50, 50);
  ray.End = TVector(60, 50, 50);
  // A box spanning both: both hit at the same face fraction.
  a->Bounds = TBox(TVector(49, 45, 40), TVector(51, 55, 60));
  // Assigning Bounds directly leaves the objects in their old nodes. That does no harm here,
  // because FindNearestHit goes through tree.Results, which is filled by hand.
  b->Bounds = a->Bounds;
  tree.Results = {b, a};
  CBoundedObject* out = nullptr;
  ASSERT_TRUE(tree.FindNearestHit(ray, &out, 0x4, false));
  // Both boxes are entered at x = 49, after 9 of 20 units, 0.45. A later equal hit must not
  // replace an earlier one, so b, first in the list, stays.
  EXPECT_EQ(out, b);
  EXPECT_FLOAT_EQ(ray.Hit.HitFraction, 0.45f);
  tree.Results.clear();
  EXPECT_FALSE(tree.FindNearestHit(ray, &out, 0x4, false));
}

TEST_F(OctreeTest, FreshStampsAdvanceTheCounter) {
  CBoundedObject* object = Add(Cube(50, 50, 50, 1), 0x4);
  const uint32_t first = tree.TakeQueryStamp();
  const uint32_t second = tree.TakeQueryStamp();
  EXPECT_GT(second, first);
  // An object whose stamp equals the current query's counts as already seen. TakeQueryStamp uses
  // up this value, so the query below works with a later one and still reports the object.
  object->QueryStamp = tree.QueryCount + 1;  // a mark made with the next fresh stamp
  tree.TakeQueryStamp();
  tree.QueryRegion(Cube(50, 50, 50, 3), nullptr, 0x4, 0);
  EXPECT_EQ(tree.Results, BoundedObjectList{object});
}

class FakeEvaluator : public CConditionEvaluator {
 public:
  bool Evaluate(VisibilityCondition&, const TBox& box, uint8_t*, bool caching, bool, bool& forced) override {
    forced = caching && box.max.x - box.min.x <= forcedBelow;
    if (forced) ++forcedCount;
    return box.min.x < visibleBelowX;
  }
  size_t ForcedCount() const override { return forcedCount; }
  void ResetForcedSince(size_t mark) override {
    resets += forcedCount - mark;
    forcedCount = mark;
  }
  float visibleBelowX = 50;
  float forcedBelow = -1;
  size_t forcedCount = 0;
  size_t resets = 0;
};

TEST_F(OctreeTest, ConditionQueryPrunesInvisibleBranches) {
  FakeEvaluator evaluator;
  SetConditionEvaluator(&evaluator);
  CBoundedObject* left = Add(Cube(10, 10, 10, 1), 0x4);
  CBoundedObject* right = Add(Cube(80, 10, 10, 1), 0x4);
  CBoundedObject* crossing = Add(Cube(49, 10, 10, 2), 0x4);
  // The fake never looks at the condition, so zeroed storage is enough to form the reference the
  // call needs.
  alignas(8) unsigned char storage[32] = {};
  VisibilityCondition& condition = *reinterpret_cast<VisibilityCondition*>(storage);
  tree.QueryCondition(condition, nullptr, 0x4);
  EXPECT_EQ(Count(tree.Results, left), 1u);
  EXPECT_EQ(Count(tree.Results, right), 0u);
  // The box starts at 47, below the limit of 50, so it is visible although it reaches past the
  // limit.
  EXPECT_EQ(Count(tree.Results, crossing), 1u);
  evaluator.forcedBelow = 60;  // nodes of extent 50 and less are decided at once
  evaluator.visibleBelowX = 200;
  tree.QueryCondition(condition, nullptr, 0x4);
  EXPECT_EQ(tree.Results.size(), 3u);
  // The root is 100 wide and not forced, while its children at 50 are. The query must roll back
  // the forced entries it caused, so the count ends at 0 and resets has grown.
  EXPECT_EQ(evaluator.forcedCount, 0u);
  EXPECT_GT(evaluator.resets, 0u);
  // The evaluator is a local, so it has to be unregistered before it goes out of scope.
  SetConditionEvaluator(nullptr);
}

// ---- skeleton ----

TEST_F(OctreeTest, SkeletonRoundTripRefilesObjectsAndNeverExtends) {
  Add(TBox(TVector(3, 3, 3), TVector(3, 3, 3)), 0x4);
  Add(Cube(70, 70, 70, 5), 0x4);
  const uint32_t words[4] = {1, 2, 3, 4};
  const std::vector<uint8_t> block = tree.SaveSkeleton(words);
  const uint32_t nodes = tree.CountNodes(0);
  // A block is a fixed header followed by 8 bytes for each node, so its size is fully set by the
  // node count.
  ASSERT_EQ(block.size(), kSkeletonHeaderSize + 8 * nodes);
  EXPECT_TRUE(COctree::SkeletonSignatureMatches(block.data(), block.size(), words));
  // One differing word out of four is enough to refuse the signature.
  const uint32_t other[4] = {1, 2, 3, 5};
  EXPECT_FALSE(COctree::SkeletonSignatureMatches(block.data(), block.size(), other));

  // Loading re-files the objects: a query right after the load still finds them.
  ASSERT_TRUE(tree.LoadSkeleton(block.data(), block.size()));
  tree.QueryRegion(TBox(TVector(0, 0, 0), TVector(100, 100, 100)), nullptr, 0x4, 0);
  EXPECT_EQ(tree.Results.size(), 2u);
  EXPECT_EQ(tree.SaveSkeleton(words), block);

  COctree loaded;
  // The root box given here is replaced by the one in the block, as the identical save below
  // shows.
  loaded.NewRoot(TBox(TVector(0, 0, 0), TVector(1, 1, 1)));
  ASSERT_TRUE(loaded.LoadSkeleton(block.data(), block.size()));
  EXPECT_EQ(loaded.NodeCount, nodes);
  EXPECT_EQ(loaded.CountNodes(0), nodes);
  EXPECT_EQ(loaded.CountNodes(kSkeleton), nodes);
  EXPECT_EQ(loaded.MaxDepth, 5u);
  EXPECT_EQ(loaded.SaveSkeleton(words), block);

  // Objects keep working in the loaded tree; budget placement does not grow it.
  CBoundedObject object;
  object.Bounds = Cube(90, 10, 90, 0.5f);
  loaded.SetObjectEnabled(&object, false);
  // Filing into a loaded skeleton uses the nodes that are there, even if a smaller one would fit
  // the object better.
  EXPECT_EQ(loaded.CountNodes(0), nodes);
  loaded.RemoveObject(&object);

  platform::DebugCapture capture;
  loaded.ResetSkeleton(TBox(TVector(0, 0, 0), TVector(100, 100, 100)));
  EXPECT_EQ(capture.Text(), "Warning! Deleting Octree Skeleton - Is This Intent?\n");
  capture.Clear();
  // The first reset left an ordinary tree, so the second has no skeleton to warn about.
  loaded.ResetSkeleton(TBox(TVector(0, 0, 0), TVector(100, 100, 100)));
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(OctreeTest, SkeletonLoadRefusesBadBlocks) {
  Add(TBox(TVector(3, 3, 3), TVector(3, 3, 3)), 0x4);
  const uint32_t words[4] = {0, 0, 0, 0};
  const std::vector<uint8_t> good = tree.SaveSkeleton(words);
  const uint32_t nodes = tree.CountNodes(0);

  // Copies the good block and overwrites four bytes, so that a case spoils one place only. As the
  // cases show, the version sits at 0, the node count at 44, the depth at 48 and the first node
  // record at 52, with its child mask 4 bytes in.
  auto patched = [&](size_t offset, uint32_t value) {
    std::vector<uint8_t> copy = good;
    std::memcpy(copy.data() + offset, &value, 4);
    return copy;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 52)},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"extra bytes", [&] { auto c = good; c.push_back(0); return c; }()},
      {"version 2", patched(0, 2)},
      {"over-counted", patched(44, nodes + 1)},
      {"zero nodes", patched(44, 0)},
      {"huge depth", patched(48, 1000)},
      {"mask names more nodes", patched(52 + 4, 0xFF)},
      {"mask names fewer nodes", patched(52 + 4, 0)},
      {"wrong depth byte", patched(52 + 8, (good[60] | (good[61] << 8)) + 1)},
      {"mask beyond eight children", patched(52 + 4, 0x101)},
  };
  // A refused block must leave the tree as it was, with its nodes, its root box and its filed
  // object, so the block has to be checked in full before anything is replaced. In the empty case
  // data() may be null, so the size has to be looked at before any byte.
  for (const Case& c : cases) {
    COctree target;
    target.NewRoot(TBox(TVector(0, 0, 0), TVector(10, 10, 10)));
    CBoundedObject object;
    object.Bounds = Cube(5, 5, 5, 1);
    target.SetObjectEnabled(&object, true);
    const uint32_t before = target.CountNodes(0);
    EXPECT_FALSE(target.LoadSkeleton(c.block.data(), c.block.size())) << c.name;
    EXPECT_EQ(target.CountNodes(0), before) << c.name;
    EXPECT_EQ(target.Root->Box.max.x, 10.0f) << c.name;
    target.RemoveObject(&object);
  }
}

}  // namespace
