/*
 * Checks how the shared evaluator decides whether a box passes a visibility condition, for single
 * volume tests, for conditions combined from two others, and through an octree query. Evaluate
 * hands a condition, a box and an eight-byte plane cache to the evaluator, where the condition's
 * colour picks the cache byte. With caching on, a decided answer is stored in the condition's
 * forcedState as 1 or -1 and counted by the evaluator. ResetForcedSince(0) takes those answers
 * back, so it has to run between steps that must not see each other's results.
 */
#include "spatial/VisibilityCondition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "spatial/BoundedObject.h"
#include "spatial/Octree.h"
#include "spatial/Polyhedron.h"
#include "tests/spatial/PolyhedronShapes.h"

namespace {

// The last argument is half the edge: Cube(10, 5, 5, 1) spans x from 9 to 11 and so straddles the
// fixture volume's face at x = 10.
TBox Cube(float x, float y, float z, float half) {
  return TBox(TVector(x - half, y - half, z - half), TVector(x + half, y + half, z + half));
}

class VisibilityConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(polytest::BuildBox(volume, TVector(0, 0, 0), TVector(10, 10, 10)));
    // 255 is the value for no remembered plane; once a face has rejected a box, the byte is
    // expected to be a valid face index instead.
    std::fill(planeCache, planeCache + 8, 255);
  }
  void TearDown() override { evaluator.ResetForcedSince(0); }
  bool Evaluate(VisibilityCondition& condition, const TBox& box, bool caching, bool trust = false) {
    // This output is not passed on; the tests read forcedState on the condition itself.
    bool forced = false;
    return evaluator.Evaluate(condition, box, planeCache, caching, trust, forced);
  }
  VisibilityCondition Test(uint32_t kind, uint32_t colour = 3) {
    VisibilityCondition condition;
    condition.Set(kind, nullptr, nullptr, &volume, colour);
    return condition;
  }

  CPolyhedron volume;
  uint8_t planeCache[8];
  CVisibilityConditionEvaluator& evaluator = GetVisibilityConditionEvaluator();
};

TEST_F(VisibilityConditionTest, VolumeTestsWithoutCaching) {
  const TBox inside = Cube(5, 5, 5, 1), outside = Cube(20, 5, 5, 1), crossing = Cube(10, 5, 5, 1);
  // The expected answers for a box wholly within the volume, wholly beyond it and across its face.
  // The two negated kinds differ from the plain ones only in how they treat the crossing box.
  struct Case {
    uint32_t kind;
    bool inside, outside, crossing;
  } cases[] = {
      {kConditionInside, true, false, false},
      {kConditionOutside, false, true, false},
      {kConditionNotInside, false, true, true},  // a crossing box is visible
      {kConditionNotOutside, true, false, true},
  };
  for (const Case& c : cases) {
    VisibilityCondition condition = Test(c.kind);
    EXPECT_EQ(Evaluate(condition, inside, false), c.inside) << c.kind;
    EXPECT_EQ(Evaluate(condition, outside, false), c.outside) << c.kind;
    EXPECT_EQ(Evaluate(condition, crossing, false), c.crossing) << c.kind;
    EXPECT_EQ(condition.forcedState, 0);
  }
  VisibilityCondition never, always, unknown;
  never.Set(kConditionNever, nullptr, nullptr, nullptr, kConditionNoIndex);
  always.Set(kConditionAlways, nullptr, nullptr, nullptr, kConditionNoIndex);
  // A kind the evaluator does not know answers false, like never.
  unknown.Set(42, nullptr, nullptr, nullptr, kConditionNoIndex);
  EXPECT_FALSE(Evaluate(never, inside, false));
  EXPECT_TRUE(Evaluate(always, inside, false));
  EXPECT_FALSE(Evaluate(unknown, inside, false));
}

TEST_F(VisibilityConditionTest, PlaneCacheByteOfTheColourIsUsed) {
  // Within the volume's bounding box but beyond its slanted face.
  const TVector corners[4] = {TVector(0, 0, 0), TVector(10, 0, 0), TVector(0, 10, 0), TVector(0, 0, 10)};
  ASSERT_TRUE(volume.BuildHull(corners, 4));
  // The cube's nearest corner is (6, 6, 6), whose sum of 18 is beyond the slanted face x + y + z =
  // 10, yet the cube lies within 0 to 10 on each axis. Only that face can reject it, so a face
  // index must land in byte 5.
  const TBox beyond = Cube(7, 7, 7, 1);
  VisibilityCondition condition = Test(kConditionNotOutside, 5);
  EXPECT_FALSE(Evaluate(condition, beyond, false));
  EXPECT_LT(planeCache[5], volume.faces.size());
  EXPECT_EQ(planeCache[4], 255);
  // Without a colour there is no byte to use: the answer is the same, but the cache must stay
  // untouched.
  VisibilityCondition colourless = Test(kConditionNotOutside, kConditionNoIndex);
  std::fill(planeCache, planeCache + 8, 255);
  EXPECT_FALSE(Evaluate(colourless, beyond, false));
  for (const uint8_t byte : planeCache) EXPECT_EQ(byte, 255);
}

TEST_F(VisibilityConditionTest, CachingForcesDecidedAnswersOnly) {
  VisibilityCondition condition = Test(kConditionNotOutside);
  EXPECT_TRUE(Evaluate(condition, Cube(10, 5, 5, 1), true));  // crossing: undecided
  EXPECT_EQ(condition.forcedState, 0);
  EXPECT_EQ(evaluator.ForcedCount(), 0u);
  EXPECT_FALSE(Evaluate(condition, Cube(30, 5, 5, 1), true));
  EXPECT_EQ(condition.forcedState, -1);
  EXPECT_EQ(evaluator.ForcedCount(), 1u);
  // Trusted, the forced answer holds even for a box inside the volume.
  EXPECT_FALSE(Evaluate(condition, Cube(5, 5, 5, 1), false, true));
  // Untrusted, the forced -1 is ignored and the box is tested afresh, which gives true.
  EXPECT_TRUE(Evaluate(condition, Cube(5, 5, 5, 1), false, false));
  evaluator.ResetForcedSince(0);
  EXPECT_EQ(condition.forcedState, 0);
  EXPECT_EQ(evaluator.ForcedCount(), 0u);
}

TEST_F(VisibilityConditionTest, CombinersCacheWhenTheirChildrenDecide) {
  CPolyhedron other;
  ASSERT_TRUE(polytest::BuildBox(other, TVector(5, 0, 0), TVector(15, 10, 10)));
  // On x, a covers 0 to 10 and b covers 5 to 15, so the cube at x = 2 is inside a and outside b.
  VisibilityCondition a = Test(kConditionNotOutside, 0);
  VisibilityCondition b;
  b.Set(kConditionNotOutside, nullptr, nullptr, &other, 1);
  VisibilityCondition both, either, differ, equal;
  both.Set(kConditionAnd, &a, &b, nullptr, kConditionNoIndex);
  either.Set(kConditionOr, &a, &b, nullptr, kConditionNoIndex);
  differ.Set(kConditionDiffer, &a, &b, nullptr, kConditionNoIndex);
  equal.Set(kConditionEqual, &a, &b, nullptr, kConditionNoIndex);

  const TBox onlyInA = Cube(2, 5, 5, 1);
  EXPECT_FALSE(Evaluate(both, onlyInA, true));
  EXPECT_EQ(both.forcedState, -1);  // b decided false
  // Clears the answers forced on a and b as well; otherwise the check below that b was never
  // evaluated would see the -1 left by the previous step.
  evaluator.ResetForcedSince(0);
  EXPECT_TRUE(Evaluate(either, onlyInA, true));
  EXPECT_EQ(either.forcedState, 1);  // a decided true; b never evaluated
  EXPECT_EQ(b.forcedState, 0);
  evaluator.ResetForcedSince(0);
  EXPECT_TRUE(Evaluate(differ, onlyInA, true));
  EXPECT_EQ(differ.forcedState, 1);
  evaluator.ResetForcedSince(0);
  EXPECT_FALSE(Evaluate(equal, onlyInA, false));

  // A box crossing a's boundary leaves a undecided, so the or is not cached.
  const TBox crossingA = Cube(10, 5, 5, 0.5f);
  EXPECT_TRUE(Evaluate(either, crossingA, true));
  EXPECT_EQ(either.forcedState, 0);
  // The cube spans x from 9.5 to 10.5, wholly within b but across a. The answer is true, yet it
  // depends on the undecided a and may not be stored.
  EXPECT_TRUE(Evaluate(both, crossingA, true));
  EXPECT_EQ(both.forcedState, 0);
}

TEST_F(VisibilityConditionTest, OctreeConditionQueryUsesTheEvaluator) {
  COctree tree;
  tree.NewRoot(TBox(TVector(0, 0, 0), TVector(100, 100, 100)));
  std::vector<std::unique_ptr<CBoundedObject>> objects;
  // Against the volume of 0 to 10, the first box is inside, the second crosses x = 10 and the
  // other two are outside, so exactly the first two should be found.
  const TBox boxes[] = {Cube(5, 5, 5, 1), Cube(9.5f, 5, 5, 1), Cube(60, 60, 60, 2), Cube(30, 5, 5, 1)};
  for (const TBox& box : boxes) {
    objects.push_back(std::make_unique<CBoundedObject>());
    objects.back()->Bounds = box;
    // The same bit is passed to the query as its mask.
    objects.back()->Flags = 0x4;
    tree.SetObjectEnabled(objects.back().get(), true);
  }
  SetConditionEvaluator(&evaluator);
  VisibilityCondition condition = Test(kConditionNotOutside, 2);
  tree.QueryCondition(condition, nullptr, 0x4);
  SetConditionEvaluator(nullptr);
  ASSERT_EQ(tree.Results.size(), 2u);
  EXPECT_NE(std::find(tree.Results.begin(), tree.Results.end(), objects[0].get()), tree.Results.end());
  EXPECT_NE(std::find(tree.Results.begin(), tree.Results.end(), objects[1].get()), tree.Results.end());
  // The query may force answers while it descends, but must leave none behind when it returns.
  EXPECT_EQ(evaluator.ForcedCount(), 0u);
  EXPECT_EQ(condition.forcedState, 0);
  // The objects are destroyed before the tree, as they are declared after it, so they are taken
  // out while both still exist.
  for (auto& object : objects) tree.RemoveObject(object.get());
}

}  // namespace
