/*
 * Checks how a force node turns controls and body motion into a drive value, and how that value
 * and the node's strength end up in a rigid body's force and torque sums. A case builds a record
 * with Node, then either asks ForceNodeDriveValue for the number or lets ApplyForceNode act on the
 * body. The sums add up over calls, so cases that compare one result after another clear them in
 * between.
 */
#include "actors/ForceNode.h"

#include <gtest/gtest.h>

#include "mesh/MeshNode.h"
#include "spatial/RigidBodyState.h"

namespace {

class ForceNodeTest : public ::testing::Test {
 protected:
  ForceNodeTest() {
    body.Frame.SetIdentity();
    body.Mass = 2.0f;
    // The target points at the fixture's own body, so what is applied through the target is read
    // back from body.
    target.Body = &body;
    target.Dt = 0.5f;
    place.Axes[0] = TVector(1, 0, 0);
    place.Axes[1] = TVector(0, 1, 0);
    place.Axes[2] = TVector(0, 0, 1);
  }
  // The selector picks the input that drives the node, the effect what it does to the body. The
  // wing fields keep their defaults until a case sets them.
  ForceNodeRecord Node(uint32_t selector, uint32_t effect, float strength = 10.0f) {
    ForceNodeRecord record;
    record.Selector = selector;
    record.Effect = effect;
    record.Strength = strength;
    return record;
  }
  RigidBodyState body;
  ForceNodeTarget target;
  ForceNodePlace place;
  VehicleControls controls;
  TVector axes[3] = {TVector(1, 0, 0), TVector(0, 1, 0), TVector(0, 0, 1)};
};

TEST_F(ForceNodeTest, RecordsReadOnlyWhenWhole) {
  MeshNode node;
  // Eight words make the 32 bytes of a whole record. The first is read as a float: 1.25 x 2^3 =
  // 10.
  const uint32_t words[8] = {0x41200000u, 24, 0, 4, 0, 0, 0, 0};  // strength 10.0
  node.SetData(words, sizeof words);
  ForceNodeRecord record;
  ASSERT_TRUE(record.Read(node));
  EXPECT_FLOAT_EQ(record.Strength, 10.0f);
  EXPECT_EQ(record.Selector, 24u);
  EXPECT_EQ(record.WingKind, 4u);
  // One byte short of 32, so Read fails and the selector keeps its 0 instead of taking the 24 that
  // is present.
  node.SetData(words, 31);
  ForceNodeRecord torn;
  EXPECT_FALSE(torn.Read(node));
  EXPECT_EQ(torn.Selector, 0u);
}

TEST_F(ForceNodeTest, SelectorPairsSplitAnAxis) {
  struct Case {
    uint32_t selector;
    float throttle;
    float expected;
  };
  // Selectors 1 and 2 share the throttle: 1 passes the positive part, 2 the size of the negative
  // part, so -0.5 gives 0 and 0.5. Selector 0 gives 1 without any input, while 13, 21 and 99 give
  // 0 even at full throttle.
  const Case cases[] = {{1, 0.5f, 0.5f}, {2, 0.5f, 0.0f}, {1, -0.5f, 0.0f}, {2, -0.5f, 0.5f},
                        {0, 0.0f, 1.0f}, {13, 1.0f, 0.0f}, {21, 1.0f, 0.0f}, {99, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    controls.Throttle = c.throttle;
    EXPECT_FLOAT_EQ(ForceNodeDriveValue(Node(c.selector, 0), controls, body, axes), c.expected)
        << c.selector << " at " << c.throttle;
  }
  controls.Turn = -0.5f;
  // The pair 28 and 29 splits the turn by sign too, but -0.5 comes out as 0.25, so this pair does
  // not pass on the plain size of the input.
  EXPECT_FLOAT_EQ(ForceNodeDriveValue(Node(28, 0), controls, body, axes), 0.25f);
  EXPECT_FLOAT_EQ(ForceNodeDriveValue(Node(29, 0), controls, body, axes), 0.0f);
  controls.Health = 0.25f;
  // Selector 19 grows as health falls: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(ForceNodeDriveValue(Node(19, 0), controls, body, axes), 0.75f);
}

TEST_F(ForceNodeTest, EffectsReachTheAccumulators) {
  // One unit off the origin along y, a force along x has a lever arm and turns the body about z.
  // Applied at the centre of mass, the same force leaves that torque at 0.
  place.Position = TVector(0, 1, 0);
  ApplyForceNode(Node(0, 0), place, controls, target);  // at the node: force and torque
  EXPECT_FLOAT_EQ(body.ForceSum.x, 10.0f);
  EXPECT_NE(body.TorqueSum.z, 0.0f);
  body.ClearAccumulators();
  ApplyForceNode(Node(0, 1), place, controls, target);  // at the centre of mass
  EXPECT_FLOAT_EQ(body.ForceSum.x, 10.0f);
  EXPECT_FLOAT_EQ(body.TorqueSum.z, 0.0f);
  body.ClearAccumulators();
  ApplyForceNode(Node(0, 8), place, controls, target);
  EXPECT_FLOAT_EQ(body.TorqueSum.x, 10.0f);
  body.ClearAccumulators();
  target.Gravity = TVector(0, 0, -10);
  ApplyForceNode(Node(0, 2, 0.5f), place, controls, target);  // holds half the weight
  // 0.5 x mass 2 x gravity 10 = 10, directed against gravity.
  EXPECT_FLOAT_EQ(body.ForceSum.z, 10.0f);
}

TEST_F(ForceNodeTest, ZeroStrengthOrScaleAppliesNothing) {
  target.DriveScale = 0.0f;
  for (uint32_t effect : {0u, 1u, 3u, 8u}) ApplyForceNode(Node(0, effect), place, controls, target);
  EXPECT_FLOAT_EQ(body.ForceSum.x, 0.0f);
  EXPECT_FLOAT_EQ(body.TorqueSum.x, 0.0f);
}

TEST_F(ForceNodeTest, DampingNeverReversesTheMotionInOneStep) {
  body.Velocity = TVector(1, 0, 0);  // momentum 2, at most 4 per second over 0.5 s
  ApplyForceNode(Node(0, 6, 1000.0f), place, controls, target);
  // The cap is momentum over step, 2 / 0.5 = 4, which brings the body just to rest in one step
  // however large the strength is.
  EXPECT_FLOAT_EQ(body.ForceSum.x, -4.0f);
  body.ClearAccumulators();
  ApplyForceNode(Node(0, 6, 1.0f), place, controls, target);
  // Strength 1 asks for a force of 1, which is below the cap of 4 and goes in whole.
  EXPECT_FLOAT_EQ(body.ForceSum.x, -1.0f);
}

TEST_F(ForceNodeTest, WingsLiftOnlyStrictlyInsideTheirLimits) {
  // Flow along -x across a span along y: the lift normal is y x -x = +z.
  body.Velocity = TVector(-2, 0, 0);
  ForceNodeRecord wing = Node(24, 1);
  wing.WingKind = kWingKind;
  wing.LowLimit = 0.0f;
  wing.HighLimit = 2.0f;
  wing.LiftBase = 0.5f;
  // h is 1 and lies strictly between 0 and 2, so the drive is h plus LiftBase, times the squared
  // speed: (1 + 0.5) x 4 = 6.
  EXPECT_FLOAT_EQ(ForceNodeDriveValue(wing, controls, body, axes), (1.0f + 0.5f) * 4.0f);
  wing.HighLimit = 1.0f;  // h equals the limit
  EXPECT_FLOAT_EQ(ForceNodeDriveValue(wing, controls, body, axes), 0.0f);
  wing.HighLimit = 2.0f;
  // With the limits wide enough again, the kind alone is what brings the value to 0.
  wing.WingKind = 3;
  EXPECT_FLOAT_EQ(ForceNodeDriveValue(wing, controls, body, axes), 0.0f);
}

}  // namespace
