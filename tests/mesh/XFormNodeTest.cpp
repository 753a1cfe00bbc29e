/*
 * Exercises CXFormNode, a tree node with a local matrix, a lazily computed world matrix and a
 * stack of operands that can drive the local one. Setters clear valid bits down the tree, and
 * reading a matrix recomputes what is stale, parents first. Operands refer to CXFormControlOp
 * objects, which one node may own while they drive others, so several tests follow the links
 * between owner, operation and driven nodes through removal and destruction. TestOp stands in for
 * real operations: it yields a known x translation and counts its live instances.
 */
#include "mesh/XFormNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mesh/MarkerOperation.h"
#include "platform/DebugSink.h"

namespace {

constexpr float kPi = 3.14159265f;

COrientation Translation(float x, float y, float z) {
  COrientation o;
  o.position.Set(x, y, z);
  return o;
}

// A negative entry mirrors the axis, which the kind test below uses.
COrientation Diagonal(float a, float b, float c) {
  COrientation o;
  o.matrix.SetValues(a, 0, 0, 0, b, 0, 0, 0, c);
  return o;
}

COrientation RotationAboutZ(float angle) {
  COrientation o;
  o.matrix.RotateZ(angle);
  return o;
}

// An operation that outputs a fixed translation and counts what happens to it.
class TestOp : public CXFormControlOp {
 public:
  // Shared by the whole class; the fixture compares it with 0 after each test to find operations
  // that were not deleted.
  static inline int alive = 0;

  explicit TestOp(uint32_t inputs = 0, float x = 0.0f, float weight = 1.0f)
      : CXFormControlOp(7, inputs), x_(x), weight_(weight) {
    ++alive;
  }
  ~TestOp() override { --alive; }

  // Without inputs the result is the fixed x. With inputs it adds theirs, so the x read from a
  // node shows which operands were evaluated.
  void Evaluate(COrientation& out, CXFormNode& node, int index) override {
    ++evaluations;
    if (GetInputCount() == 0) {
      out = Translation(x_, 0, 0);
      return;
    }
    // Sums the x of its inputs plus its own.
    float sum = x_;
    for (int n = 0; n < static_cast<int>(GetInputCount()); ++n) {
      // Starts as identity on each pass because EvaluateInput leaves its output alone when no
      // operand is linked; a missing input then adds 0 instead of the previous input's x.
      COrientation input;
      node.EvaluateInput(input, index, n);
      sum += input.position.x;
    }
    out = Translation(sum, 0, 0);
  }
  float Weight(CXFormNode&, int) override { return weight_; }
  // Invalidation is what makes driven nodes evaluate their stacks again; without it they would
  // keep returning the matrix already computed.
  void Update(float dt) override {
    updated += dt;
    InvalidateNodes();
  }

  int evaluations = 0;
  float updated = 0.0f;

 private:
  float x_;
  float weight_;
};

class XFormNodeTest : public ::testing::Test {
 protected:
  // Runs after the test body's local nodes are destroyed, so operations they own must be gone by
  // now. An operation no node owns has to be deleted by the test itself.
  void TearDown() override { EXPECT_EQ(TestOp::alive, 0); }
};

// ------------------------------------------------------------ matrices

TEST_F(XFormNodeTest, ConstructionState) {
  CXFormNode node;
  EXPECT_EQ(node.GetWorldFlags(), 1);
  EXPECT_EQ(node.GetLocalFlags(), 1);
  EXPECT_TRUE(node.GetWorld().IsIdentity());
  EXPECT_TRUE(node.GetLocal().IsIdentity());
  EXPECT_FLOAT_EQ(node.GetWorldScale(), 1.0f);
  EXPECT_FLOAT_EQ(node.EvaluateWeight(), 1.0f);
  EXPECT_EQ(node.GetParent(), nullptr);
  EXPECT_EQ(node.GetName(), nullptr);
  EXPECT_FALSE(node.IsAnimated());
}

// The kinds build on each other: 0x2 for a matrix that is not identity, 0x6 with uniform scale,
// 0xE with non-uniform scale, 0x1E when mirrored as well. A scale of 1.005 is close enough to 1 to
// count as none.
TEST_F(XFormNodeTest, MatrixKindsOfTheRestMatrix) {
  COrientation mirrored = Diagonal(-1, 1, 1);
  mirrored.position.Set(1, 0, 0);
  const struct {
    const char* what;
    COrientation matrix;
    uint16_t kind;
  } cases[] = {
      {"identity", COrientation(), 0},
      {"translation", Translation(0, 3, 0), 0x2},
      {"rotation", RotationAboutZ(0.3f), 0x2},
      {"uniform 1.005", Diagonal(1.005f, 1.005f, 1.005f), 0x2},
      {"uniform 2", Diagonal(2, 2, 2), 0x6},
      {"non-uniform", Diagonal(2, 1, 1), 0xE},
      {"mirrored", mirrored, 0x1E},
  };
  for (const auto& c : cases) {
    CXFormNode node;
    // Starts from a non-uniform matrix so that old kind bits must be cleared. If new bits were
    // merely added, the identity case would still show 0xE.
    node.SetLocalMatrix(Diagonal(3, 1, 1), true);
    node.SetLocalMatrix(c.matrix, true);
    EXPECT_EQ(node.GetLocalFlags() & CXFormNode::kKindMask, c.kind) << c.what;
    // Recomputed at once, with the kind carried into the world word.
    EXPECT_EQ(node.GetWorldFlags(), c.kind | CXFormNode::kMatrixValid) << c.what;
  }
}

TEST_F(XFormNodeTest, KindsAccumulateDownTheTree) {
  CXFormNode parent;
  CXFormNode child;
  parent.SetLocalMatrix(Diagonal(2, 2, 2), true);
  COrientation offset = Translation(1, 0, 0);
  parent.AttachChild(&child, &offset);
  // The child's own matrix is a plain translation, 0x2. Its world kind also takes in the parent's
  // 0x6, giving 0x6, and the parent's scale turns the offset 1 into 2.
  EXPECT_EQ(child.GetLocalFlags() & CXFormNode::kKindMask, 0x2);
  EXPECT_EQ(child.GetWorldFlags() & CXFormNode::kKindMask, 0x6);
  EXPECT_FLOAT_EQ(child.GetWorld().position.x, 2.0f);
}

// Without classification the matrix takes effect, but the kind bits still describe the old one,
// even after the world matrix is recomputed. Callers that pass false must not rely on the kinds.
TEST_F(XFormNodeTest, SetLocalMatrixWithoutClassifyLeavesKindsStale) {
  CXFormNode node;
  node.SetLocalMatrix(Translation(4, 0, 0), false);
  EXPECT_EQ(node.GetLocalFlags() & CXFormNode::kKindMask, 0);
  EXPECT_FALSE(node.GetWorldFlags() & CXFormNode::kMatrixValid);
  EXPECT_FLOAT_EQ(node.GetWorld().position.x, 4.0f);
  EXPECT_EQ(node.GetWorldFlags() & CXFormNode::kKindMask, 0);
}

TEST_F(XFormNodeTest, WorldScale) {
  const float r2 = std::sqrt(2.0f);
  COrientation turned = RotationAboutZ(kPi / 4);
  turned.matrix.Scale(2.0f, turned.matrix);
  // The largest reach of the three axis rows counts, the unturned z row too.
  COrientation flatTurned = turned;
  flatTurned.matrix.SetRow2(TVector(0, 0, 1));
  const struct {
    const char* what;
    COrientation matrix;
    float scale;
  } cases[] = {
      {"axis lengths 2, 1, 1", Diagonal(2, 1, 1), 2.0f},
      {"uniform 2 turned 45 degrees about z", turned, 2.0f},
      {"x and y scaled 2, turned 45 degrees about z", flatTurned, r2 + 0.25f * r2},
      {"rotation only", RotationAboutZ(kPi / 4), 1.0f},
  };
  for (const auto& c : cases) {
    CXFormNode node;
    node.SetLocalMatrix(c.matrix, true);
    EXPECT_NEAR(node.GetWorldScale(), c.scale, 1e-4f) << c.what;
  }
}

TEST_F(XFormNodeTest, LazyWorldMatricesRecomputeParentsFirst) {
  CXFormNode root;
  CXFormNode middle;
  CXFormNode leaf;
  root.AttachChild(&middle, nullptr);
  const COrientation offset = Translation(0, 1, 0);
  middle.AttachChild(&leaf, &offset);
  // This read computes the leaf for the first time; the resulting (0, 1, 0) is what
  // GetPreviousWorld must return at the end.
  EXPECT_FLOAT_EQ(leaf.GetWorld().position.y, 1.0f);

  // Setters only clear valid bits, all the way down.
  root.SetLocalMatrix(Translation(10, 0, 0), true);
  EXPECT_TRUE(root.GetWorldFlags() & CXFormNode::kMatrixValid);  // classify recomputes at once
  EXPECT_FALSE(middle.GetWorldFlags() & CXFormNode::kMatrixValid);
  EXPECT_FALSE(leaf.GetWorldFlags() & CXFormNode::kMatrixValid);

  middle.SetLocalMatrix(Diagonal(2, 2, 2), false);
  EXPECT_FALSE(middle.GetWorldFlags() & CXFormNode::kMatrixValid);
  // Reading the leaf brings the middle node up to date on the way.
  const COrientation& world = leaf.GetWorld();
  // The root moves x by 10, and the middle node doubles the leaf's offset of 1 in y.
  EXPECT_FLOAT_EQ(world.position.x, 10.0f);
  EXPECT_FLOAT_EQ(world.position.y, 2.0f);
  EXPECT_TRUE(middle.GetWorldFlags() & CXFormNode::kMatrixValid);
  // The leaf was recomputed once, so its previous matrix is the one before.
  EXPECT_FLOAT_EQ(leaf.GetPreviousWorld().position.x, 0.0f);
  EXPECT_FLOAT_EQ(leaf.GetPreviousWorld().position.y, 1.0f);
}

TEST_F(XFormNodeTest, DerivedBitSurvivesRecomputationButNotInvalidation) {
  CXFormNode node;
  node.SetDerivedValid();
  node.SetLocalMatrix(Translation(1, 0, 0), true);
  EXPECT_FALSE(node.GetWorldFlags() & CXFormNode::kDerivedValid);
  node.SetDerivedValid();
  node.InvalidateAll();
  // Set while the world matrix is stale, so UpdateWorld has real work to do and must still leave
  // the bit alone.
  node.SetDerivedValid();
  node.UpdateWorld();
  EXPECT_TRUE(node.GetWorldFlags() & CXFormNode::kDerivedValid);
}

TEST_F(XFormNodeTest, AttachMovesTheChildOutOfItsOldParent) {
  CXFormNode first;
  CXFormNode second;
  CXFormNode child;
  child.SetLocalMatrix(Translation(0, 0, 5), true);
  first.AttachChild(&child, nullptr);
  second.SetLocalMatrix(Translation(1, 0, 0), true);
  second.AttachChild(&child, nullptr);
  EXPECT_TRUE(first.GetChildren().empty());
  ASSERT_EQ(second.GetChildren().size(), 1u);
  EXPECT_EQ(child.GetParent(), &second);
  // Null keeps the child's own rest matrix; its world is recomputed at once.
  EXPECT_TRUE(child.GetWorldFlags() & CXFormNode::kMatrixValid);
  EXPECT_FLOAT_EQ(child.GetWorld().position.x, 1.0f);
  EXPECT_FLOAT_EQ(child.GetWorld().position.z, 5.0f);
  // Attaching again to the same parent does not list it twice.
  second.AttachChild(&child, nullptr);
  EXPECT_EQ(second.GetChildren().size(), 1u);
  EXPECT_EQ(child.GetRoot(), &second);
}

TEST_F(XFormNodeTest, DetachAndDestructionOrder) {
  auto parent = std::make_unique<CXFormNode>();
  CXFormNode child;
  CXFormNode other;
  parent->SetLocalMatrix(Translation(3, 0, 0), true);
  parent->AttachChild(&child, nullptr);
  parent->AttachChild(&other, nullptr);
  // Reading here caches a world matrix that includes the parent's 3, so the 0 after Detach shows
  // that the cached value was dropped.
  EXPECT_FLOAT_EQ(child.GetWorld().position.x, 3.0f);
  child.Detach();
  EXPECT_EQ(child.GetParent(), nullptr);
  EXPECT_EQ(parent->GetChildren().size(), 1u);
  EXPECT_FLOAT_EQ(child.GetWorld().position.x, 0.0f);
  parent->DetachChild(&child);  // not a child any more: nothing happens
  // The remaining child is a local object that the parent does not own. Destroying the parent has
  // to unlink it and drop the parent's share of its world matrix, or it would point at freed
  // memory.
  parent.reset();
  EXPECT_EQ(other.GetParent(), nullptr);
  EXPECT_FLOAT_EQ(other.GetWorld().position.x, 0.0f);
}

TEST_F(XFormNodeTest, LocalOverride) {
  CXFormNode node;
  TestOp* op = new TestOp(0, 7.0f);
  node.AddOwnedOp(op);
  node.PushOperand(op, -1, false, false);
  EXPECT_FLOAT_EQ(node.GetWorld().position.x, 7.0f);

  // The node was just read and is up to date, so the override replaces the stack's result until
  // something invalidates the node.
  node.SetLocalOverride(Translation(2, 0, 0), false);
  EXPECT_FLOAT_EQ(node.GetWorld().position.x, 2.0f);
  op->Update(0.1f);  // the next invalidation brings the stack back
  EXPECT_FLOAT_EQ(node.GetWorld().position.x, 7.0f);

  // On a stale node only the overriding form holds until the next invalidation.
  node.InvalidateAll();
  // On a stale node, true still lets the next read evaluate the stack, which gives 7. The same
  // steps with false make the value 2 stand.
  node.SetLocalOverride(Translation(2, 0, 0), true);
  EXPECT_FLOAT_EQ(node.GetWorld().position.x, 7.0f);
  node.InvalidateAll();
  node.SetLocalOverride(Translation(2, 0, 0), false);
  EXPECT_FLOAT_EQ(node.GetWorld().position.x, 2.0f);
}

// ------------------------------------------------------------ operand stacks

TEST_F(XFormNodeTest, EmptyStackKeepsTheEvaluatedLocal) {
  CXFormNode node;
  // With no operands to evaluate, invalidation must not throw this value away in favour of the
  // rest matrix, which is identity here.
  node.SetLocalOverride(Translation(1, 2, 3), true);
  node.InvalidateAll();
  EXPECT_FLOAT_EQ(node.GetLocal().position.z, 3.0f);
  EXPECT_FLOAT_EQ(node.EvaluateWeight(), 1.0f);
}

TEST_F(XFormNodeTest, PushIntoTheBottomLayerGoesBelowTheMarker) {
  for (bool removeReplaced : {false, true}) {
    CXFormNode node;
    TestOp* a = new TestOp(0, 1.0f);
    TestOp* b = new TestOp(0, 2.0f);
    CMarkerOperation* marker = new CMarkerOperation(7);
    TestOp* added = new TestOp(0, 3.0f);
    for (CXFormControlOp* op : std::initializer_list<CXFormControlOp*>{a, marker, b, added}) node.AddOwnedOp(op);
    node.PushOperand(a, -1, false, false);
    node.PushOperand(marker, -1, false, false);
    node.PushOperand(b, 7, false, false);
    // FindLayerTop returns the position where the next operand of a layer goes. The stack is a,
    // marker, b: layer -1 ends just below the marker at 1, and layer 7 ends at the stack's top, 3.
    ASSERT_EQ(node.OperandStack().FindLayerTop(-1), 1);
    ASSERT_EQ(node.OperandStack().FindLayerTop(7), 3);

    // Without removal the stack becomes a, added, marker, b: the marker now consumes the new
    // operand, and a is consumed by nothing. With removal a leaves first, so the new operand lands
    // at 0.
    const int index = node.PushOperand(added, -1, removeReplaced, false);
    const auto& operands = node.OperandStack().Operands();
    if (removeReplaced) {
      ASSERT_EQ(operands.size(), 3u);
      EXPECT_EQ(index, 0);
      EXPECT_TRUE(a->DrivenNodes().empty());
      node.UpdateOps(0.0f);  // a drives nothing now and is deleted
      EXPECT_EQ(node.OperandStack().OwnedOps().size(), 3u);
    } else {
      ASSERT_EQ(operands.size(), 4u);
      EXPECT_EQ(index, 1);
      EXPECT_EQ(operands[0].operation, a);
      EXPECT_EQ(operands[0].consumer, nullptr);  // free now
    }
    EXPECT_EQ(operands[index].operation, added);
    EXPECT_EQ(operands[index].consumer, marker);
    EXPECT_EQ(operands[index + 1].operation, marker);
    // Pushing into layer 7 puts the operand on top.
    TestOp* top = new TestOp(0, 4.0f);
    node.AddOwnedOp(top);
    const int topIndex = node.PushOperand(top, 7, false, false);
    EXPECT_EQ(topIndex, node.OperandStack().GetTopIndex());
    // The operand on top decides the local matrix; it has no inputs, so nothing below it
    // contributes to the 4.
    EXPECT_FLOAT_EQ(node.GetLocal().position.x, 4.0f);
  }
}

TEST_F(XFormNodeTest, InputsLinkTheFreeOperandsNearestFirst) {
  CXFormNode node;
  TestOp* a = new TestOp(0, 1.0f);
  TestOp* b = new TestOp(0, 10.0f);
  TestOp* sum = new TestOp(2, 100.0f);
  for (TestOp* op : {a, b, sum}) node.AddOwnedOp(op);
  node.PushOperand(a, -1, false, false);
  node.PushOperand(b, -1, false, false);
  const int index = node.PushOperand(sum, -1, false, false);
  // The stack is a, b, sum at 0, 1, 2. Input 0 is the nearest free operand below, b at 1, and
  // input 1 is a at 0, so the result is 100 + 10 + 1 = 111. There is no third input, hence -1.
  EXPECT_EQ(node.FindInputOperand(index, 0), 1);
  EXPECT_EQ(node.FindInputOperand(index, 1), 0);
  EXPECT_EQ(node.FindInputOperand(index, 2), -1);
  EXPECT_FLOAT_EQ(node.GetLocal().position.x, 111.0f);

  // A second summing op takes the tree below as input 0 and finds nothing more.
  TestOp* outer = new TestOp(2, 1000.0f);
  node.AddOwnedOp(outer);
  const int top = node.PushOperand(outer, -1, false, false);
  // Both a and b already have sum as their consumer and are no longer free, so the second input
  // stays empty. An empty input leaves the caller's matrix as it was and has weight 1.
  EXPECT_EQ(node.FindInputOperand(top, 0), 2);
  EXPECT_EQ(node.FindInputOperand(top, 1), -1);
  COrientation untouched = Translation(-5, 0, 0);
  node.EvaluateInput(untouched, top, 1);
  EXPECT_FLOAT_EQ(untouched.position.x, -5.0f);
  EXPECT_FLOAT_EQ(node.EvaluateInputWeight(top, 1), 1.0f);
  node.InvalidateAll();
  EXPECT_FLOAT_EQ(node.GetLocal().position.x, 1111.0f);

  // Removing the outer op removes its whole input tree with it.
  EXPECT_EQ(node.RemoveOperand(top), 4);
  EXPECT_TRUE(node.OperandStack().Operands().empty());
  for (TestOp* op : {a, b, sum, outer}) EXPECT_TRUE(op->DrivenNodes().empty());
  node.UpdateOps(0.1f);
  EXPECT_TRUE(node.OperandStack().OwnedOps().empty());
}

TEST_F(XFormNodeTest, RemoveReplacedDropsFreeTreesOfTheLayerOnly) {
  CXFormNode node;
  TestOp* low = new TestOp(0, 1.0f);
  CMarkerOperation* marker = new CMarkerOperation(2);
  TestOp* a = new TestOp(0, 2.0f);
  TestOp* b = new TestOp(0, 3.0f);
  TestOp* blend = new TestOp(2, 0.0f);
  TestOp* fresh = new TestOp(0, 9.0f);
  for (CXFormControlOp* op : std::initializer_list<CXFormControlOp*>{low, marker, a, b, blend, fresh}) {
    node.AddOwnedOp(op);
  }
  node.PushOperand(low, -1, false, false);
  node.PushOperand(marker, -1, false, false);
  node.PushOperand(a, 2, false, false);
  node.PushOperand(b, 2, false, false);
  node.PushOperand(blend, 2, false, false);  // takes b and a (not the marker)
  // The marker lies directly below the layer's operands and must stay free, since it bounds the
  // layer and is not an input.
  EXPECT_EQ(node.OperandStack().Operands()[1].consumer, nullptr);

  const int index = node.PushOperand(fresh, 2, true, false);
  // The blend tree of layer 2 is gone; the marker and layer -1 stay.
  const auto& operands = node.OperandStack().Operands();
  ASSERT_EQ(operands.size(), 3u);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(operands[0].operation, low);
  EXPECT_EQ(operands[1].operation, marker);
  EXPECT_EQ(operands[2].operation, fresh);
  node.UpdateOps(0.0f);
  // Of the six owned operations, a, b and blend lost their operands and are deleted; low, marker
  // and fresh remain.
  EXPECT_EQ(node.OperandStack().OwnedOps().size(), 3u);
}

TEST_F(XFormNodeTest, RecursivePushSharesOneOperationAndSkipsAnimationRoots) {
  CXFormNode root;
  CXFormNode child;
  CXFormNode grandchild;
  CXFormNode instance;  // a child instance with its own sequences
  CXFormNode below;
  instance.SetAnimationRoot(true);
  root.AttachChild(&child, nullptr);
  child.AttachChild(&grandchild, nullptr);
  root.AttachChild(&instance, nullptr);
  instance.AttachChild(&below, nullptr);

  TestOp* op = new TestOp(0, 1.0f);
  root.AddOwnedOp(op);
  root.PushOperand(op, -1, false, true);
  EXPECT_TRUE(op->DrivesWholeSubtree());
  // The operation drives root, child and grandchild. The recursion stops at the animation root, so
  // the node below that one is left out as well.
  ASSERT_EQ(op->DrivenNodes().size(), 3u);
  EXPECT_TRUE(instance.OperandStack().Operands().empty());
  EXPECT_TRUE(below.OperandStack().Operands().empty());
  // One shared operation is evaluated separately for each of the three nodes, and their
  // translations of 1 add up down the tree.
  EXPECT_FLOAT_EQ(grandchild.GetWorld().position.x, 3.0f);

  // Advancing the operation invalidates its whole subtree at once.
  op->Update(0.1f);
  EXPECT_FALSE(grandchild.GetWorldFlags() & CXFormNode::kMatrixValid);
  EXPECT_FALSE(grandchild.GetLocalFlags() & CXFormNode::kMatrixValid);

  // Pushed from a node that has a parent, the flag is not set.
  TestOp* partial = new TestOp(0, 1.0f);
  root.AddOwnedOp(partial);
  child.PushOperand(partial, -1, false, true);
  // The flag stands for the complete tree from its root. Here the root itself is not driven, so
  // invalidation has to go by the two driven nodes.
  EXPECT_FALSE(partial->DrivesWholeSubtree());
  EXPECT_EQ(partial->DrivenNodes().size(), 2u);
}

TEST_F(XFormNodeTest, DestroyingAnOperationRemovesItFromEveryNode) {
  CXFormNode nodes[3];
  // No node owns these operations; the test deletes both itself.
  TestOp* below = new TestOp(0, 1.0f);
  TestOp* shared = new TestOp(1, 1.0f);
  for (CXFormNode& node : nodes) {
    node.PushOperand(below, -1, false, false);
    node.PushOperand(shared, -1, false, false);
  }
  ASSERT_EQ(shared->DrivenNodes().size(), 3u);
  // The destructor has to take the operation's operands out of each node it drives. Its input tree
  // goes with it, so the nodes end up empty and below drives nothing, although it still exists.
  delete shared;
  for (CXFormNode& node : nodes) EXPECT_TRUE(node.OperandStack().Operands().empty());
  EXPECT_TRUE(below->DrivenNodes().empty());
  delete below;
}

TEST_F(XFormNodeTest, UpdateOpsDeletesOnlyOperationsThatDriveNothing) {
  CXFormNode root;
  CXFormNode child;
  root.AttachChild(&child, nullptr);
  // The idle operations stand on both sides of the driving one, so deleting during the pass must
  // neither skip an entry nor drop the survivor.
  TestOp* idle = new TestOp();
  TestOp* driving = new TestOp(0, 2.0f);
  TestOp* later = new TestOp();
  root.AddOwnedOp(idle);
  root.AddOwnedOp(driving);
  root.AddOwnedOp(later);
  // The root owns the operation, but the child is driven by it. Whether it survives depends on
  // driving some node, not on the owner's own stack.
  child.PushOperand(driving, -1, false, false);
  root.UpdateOps(0.25f);
  ASSERT_EQ(root.OperandStack().OwnedOps().size(), 1u);
  EXPECT_EQ(root.OperandStack().OwnedOps()[0].get(), driving);
  EXPECT_FLOAT_EQ(driving->updated, 0.25f);
  EXPECT_FLOAT_EQ(child.GetWorld().position.x, 2.0f);
  // Once the child's stack is cleared the operation drives nothing, and the next UpdateOps on its
  // owner deletes it.
  child.ClearOperands(false);
  root.UpdateOps(0.25f);
  EXPECT_TRUE(root.OperandStack().OwnedOps().empty());
}

TEST_F(XFormNodeTest, NodesCanBeDestroyedInEitherOrder) {
  for (bool rootFirst : {true, false}) {
    auto root = std::make_unique<CXFormNode>();
    auto child = std::make_unique<CXFormNode>();
    root->AttachChild(child.get(), nullptr);
    TestOp* op = new TestOp(0, 1.0f);
    TestOp* blendLike = new TestOp(1, 1.0f);
    root->AddOwnedOp(op);
    root->AddOwnedOp(blendLike);
    root->PushOperand(op, -1, false, true);
    root->PushOperand(blendLike, -1, false, true);
    if (rootFirst) {
      // The root owns the operations, so they die with it and must first leave the stack of the
      // surviving child.
      root.reset();
      EXPECT_TRUE(child->OperandStack().Operands().empty());
      EXPECT_EQ(child->GetParent(), nullptr);
    } else {
      // In the other order the operations live on, and the dead child must vanish from their
      // driven nodes; just the root is left.
      child.reset();
      EXPECT_EQ(op->DrivenNodes().size(), 1u);
      EXPECT_TRUE(root->GetChildren().empty());
    }
  }
}

TEST_F(XFormNodeTest, ClearOperandsRecursive) {
  CXFormNode root;
  CXFormNode child;
  root.AttachChild(&child, nullptr);
  TestOp* op = new TestOp(0, 1.0f);
  root.AddOwnedOp(op);
  root.PushOperand(op, -1, false, true);
  root.PushOperand(op, -1, false, true);
  // Driven nodes are listed once per operand, not once per node: two pushes over two nodes make 4
  // entries.
  EXPECT_EQ(op->DrivenNodes().size(), 4u);
  root.ClearOperands(true);
  EXPECT_TRUE(op->DrivenNodes().empty());
  EXPECT_TRUE(child.OperandStack().Operands().empty());
}

TEST_F(XFormNodeTest, WarnsOncePerPushAboveThirtyOperands) {
  CXFormNode node;
  TestOp* op = new TestOp();
  node.AddOwnedOp(op);
  // The first 30 pushes happen before the capture starts, so the exact text below belongs to push
  // 31 alone.
  for (int i = 0; i < 30; ++i) node.PushOperand(op, -1, false, false);
  platform::DebugCapture capture;
  node.PushOperand(op, -1, false, false);
  EXPECT_EQ(capture.Text(), "Warning: Node Operand Count is getting high! (31)\n");
  node.PushOperand(op, -1, false, false);
  EXPECT_TRUE(capture.Contains("(32)\n"));
}

TEST_F(XFormNodeTest, OperationNames) {
  // TestOp does not override GetName, so this shows the name the base class gives.
  TestOp op;
  EXPECT_STREQ(op.GetName(), "Unknown Op");
  CMarkerOperation marker(12);
  EXPECT_STREQ(marker.GetName(), "<<< MARKER >>> id = 12");
}

}  // namespace
