/*
 * Drives a rigid collision body through single stages of a simulation step: forces, ground
 * friction, the swept shape, accepting a move, and the response to hits. A shared fixture gives
 * each test a fresh 2 kg body at height 1, so its unit spheres just touch the plane z = 0. Stages
 * are called by hand and nothing integrates between them, so velocities stay as set unless the
 * called stage changes them itself. Results are read from the body's public state and from contact
 * reports counted by a subclass.
 */
#include <gtest/gtest.h>

#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"
#include "spatial/PhysicsModel.h"
#include "spatial/RigidCollisionBody.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

// A 2 kg model of two unit spheres 1 m either side of the centre.
void MakeModel(PhysicsModel& model, float linearDrag = 0.0f) {
  PointMass mass{TVector(0, 0, 0), 1.0f, 2.0f};
  TVector centre;
  model.MassProperties.Compute(centre, 1, &mass);
  model.Environment.LinearDrag = TVector(linearDrag, linearDrag, linearDrag);
  model.Environment.AngularDrag = TVector(0, 0, 0);
  model.Spheres.AllocateChildren(2);
  model.Spheres.GetChild(0)->SetSphere(-1, 0, 0, 1);
  model.Spheres.GetChild(1)->SetSphere(1, 0, 0, 1);
  // The parent sphere is fitted after both children are set, because it is derived from them:
  // centres at -1 and 1 with radius 1 need a radius of 2 about the origin.
  model.Spheres.FitToChildren();
  model.RotatedBounds.FromCenterRadius(TVector(0, 0, 0), 2.0f);
}

COrientation At(float x, float y, float z) {
  COrientation frame;
  frame.SetIdentity();
  frame.position = TVector(x, y, z);
  return frame;
}

// Counts the contact reports that reach the body. They come through the same OnCollision as
// ordinary hits, so the record's kind is tested first; other records, and null, go on to the base
// class, whose response is what the tests measure.
class CountingBody : public CRigidCollisionBody {
 public:
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override {
    if (record != nullptr && record->Kind == kContactReportInfo) {
      ++reports;
      lastImpulse = static_cast<ContactReport*>(record)->Impulse;
      return true;
    }
    return CRigidCollisionBody::OnCollision(record, hit);
  }
  int reports = 0;
  float lastImpulse = 0.0f;
};

struct RigidBodyCollisionTest : ::testing::Test {
  PhysicsModel model;
  CountingBody body;
  CStaticCollisionPrimative ground;
  RigidBodyCollisionTest() {
    MakeModel(model);
    body.Setup(&model, At(0, 0, 1), TVector(0, 0, 0), TVector(0, 0, 0));
  }
  // Fakes a contact with level ground under the body by filling in the contact fields directly,
  // with no intersection test.
  void TouchGround() {
    body.HitObject = &ground;
    body.Contact.HitNormal = TVector(0, 0, 1);
    body.Contact.HitPoint = TVector(0, 0, 0);
  }
};

void ExpectVector(const TVector& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace

TEST_F(RigidBodyCollisionTest, ConstructionSetsTheRigidBodyFlags) {
  CRigidCollisionBody fresh;
  EXPECT_TRUE(fresh.HasFlags(0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x200 | 0x2000 | 0x800 | 0x8000 | 0x20000));
  EXPECT_EQ(fresh.Flags & (0x80 | 0x400 | 0x1000 | 0x10000000), 0u);
  EXPECT_EQ(fresh.SphereStamp, 1u);
  EXPECT_EQ(fresh.SphereRevision, 2u);
  EXPECT_EQ(body.GetCollisionInfo(nullptr)->Kind, kRigidBodyInfo);
  // The body sits at z = 1 and its bounds reach 2 from the centre, hence 3.
  EXPECT_FLOAT_EQ(body.Bounds.max.z, 3.0f);
}

TEST_F(RigidBodyCollisionTest, GravityAndDragForces) {
  body.ApplyGravityAndDrag(30.0f);
  // Weight is 2 kg x 9.8 = 19.6, acting along negative z.
  ExpectVector(body.State.ForceSum, 0, 0, -19.6f);

  PhysicsModel draggy;
  MakeModel(draggy, 0.1f);
  struct Case {
    float invDt;
    float expected;  // force per unit of velocity
  };
  // The drag rate is limited to 1/dt. At 30 steps per second the model's 0.1 applies, giving -2 x
  // 0.1 x 3 = -0.6. With a 20 second step the limit is 0.05, giving -0.3; over 20 seconds that
  // removes 6, exactly the body's momentum, so drag cannot turn it round.
  for (const Case& c : {Case{30.0f, -2.0f * 0.1f}, Case{0.05f, -2.0f * 0.05f}}) {
    CRigidCollisionBody moving;
    moving.Setup(&draggy, At(0, 0, 0), TVector(3, 0, 0), TVector(0, 0, 0));
    moving.ApplyGravityAndDrag(c.invDt);
    EXPECT_NEAR(moving.State.ForceSum.x, c.expected * 3.0f, 1e-5f) << c.invDt;
  }
}

TEST_F(RigidBodyCollisionTest, RestingBodyStopsAndBalancesItsWeight) {
  for (bool locked : {false, true}) {
    CRigidCollisionBody resting;
    resting.Setup(&model, At(0, 0, 1), TVector(0.2f, 0, 0), TVector(0, 0, 0));
    resting.State.RotationLocked = locked ? 1 : 0;
    resting.HitObject = &ground;
    resting.Contact.HitNormal = TVector(0, 0, 1);
    // Gravity goes in before friction, because the normal force is taken from the force already
    // pressing the body onto the ground. The first call takes 1/dt and the second takes dt.
    resting.ApplyGravityAndDrag(30.0f);
    resting.ApplyGroundFriction(1.0f / 30.0f);
    // A slow slide of 0.2 m/s is stopped outright, and the ground's reaction cancels the 19.6 of
    // weight, leaving no net force. The outcome is the same with rotation locked or free.
    EXPECT_EQ(resting.Resting, 1) << locked;
    ExpectVector(resting.State.Velocity, 0, 0, 0);
    ExpectVector(resting.State.ForceSum, 0, 0, 0);
    EXPECT_NEAR(resting.NormalForce, 19.6f, 1e-4f);
    EXPECT_TRUE(resting.IsSettled());
  }
}

TEST_F(RigidBodyCollisionTest, SlidingFrictionIsCappedAndOutlivesContactByOneStep) {
  TouchGround();
  body.State.Velocity = TVector(2, 0, 0);
  body.State.AddForce(TVector(0, 0, -19.6f));
  body.ApplyGroundFriction(1.0f);
  // Kinetic friction of concrete on concrete: 1.5 x 19.6 = 29.4, capped at
  // the force that stops the 2 kg body in the step: 2 x |ut| / dt = 4.
  ExpectVector(body.State.ForceSum, -4.0f, 0, 0);
  EXPECT_EQ(body.InContact, 1);

  // Forces add up until cleared, so each simulated step starts by emptying the sums. The velocity
  // is still 2, which is why the step after contact is lost gives the same -4 again.
  body.State.ClearAccumulators();
  body.HitObject = nullptr;
  body.State.AddForce(TVector(0, 0, -19.6f));
  body.ApplyGroundFriction(1.0f);
  EXPECT_EQ(body.InContact, 0);
  EXPECT_NEAR(body.State.ForceSum.x, -4.0f, 1e-4f);
  body.State.ClearAccumulators();
  // In the second step without contact friction is gone, although the body still moves at 2 m/s.
  body.ApplyGroundFriction(1.0f);
  ExpectVector(body.State.ForceSum, 0, 0, 0);
}

// The cap is the force that ends the slide within the step, so a body never
// slides more freely for being heavy, and never turns round.
TEST_F(RigidBodyCollisionTest, SlidingFrictionCapScalesWithTheMass) {
  struct Case {
    float speed;
    float expected;  // friction force along x for the 2 kg body, N = 19.6, mu_k = 1.5
  };
  const Case cases[] = {
      {2.0f, -4.0f},     // capped: 2 kg x 2 m/s / 1 s
      {14.7f, -29.4f},   // at the limit: the cap equals mu_k x N
      {20.0f, -29.4f},   // past it: plain kinetic friction
  };
  for (const Case& c : cases) {
    CRigidCollisionBody sliding;
    sliding.Setup(&model, At(0, 0, 1), TVector(c.speed, 0, 0), TVector(0, 0, 0));
    sliding.HitObject = &ground;
    sliding.Contact.HitNormal = TVector(0, 0, 1);
    sliding.State.AddForce(TVector(0, 0, -19.6f));
    sliding.ApplyGroundFriction(1.0f);
    EXPECT_NEAR(sliding.State.ForceSum.x, c.expected, 1e-3f) << c.speed;
    // Speed after one second under the friction force alone: 2 - 4/2 = 0, 14.7 - 29.4/2 = 0 and 20
    // - 29.4/2 = 5.3. The small negative tolerance allows for rounding at the two exact stops.
    const float speedAfter = c.speed + sliding.State.ForceSum.x / sliding.State.Mass;
    EXPECT_GE(speedAfter, -1e-4f) << "friction never reverses the slide";
  }
}

TEST_F(RigidBodyCollisionTest, SweptShapeHasOneBeamPerChildSphere) {
  body.State.Velocity = TVector(0, 3, 0);
  // The body keeps ownership of the returned shape, as the flag checked below says, so the test
  // does not delete it.
  GenericIntersection* shape = body.GetSweptShape(1.0f);
  auto* beams = dynamic_cast<BeamArrayInfo*>(shape);
  ASSERT_NE(beams, nullptr);
  EXPECT_NE(shape->Flags & query_flags::kOwnedByMaker, 0u);
  ASSERT_EQ(beams->Beams.size(), 2u);
  ASSERT_EQ(beams->BeamBoxes.size(), 2u);
  // The child spheres at x = -1 and 1 are carried to the body's height of 1 and swept by 3 m/s x 1
  // s along y.
  ExpectVector(beams->Beams[0].Start, -1, 0, 1);
  ExpectVector(beams->Beams[1].End, 1, 3, 1);
  // Building the sweep raises the revision from 2 to 3, while the stamp catches up only when the
  // move is accepted below.
  EXPECT_EQ(body.SphereRevision, 3u);

  CStaticCollisionPrimative wall;
  body.HitObject = &wall;
  body.Contact.HitPoint = TVector(0, 1, 1);
  COctree octree;
  body.AcceptMove(octree, *shape);
  ExpectVector(body.State.Position, 0, 3, 1);
  // The contact point travels with the body: it shifts by the same 3 along y, from 1 to 4.
  ExpectVector(body.Contact.HitPoint, 0, 4, 1);
  EXPECT_EQ(body.SphereStamp, 3u);
  EXPECT_FLOAT_EQ(body.Bounds.max.y, 5.0f);
}

TEST_F(RigidBodyCollisionTest, SetPoseMovesWithoutAContactAndKeepsOwnSpheres) {
  CRigidCollisionBody other;
  other.Setup(&model, At(0, 0, 0), TVector(), TVector());
  // Both bodies share one model, yet each has its own placed copy of the spheres, so moving one
  // leaves the other's alone.
  EXPECT_NE(other.CurrentSpheres.get(), body.CurrentSpheres.get());
  TouchGround();
  body.SetPose(At(10, 0, 0), 0);
  EXPECT_EQ(body.HitObject, nullptr);
  ExpectVector(body.CurrentSpheres->Centre, 10, 0, 0);
  // The ray passes down through the child sphere now centred at x = 11, whose top is at z = 1.
  RayInfo ray(TVector(11, 0, 5), TVector(11, 0, -5));
  ASSERT_TRUE(body.TestIntersection(ray));
  EXPECT_NEAR(ray.Hit.HitPoint.z, 1.0f, 1e-3f);
}

TEST_F(RigidBodyCollisionTest, StaticHitBouncesAndReportsToBothSides) {
  body.State.Velocity = TVector(0, 0, -5);
  StaticCollisionInfo info;
  info.Kind = kStaticPrimitiveInfo;
  info.Surface = &GetSurface(10);
  HitRecord hit;
  hit.HitPoint = TVector(0, 0, 0);
  hit.HitNormal = TVector(0, 0, 1);
  ASSERT_TRUE(body.OnCollision(&info, hit));
  EXPECT_EQ(body.ContactSurface, &GetSurface(10));
  // The body's own restitution (0.2 of concrete) decides a static bounce.
  EXPECT_NEAR(body.State.Velocity.z, 1.01f, 1e-3f);
  EXPECT_EQ(body.reports, 1);
  EXPECT_NEAR(body.lastImpulse, 12.02f, 1e-3f);
  // The report holds the approach speed from before the bounce; negative means moving against the
  // normal.
  EXPECT_NEAR(GetContactReport().NormalSpeed, -5.0f, 1e-4f);

  for (uint32_t kind : {0u, 3u}) {
    // A record of full size, so that no reading of it could pass its end.
    ContactReport ignored;
    ignored.Kind = kind;
    EXPECT_FALSE(body.OnCollision(&ignored, hit)) << kind;
  }
}

TEST_F(RigidBodyCollisionTest, BodyHitPushesBothAndMarksTheOtherPushable) {
  CountingBody other;
  other.Setup(&model, At(0, 0, -2), TVector(), TVector());
  // Cleared first so that the last check can show the hit itself sets the flag.
  other.Flags &= ~collision_flags::kPushable;
  body.State.Velocity = TVector(0, 0, -4);
  HitRecord hit;
  hit.HitPoint = TVector(0, 0, -1);
  // The normal points towards the body whose OnCollision is called, so that body is pushed up and
  // the other down.
  hit.HitNormal = TVector(0, 0, 1);
  ASSERT_TRUE(body.OnCollision(other.GetCollisionInfo(&body), hit));
  EXPECT_EQ(body.ContactBody, &other);
  EXPECT_LT(other.State.Velocity.z, 0.0f);
  EXPECT_GT(body.State.Velocity.z, -4.0f);
  EXPECT_EQ(body.reports, 1);
  EXPECT_EQ(other.reports, 1);
  EXPECT_TRUE(other.HasFlags(collision_flags::kPushable));
}

TEST_F(RigidBodyCollisionTest, AnchoredModelStartsAnchoredAndSettled) {
  PhysicsModel heavy;
  MakeModel(heavy);
  // Must be set before Setup, which is where the body takes its anchoring from the model.
  heavy.Environment.AnchorImpulse = 50.0f;
  CRigidCollisionBody anchored;
  anchored.Setup(&heavy, At(0, 0, 0), TVector(), TVector());
  EXPECT_EQ(anchored.State.Anchored, 1);
  EXPECT_FALSE(anchored.HasFlags(collision_flags::kPushable));
  EXPECT_TRUE(anchored.IsSettled());
  // Zero velocity alone does not count as settled: the fixture's body is motionless too, but
  // neither anchored nor yet at rest on anything.
  EXPECT_FALSE(body.IsSettled());
}
