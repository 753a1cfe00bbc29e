/*
 * Applies single force objects to free-standing rigid bodies and compares the ForceSum and
 * TorqueSum they leave with values worked out by hand. No time step is run, so the sums show just
 * what Apply and the explicit AddForce call added.
 */
#include <gtest/gtest.h>

#include "platform/DebugSink.h"
#include "spatial/Force.h"
#include "spatial/PhysicsModel.h"
#include "spatial/RigidBodyState.h"

namespace {

// Builds the mass properties from one point mass and starts the body at rest. The forces keep
// pointers to bodies, so each test holds the returned state in a local that outlives the Apply
// call.
RigidBodyState Body(const TVector& position, float mass = 1.0f, bool locked = false) {
  MassProperties properties;
  TVector centre;
  PointMass point{TVector(0, 0, 0), 1.0f, mass};
  properties.Compute(centre, 1, &point);
  COrientation frame;
  frame.SetIdentity();
  frame.position = position;
  RigidBodyState state;
  state.Init(frame, TVector(), TVector(), properties, GetSurface(0), locked ? 1 : 0);
  return state;
}

}  // namespace

TEST(ForceTest, ConstantForceAddsNoTorqueToALockedBody) {
  RigidBodyState locked = Body(TVector(), 1.0f, true);
  CConstantForce force;
  force.Target = &locked;
  force.Force = TVector(1, 2, 3);
  force.Torque = TVector(0, 0, 5);
  force.Apply();
  EXPECT_FLOAT_EQ(locked.ForceSum.z, 3.0f);
  EXPECT_FLOAT_EQ(locked.TorqueSum.z, 0.0f);
}

// For (1, 1, 0) the fast length is 1.25, not the exact 1.414, so the pull is 10 * 0.75 / 1.25 = 6
// on each of x and y.
TEST(ForceTest, SpringPullsByTheFastLengthStretch) {
  struct Case {
    TVector end;
    float length;  // the fast length of the offset
  };
  for (const Case& c : {Case{TVector(3, 0, 0), 3.0f}, Case{TVector(1, 1, 0), 1.25f}}) {
    RigidBodyState a = Body(TVector());
    CSpringForce spring;
    spring.BodyA = &a;
    spring.LocalB = c.end;  // no body B: a fixed world point
    spring.SpringConstant = 10.0f;
    spring.RestLength = 0.5f;
    spring.Apply();
    const float pull = 10.0f * (c.length - 0.5f) / c.length;
    EXPECT_NEAR(a.ForceSum.x, pull * c.end.x, 1e-4f);
    EXPECT_NEAR(a.ForceSum.y, pull * c.end.y, 1e-4f);
  }
  RigidBodyState a = Body(TVector());
  RigidBodyState b = Body(TVector(2, 0, 0));
  CSpringForce coincident;
  coincident.BodyA = &a;
  coincident.BodyB = &b;
  // Puts both attachment points at the origin. The offset has no length to divide by, and no force
  // may result.
  coincident.LocalB = TVector(-2, 0, 0);
  coincident.SpringConstant = 10.0f;
  coincident.Apply();
  EXPECT_FLOAT_EQ(a.ForceSum.x, 0.0f);
  EXPECT_FLOAT_EQ(b.ForceSum.x, 0.0f);
}

// Both local points lie at world (1, 0, 0). The joint adds equal and opposite forces, so the total
// stays at the -10 applied to the first body.
TEST(ForceTest, PointConstraintMakesThePointsAccelerateAlike) {
  RigidBodyState a = Body(TVector(0, 0, 0), 1.0f);
  RigidBodyState b = Body(TVector(2, 0, 0), 3.0f);
  a.AddForce(TVector(0, 0, -10));
  CBodyPairPointConstraint joint;
  joint.BodyA = &a;
  joint.BodyB = &b;
  joint.LocalA = TVector(1, 0, 0);
  joint.LocalB = TVector(-1, 0, 0);
  joint.Apply();
  const TVector aA = GetPointAcceleration(a, TVector(1, 0, 0));
  const TVector aB = GetPointAcceleration(b, TVector(1, 0, 0));
  EXPECT_NEAR(aA.z, aB.z, 1e-3f);
  EXPECT_NEAR(a.ForceSum.z + b.ForceSum.z, -10.0f, 1e-4f);

  RigidBodyState still = Body(TVector());
  // With no inverse mass or inertia on either side, no force can change the accelerations; the
  // joint must warn and add nothing.
  still.InverseMass = 0.0f;
  still.WorldInverseInertia.SetValues(0, 0, 0, 0, 0, 0, 0, 0, 0);
  RigidBodyState other = still;
  joint.BodyA = &still;
  joint.BodyB = &other;
  platform::DebugCapture capture;
  joint.Apply();
  EXPECT_TRUE(capture.Contains("Warning: Singularity in constraint force solver!\n"));
  EXPECT_FLOAT_EQ(still.ForceSum.x, 0.0f);
}
