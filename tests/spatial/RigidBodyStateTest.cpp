/*
 * Checks the motion state of a single rigid body and the impulse functions that act on it. Forces
 * and torques gather in sums, Integrate turns them into velocity and angular momentum,
 * PredictFrame computes the next pose, and CommitPredictedFrame makes that pose current. The later
 * tests set velocities directly and compare the impulses with values worked out by hand, mostly
 * with rotation locked so that only mass matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "spatial/PhysicsModel.h"
#include "spatial/RigidBodyState.h"

namespace {

MassProperties Sphere(float mass, float radius) {
  MassProperties properties;
  TVector centre;
  PointMass point{TVector(0, 0, 0), radius, mass};
  properties.Compute(centre, 1, &point);
  return properties;
}

// Builds a body at rest from a solid of radius 1 with the surface of index 0, whose restitution of
// 0.2 gives the factor 1.2 in the impulse tests.
RigidBodyState Body(float mass, bool locked, const TVector& position = TVector(0, 0, 0)) {
  RigidBodyState state;
  COrientation frame;
  frame.SetIdentity();
  frame.position = position;
  state.Init(frame, TVector(0, 0, 0), TVector(0, 0, 0), Sphere(mass, 1.0f), GetSurface(0), locked ? 1 : 0);
  return state;
}

void ExpectVector(const TVector& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace

TEST(RigidBodyStateTest, RotationLockIgnoresLeverArms) {
  RigidBodyState state = Body(2.0f, true);
  state.AddForceAtPoint(TVector(0, 1, 0), TVector(1, 0, 0));
  ExpectVector(state.ForceSum, 0, 1, 0);
  ExpectVector(state.TorqueSum, 0, 0, 0);
  state.Velocity = TVector(1, 0, 0);
  state.SetAngularVelocity(TVector(0, 0, 5));
  // If the spin counted, the point at y = 3 would gain 5 x 3 = 15 along negative x; the lock
  // leaves just the linear velocity.
  ExpectVector(state.PointVelocity(TVector(0, 3, 0)), 1, 0, 0);
  state.AddTorque(TVector(1, 1, 1));
  state.Integrate(0.5f);
  ExpectVector(state.AngularMomentum, 0, 0, 0);
  // The force of 1 on 2 kg for half a second adds 0.25 along y.
  ExpectVector(state.Velocity, 1, 0.25f, 0);

  RigidBodyState free = Body(2.0f, false);
  free.AddForceAtPoint(TVector(0, 1, 0), TVector(1, 0, 0));
  // The same force on an unlocked body has a lever arm of 1 along x, which yields a torque of 1
  // about z.
  ExpectVector(free.TorqueSum, 0, 0, 1);
}

TEST(RigidBodyStateTest, ForcesAreSpentOncePerStep) {
  RigidBodyState state = Body(4.0f, false);
  state.AddForce(TVector(8, 0, 0));
  state.Integrate(0.5f);
  state.ClearAccumulators();
  state.Integrate(0.5f);
  // The first step gives 8/4 x 0.5 = 1. A force left in the sums would make it 2 after the second
  // step.
  ExpectVector(state.Velocity, 1, 0, 0);
  // Integrate changes velocity only; the position waits for a predicted frame to be committed.
  ExpectVector(state.Position, 0, 0, 0);
}

TEST(RigidBodyStateTest, AngularMomentumFollowsTheRotatedInertia) {
  RigidBodyState state;
  MassProperties mass;
  mass.Mass = 1.0f;
  mass.InverseMass = 1.0f;
  mass.Inertia.SetValues(1, 0, 0, 0, 2, 0, 0, 0, 4);
  mass.InverseInertia.SetValues(1, 0, 0, 0, 0.5f, 0, 0, 0, 0.25f);
  COrientation frame;
  frame.SetIdentity();
  frame.matrix.RotateZ(1.5707964f);  // body x now along world y
  state.Init(frame, TVector(), TVector(0, 1, 0), mass, GetSurface(0), 0);
  // Spinning about world y is spinning about the body's x axis (inertia 1).
  ExpectVector(state.AngularMomentum, 0, 1, 0, 1e-5f);
  state.SetAngularVelocity(TVector(1, 0, 0));
  // World x now lies along the body's y axis, with inertia 2, so a spin of 1 carries a momentum of
  // 2.
  ExpectVector(state.AngularMomentum, 2, 0, 0, 1e-5f);
  state.AddAngularMomentum(TVector(0, 0, 4));
  // Adding 4 about z, where the inverse inertia is 0.25, adds a spin of 1 and leaves the spin
  // about x as it was.
  ExpectVector(state.AngularVelocity, 1, 0, 1, 1e-5f);
}

TEST(RigidBodyStateTest, PredictionTurnsAboveTheSpinThresholdOnly) {
  RigidBodyState state = Body(1.0f, false);
  state.AngularVelocity = TVector(0, 0, 1e-6f);
  state.PredictFrame(1.0f);
  EXPECT_FLOAT_EQ(state.PredictedFrame.matrix.m[0], 1.0f);
  state.AngularVelocity = TVector(0, 0, 1.5707964f);
  state.Velocity = TVector(1, 0, 0);
  state.PredictFrame(1.0f);
  ExpectVector(state.PredictedFrame.position, 1, 0, 0);
  // The matrix rows hold the body's axes in world space, so after a quarter turn about z the first
  // row points along y.
  ExpectVector(state.PredictedFrame.matrix.GetRow(0), 0, 1, 0, 1e-5f);
  state.CommitPredictedFrame();
  ExpectVector(state.Position, 1, 0, 0);
}

TEST(RigidBodyStateTest, TargetPoseIsTakenAtTheNextCommit) {
  RigidBodyState state = Body(1.0f, false);
  RigidBodySnapshot snapshot;
  snapshot.Position = TVector(5, 0, 0);
  snapshot.Velocity = TVector(0, 2, 0);
  snapshot.Orientation.FromAxisAngle(TVector(0, 0, 1), 1.5707964f);
  state.SetFromState(snapshot);
  // The snapshot is held as a pending target; the current position does not jump.
  ExpectVector(state.Position, 0, 0, 0);
  EXPECT_EQ(state.HasTarget, 1);
  state.PredictFrame(0.5f);
  // Prediction starts from the snapshot's pose and velocity instead of the current ones: x is 5
  // and y is 2 x 0.5 = 1.
  ExpectVector(state.PredictedFrame.position, 5, 1, 0);
  ExpectVector(state.PredictedFrame.matrix.GetRow(0), 0, 1, 0, 1e-5f);
  state.CommitPredictedFrame();
  EXPECT_EQ(state.HasTarget, 0);
  ExpectVector(state.Frame.position, 5, 1, 0);
}

TEST(RigidBodyStateTest, AnchoringNeedsAPositiveImpulse) {
  RigidBodyState state;
  state.SetAnchorImpulse(0.0f);
  EXPECT_EQ(state.Anchored, 0);
  state.SetAnchorImpulse(0.5f);
  EXPECT_EQ(state.Anchored, 1);
}

TEST(RigidBodyStateTest, StaticImpulseBouncesWithThePairRestitution) {
  RigidBodyState state = Body(2.0f, true);
  state.Velocity = TVector(0, 0, -5);
  const float j = ResolveAgainstStatic(state, TVector(0, 0, -1), TVector(0, 0, 1), GetSurface(0));
  // The factor 1.2 is one plus the restitution. The extra 0.02 adds 0.01 to the speed of a 2 kg
  // body, which therefore leaves at 1.01 instead of 1.
  EXPECT_NEAR(j, 1.2f * 5.0f * 2.0f + 0.02f, 1e-4f);
  ExpectVector(state.Velocity, 0, 0, 1.01f, 1e-4f);
  // Separating already: no impulse, but the value is still returned.
  const float away = ResolveAgainstStatic(state, TVector(0, 0, -1), TVector(0, 0, 1), GetSurface(0));
  EXPECT_LT(away, 0.0f);
  ExpectVector(state.Velocity, 0, 0, 1.01f, 1e-4f);
}

TEST(RigidBodyStateTest, AnchoredBodyGivesWayOnlyToAHardEnoughImpact) {
  struct Case {
    float speed;
    bool freed;
  };
  // The striker's impulse against a fixed body is 1.2 x speed x its mass of 10.
  for (const Case& c : {Case{80.0f / 12.0f, false}, Case{120.0f / 12.0f, true}}) {
    RigidBodyState anchored = Body(10.0f, true);
    anchored.SetAnchorImpulse(100.0f);
    RigidBodyState striker = Body(10.0f, true, TVector(0, 0, 2));
    striker.Velocity = TVector(0, 0, -c.speed);
    // The normal points from the second body towards the first, so the struck body is driven down,
    // away from the striker.
    ResolveBodyPair(anchored, striker, TVector(0, 0, 1), TVector(0, 0, -1));
    EXPECT_EQ(anchored.Anchored == 0, c.freed) << c.speed;
    EXPECT_EQ(anchored.Velocity.z != 0.0f, c.freed) << c.speed;
    // The striker is slowed in both cases, so an anchor that holds still pushes back.
    EXPECT_GT(striker.Velocity.z, -c.speed);
  }
}

TEST(RigidBodyStateTest, PairImpulseIgnoresRotationWhenEitherIsLocked) {
  RigidBodyState a = Body(1.0f, false);
  RigidBodyState b = Body(1.0f, true, TVector(2, 0, 0));
  a.Velocity = TVector(1, 0, 0);
  // Off-centre contact: with rotation the angular term would lower the impulse.
  const float j = ImpulseBetweenBodies(a, b, TVector(1, 0.5f, 0), TVector(-1, 0, 0));
  // Two inverse masses of 1 add up to 2, so the impulse is 1.2 x 1 / 2 = 0.6.
  EXPECT_NEAR(j, 1.2f * 1.0f / 2.0f, 1e-5f);
}

TEST(RigidBodyStateTest, CreaseKeepsOnlyTheVelocityAlongIt) {
  RigidBodyState state = Body(3.0f, true);
  state.Velocity = TVector(1, 2, 3);
  const TVector walls[2] = {TVector(1, 0, 0), TVector(-1, 0, 0)};
  // Opposed walls give no crease direction: nothing is kept.
  ResolveCrease(state, walls, 2, GetSurface(0));
  ExpectVector(state.Velocity, 0, 0, 0);

  state.Velocity = TVector(1, 2, 3);
  const TVector corner[2] = {TVector(1, 0, 0), TVector(-0.6f, 0.8f, 0)};
  const float j = ResolveCrease(state, corner, 2, GetSurface(0));
  // The cross product of the two normals points along z, so the 3 along z is kept and the 1 and 2
  // across it are lost. The returned impulse is the mass times the lost speed, 3 x sqrt(1 + 4).
  ExpectVector(state.Velocity, 0, 0, 3, 1e-5f);
  EXPECT_NEAR(j, 3.0f * std::sqrt(5.0f), 1e-4f);

  state.Velocity = TVector(1, 2, 3);
  const TVector stopped[3] = {TVector(1, 0, 0), TVector(0, 0, -1), TVector(-0.6f, 0.8f, 0)};
  // The first and third walls still form the crease along z, but the second faces down against
  // that upward motion, so the body stops completely.
  ResolveCrease(state, stopped, 3, GetSurface(0));
  ExpectVector(state.Velocity, 0, 0, 0);
}
