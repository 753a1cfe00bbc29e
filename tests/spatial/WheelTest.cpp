/*
 * Drives a single wheel on a rigid body step by step and checks its suspension travel, ground
 * contact, bumps, tyre forces and spin. The fixture sets up the body and then the wheel on it;
 * Ground fakes a contact, so most tests need no real collision query. UpdateSuspension works out
 * NextExtension, PlaceOnContact may correct it, and AcceptMove turns it into Extension, so the
 * calls have to come in that order within a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"
#include "spatial/StaticCollisionPrimative.h"
#include "spatial/Wheel.h"

namespace {

struct WheelTest : ::testing::Test {
  PhysicsModel model;
  CRigidCollisionBody body;
  CWheel wheel;
  CStaticCollisionPrimative ground;
  COctree octree;

  WheelTest() {
    PointMass mass{TVector(0, 0, 0), 1.0f, 1000.0f};
    TVector centre;
    model.MassProperties.Compute(centre, 1, &mass);
    COrientation frame;
    frame.SetIdentity();
    body.Setup(&model, frame, TVector(), TVector());
    WheelParams params;
    params.SuspensionDirection = TVector(0, 0, 1);
    params.SuspensionLength = 0.3f;
    params.WheelRadius = 0.4f;
    // The inertia of a solid disc, half the mass times the radius squared: 0.16 is 0.4 * 0.4 and
    // has to follow WheelRadius if that changes.
    params.WheelInertia = 0.5f * params.WheelMass * 0.16f;
    wheel.Setup(&body, 0.0f, 0.0f, params);
  }
  // Puts the wheel on level ground by hand, with the contact one radius below a hub at extension
  // 0. The surface is kept by address and must outlive its use by the wheel.
  void Ground(const SurfaceMaterial& surface) {
    wheel.HitObject = &ground;
    wheel.GroundSurface = &surface;
    wheel.Contact.HitNormal = TVector(0, 0, 1);
    wheel.Contact.HitPoint = TVector(0, 0, -0.4f);
  }
};

}  // namespace

TEST_F(WheelTest, SetupGivesTheWheelFlagsAndItsBodyInfo) {
  EXPECT_TRUE(wheel.HasFlags(collision_flags::kSolid | 0x200 | 0x2000 | 0x10000000));
  EXPECT_EQ(wheel.Flags & (collision_flags::kCollidable | 0x400 | 0x1000 | 0x800), 0u);
  EXPECT_EQ(wheel.GetCollisionInfo(nullptr)->Object, &body);
  // A quarter of the body's 1000.
  EXPECT_FLOAT_EQ(wheel.GetLoad(), 250.0f);
  EXPECT_FLOAT_EQ(wheel.Bounds.max.z, 0.4f);
}

TEST_F(WheelTest, HangingWheelSettlesAtItsStaticDeflection) {
  RayInfo query;
  // 200 steps of 1/30 s give the spring nearly seven seconds to come to rest.
  for (int step = 0; step < 200; ++step) {
    wheel.UpdateSuspension(1.0f / 30.0f);
    wheel.AcceptMove(octree, query);
  }
  // The wheel's own weight of 98 over the stiffness of 20000 gives an extension of -0.0049.
  EXPECT_NEAR(wheel.Extension, -9.8f * 10.0f / 20000.0f, 1e-5f);
  EXPECT_NEAR(wheel.SuspensionForce.z, -98.0f, 0.5f);
}

TEST_F(WheelTest, ContactPlacesTheWheelOnTheLiftedPlane) {
  wheel.NextExtension = -0.3f;
  wheel.PlaceOnContact(TVector(0, 0, -0.6f), TVector(0, 0, 1), &GetSurface(4));
  // The hub sits a radius of 0.4 plus a lift of 0.01 above the plane: -0.6 + 0.41 = -0.19.
  EXPECT_NEAR(wheel.NextExtension, -0.6f + 0.41f, 1e-5f);
  EXPECT_EQ(wheel.GroundSurface, &GetSurface(4));

  wheel.NextExtension = -0.3f;
  wheel.PlaceOnContact(TVector(5, 0, 0), TVector(1, 0, 0), &GetSurface(4));  // parallel to the suspension
  EXPECT_FLOAT_EQ(wheel.NextExtension, 0.3f);

  platform::DebugCapture capture;
  wheel.NextExtension = 0.0f;
  // The hub would belong at -2 + 0.41 = -1.59, far outside the suspension length of 0.3. The wheel
  // is put at 0.3 instead, with a warning.
  wheel.PlaceOnContact(TVector(0, 0, -2.0f), TVector(0, 0, 1), &GetSurface(4));
  EXPECT_EQ(capture.Text(), "CWheel: Warning - body may have interpenetrated!\n");
  EXPECT_FLOAT_EQ(wheel.NextExtension, 0.3f);
}

TEST_F(WheelTest, BumpFollowsTheGroundRoughness) {
  // A fixed seed makes the random bumps the same on each run.
  platform::SeedRandom(7);
  body.State.Velocity = TVector(30, 0, 0);
  Ground(GetSurface(8));  // MUD: roughness 0
  for (int i = 0; i < 50; ++i) wheel.UpdateBump(1.0f / 30.0f);
  EXPECT_EQ(wheel.Bump, 0.0f);
  Ground(GetSurface(3));  // LOOSE_ROCK: 0.16
  float highest = 0.0f;
  for (int i = 0; i < 500; ++i) {
    wheel.UpdateBump(1.0f / 30.0f);
    highest = std::max(highest, wheel.Bump);
  }
  EXPECT_GT(highest, 0.0f);
  // The roughness of the surface is the upper bound for a bump.
  EXPECT_LE(highest, 0.16f);
  wheel.HitObject = nullptr;
  for (int i = 0; i < 50; ++i) wheel.UpdateBump(1.0f / 30.0f);
  EXPECT_EQ(wheel.Bump, 0.0f);
}

TEST_F(WheelTest, GrippingTyreCancelsSideSlip) {
  Ground(GetSurface(0));
  wheel.Gripping = 1;
  wheel.SuspensionForce = TVector(0, 0, 2500.0f);
  wheel.WheelVelocity = TVector(0, 0.1f, 0);  // along the axle: pure side slip
  wheel.ApplyTyreForces(0.033f);
  // The force that stops a load of 250 slipping at 0.1 within one step of 0.033 is about 758. That
  // is well under the 2500 pressing the tyre down, so the grip holds.
  EXPECT_NEAR(std::fabs(body.State.ForceSum.y), 250.0f * 0.1f / 0.033f, 0.1f);
  EXPECT_EQ(wheel.Gripping, 1);
}

TEST_F(WheelTest, DriveTorqueInTheAirOnlySpinsForward) {
  wheel.ApplyDriveForce(-100.0f, 0.1f);
  EXPECT_EQ(wheel.Spin, 0.0f);
  wheel.ApplyDriveForce(100.0f, 0.1f);
  // The divisor 0.8 is the wheel's inertia, 0.5 * 10 * 0.16, so the spin becomes 12.5.
  EXPECT_NEAR(wheel.Spin, 100.0f / 0.8f * 0.1f, 1e-4f);
  wheel.SetLocked(true);
  EXPECT_EQ(wheel.Spin, 0.0f);
  Ground(GetSurface(0));
  wheel.SuspensionForce = TVector(0, 0, 2500.0f);
  wheel.WheelVelocity = TVector(3, 0, 0);
  wheel.ApplyTyreForces(0.033f);
  EXPECT_EQ(wheel.Spin, 0.0f);
  EXPECT_LT(body.State.ForceSum.x, 0.0f);  // a locked wheel skids against the motion
}

TEST_F(WheelTest, GroundedStepWithoutContactLeavesTheWheelHanging) {
  Ground(GetSurface(0));
  wheel.UpdateSuspension(1.0f / 30.0f);
  EXPECT_EQ(wheel.NextExtension, 0.0f);
  GenericIntersection* shape = wheel.GetSweptShape(1.0f / 30.0f);
  auto* beam = dynamic_cast<BeamInfo*>(shape);
  ASSERT_NE(beam, nullptr);
  EXPECT_FLOAT_EQ(beam->Start.z, 0.3f);
  // The swept path runs from the top of the travel at 0.3 down to the next extension, which is 0
  // here.
  EXPECT_FLOAT_EQ(beam->End.z, 0.0f);
  EXPECT_FLOAT_EQ(beam->Radius, 0.4f);
  // Without this flag the shape belongs to the caller, hence the delete.
  EXPECT_EQ(shape->Flags & query_flags::kOwnedByMaker, 0u);
  delete shape;
  wheel.HitObject = nullptr;
  RayInfo query;
  wheel.AcceptMove(octree, query);
  EXPECT_EQ(wheel.Extension, 0.0f);
  EXPECT_FALSE(wheel.IsGrounded());
}
