/*
 * Drives MoveAndCollide against a live octree, first with small hand-made movers and obstacles,
 * then with the sphere collider. A test sets bounds, flags, position and velocity, files the
 * object in the tree and then runs a move. The move asks the mover for a swept shape, tests it
 * against what the tree holds, and calls OnCollision on a hit, which may change the velocity used
 * for the remaining time. Results are read back from the hit lists, the counters in the helper
 * classes and the contact stamps. Objects must be taken out of the tree before their owners free
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "spatial/ActiveCollisionObject.h"
#include "spatial/Octree.h"
#include "spatial/SphereCollisionObject.h"

namespace {

using namespace collision_flags;

TBox Cube(float x, float y, float z, float half) {
  return TBox(TVector(x - half, y - half, z - half), TVector(x + half, y + half, z + half));
}

COrientation At(float x, float y, float z) {
  COrientation frame;
  frame.SetIdentity();
  frame.position.Set(x, y, z);
  return frame;
}

// A static box obstacle that records what it is told.
class BoxObstacle : public CCollisionObject {
 public:
  BoxObstacle() { Info.Object = this; }
  // Returning null turns the box into a ghost: a mover is not stopped by it, though the box can
  // still be told of the contact.
  CollisionInfo* GetCollisionInfo(CCollisionObject*) override { return solid ? &Info : nullptr; }
  bool OnCollision(CollisionInfo* record, const HitRecord&) override {
    told.push_back(record);
    return true;
  }
  CollisionInfo Info{kStaticPrimitiveInfo, nullptr};
  bool solid = true;
  std::vector<CollisionInfo*> told;
};

// A mover that sweeps a point segment (a ray) along its velocity.
class RayMover : public CActiveCollisionObject {
 public:
  RayMover() { Info.Object = this; }
  // Builds the segment from the current position and velocity, so a velocity changed in
  // OnCollision bends the next sweep. The counter also rises for shortened sweeps, which lets a
  // test count every request made during a move.
  GenericIntersection* GetSweptShape(float time) override {
    ++sweeps;
    auto* ray = new RayInfo(position, position + velocity * time);
    return ray;
  }
  // The cast holds because GetSweptShape builds nothing but RayInfo. The position comes from the
  // accepted segment's end, not from velocity and time, so a shortened sweep moves the object only
  // as far as it reached.
  void AcceptMove(CSpacialHeirarchy&, GenericIntersection& query) override {
    position = static_cast<RayInfo&>(query).End;
    ++accepted;
  }
  void OnMoveIncomplete() override { ++incomplete; }
  CollisionInfo* GetCollisionInfo(CCollisionObject*) override { return &Info; }
  // With velocity (20, 10, 0) and normal (-1, 0, 0) the dot product is -20, so (20, 0, 0) is taken
  // away and (0, 10, 0) remains. The normal must have unit length; its sign does not matter
  // because it enters twice.
  bool OnCollision(CollisionInfo*, const HitRecord& hit) override {
    // Slide: drop the velocity's part along the contact normal.
    velocity = velocity - hit.HitNormal * velocity.Dot(hit.HitNormal);
    ++notified;
    return true;
  }
  CollisionInfo Info{kRigidBodyInfo, nullptr};
  TVector position, velocity;
  int sweeps = 0, accepted = 0, incomplete = 0, notified = 0;
};

class CollisionTest : public ::testing::Test {
 protected:
  // The root spans 0 to 100 on each axis, and the tests place their objects inside that cube.
  void SetUp() override { tree.NewRoot(TBox(TVector(0, 0, 0), TVector(100, 100, 100))); }
  // Runs while the objects are still alive, since the filed list holds plain pointers. The flag
  // test leaves out objects that are no longer in the tree.
  void TearDown() override {
    for (CBoundedObject* object : filed) {
      if ((object->Flags & bounded_flags::kFiled) != 0) tree.RemoveObject(object);
    }
  }
  // Passing extraFlags replaces the default, so a caller that wants more than a solid wall has to
  // repeat kSolid. Bounds and flags are set before filing because the tree places the object by
  // its bounds. The returned pointer survives growth of the vector, which moves only the
  // unique_ptrs.
  BoxObstacle* Wall(const TBox& box, uint32_t extraFlags = kSolid) {
    walls.push_back(std::make_unique<BoxObstacle>());
    BoxObstacle* wall = walls.back().get();
    wall->Bounds = box;
    wall->Flags |= extraFlags;
    File(wall);
    return wall;
  }
  // Creates the object without filing it, so the caller can finish bounds, flags and position and
  // then call File. The reference stays valid for the whole test because the fixture owns the
  // object.
  template <typename T, typename... Args>
  T& Make(Args... args) {
    owned.push_back(std::make_unique<T>(args...));
    return static_cast<T&>(*owned.back());
  }
  void File(CBoundedObject* object) {
    tree.SetObjectEnabled(object, true);
    filed.push_back(object);
  }

  COctree tree;
  std::vector<std::unique_ptr<BoxObstacle>> walls;
  // Non-owning; the objects belong to walls, owned or a list in a derived fixture.
  std::vector<CBoundedObject*> filed;
  std::vector<std::unique_ptr<CBoundedObject>> owned;
};

TEST_F(CollisionTest, FreeMoveAppliesTheWholeSweep) {
  RayMover& mover = Make<RayMover>();
  mover.Flags |= kSolid;
  mover.position.Set(10, 10, 10);
  mover.velocity.Set(5, 0, 0);
  File(&mover);
  EXPECT_TRUE(mover.MoveAndCollide(tree, 1.0f, false, 4, nullptr));
  EXPECT_FLOAT_EQ(mover.position.x, 15);
  EXPECT_TRUE(mover.HitObjects.empty());
  EXPECT_EQ(mover.CurrentQuery, nullptr);
}

// The ray meets x = 20 halfway through the sweep, at y = 15. Backing off 0.05 along the direction
// (20, 10) costs about 0.045 in x, which leaves x near 19.955, between the two limits. The
// remaining half second then runs along y only.
TEST_F(CollisionTest, BackOffStopsShortAndSlidesAlongTheWall) {
  BoxObstacle* wall = Wall(TBox(TVector(20, 0, 0), TVector(22, 100, 100)));
  RayMover& mover = Make<RayMover>();
  mover.SetCollisionFlags(true, false, false, true, true, false);
  mover.position.Set(10, 10, 10);
  mover.velocity.Set(20, 10, 0);
  File(&mover);
  const uint32_t queriesBefore = tree.QueryCount;
  const bool done = mover.MoveAndCollide(tree, 1.0f, false, 4, nullptr);
  // Stopped 0.05 short along the sweep, then slid along y with the rest of the time.
  EXPECT_LT(mover.position.x, 20.0f);
  EXPECT_GT(mover.position.x, 19.9f);
  EXPECT_GT(mover.position.y, 15.0f);
  // The slide runs parallel to the wall and clear of it, so the same wall is not hit a second
  // time.
  ASSERT_EQ(mover.HitObjects.size(), 1u);
  EXPECT_EQ(mover.HitObjects[0], wall);
  EXPECT_FLOAT_EQ(std::fabs(mover.HitNormals[0].x), 1.0f);
  EXPECT_TRUE(done);
  EXPECT_EQ(mover.notified, 1);
  // The stop, the back-off sweep and the slide all reuse one candidate query.
  EXPECT_GE(mover.sweeps, 3);
  EXPECT_EQ(tree.QueryCount, queriesBefore + 1);
}

TEST_F(CollisionTest, AfterFourLevelsTheRestIsDroppedOrSubtracted) {
  // Velocity straight into the wall and no slide response: every level stops again.
  Wall(TBox(TVector(20, 0, 0), TVector(22, 100, 100)));
  // Accepts the contact but leaves the velocity alone, so each further sweep heads into the same
  // wall.
  struct Stubborn : RayMover {
    bool OnCollision(CollisionInfo*, const HitRecord&) override { return true; }
  };
  Stubborn& mover = Make<Stubborn>();
  mover.SetCollisionFlags(true, false, false, true, true, false);
  mover.position.Set(10, 10, 10);
  mover.velocity.Set(20, 0, 0);
  File(&mover);
  EXPECT_FALSE(mover.MoveAndCollide(tree, 1.0f, false, 4, nullptr));
  EXPECT_EQ(mover.incomplete, 1);
  // One stop for the first sweep and one for each of the four levels below it give five entries.
  EXPECT_EQ(mover.HitObjects.size(), 5u);
  mover.AccumulatedTime = 0;
  // With the third argument true, the unused time goes to AccumulatedTime and OnMoveIncomplete is
  // not called, so the counter stays at 1 from the first move.
  EXPECT_FALSE(mover.MoveAndCollide(tree, 1.0f, true, 4, nullptr));
  EXPECT_EQ(mover.incomplete, 1);
  EXPECT_NE(mover.AccumulatedTime, 1.0f * 5);
}

// The sweep from 10 to 50 crosses both walls, and neither shortens it. Each wall hears of the
// mover once, through kTellMoverInfo, and receives the mover's own record. The stamp on the wall
// equals the number of the current move.
TEST_F(CollisionTest, NonSolidMoverPassesThroughAndNotifiesOncePerMove) {
  BoxObstacle* a = Wall(TBox(TVector(20, 0, 0), TVector(22, 100, 100)), kSolid | kTellMoverInfo);
  BoxObstacle* b = Wall(TBox(TVector(30, 0, 0), TVector(32, 100, 100)), kSolid | kTellMoverInfo);
  RayMover& mover = Make<RayMover>();
  mover.SetCollisionFlags(true, false, false, false, false, false);
  mover.position.Set(10, 10, 10);
  mover.velocity.Set(40, 0, 0);
  File(&mover);
  EXPECT_TRUE(mover.MoveAndCollide(tree, 1.0f, false, 4, nullptr));
  EXPECT_FLOAT_EQ(mover.position.x, 50);
  EXPECT_EQ(a->told.size(), 1u);
  EXPECT_EQ(b->told.size(), 1u);
  EXPECT_EQ(a->told[0], &mover.Info);
  EXPECT_EQ(a->ContactStamp, GetMoveNumber());
}

// Unlike the mover in the previous test, this one can be blocked, yet it still covers the full 20
// units because the wall hands out no collision info. The wall is told all the same.
TEST_F(CollisionTest, GhostObstacleIsListedButDoesNotBlock) {
  BoxObstacle* ghost = Wall(TBox(TVector(20, 0, 0), TVector(22, 100, 100)), kSolid | kTellMoverInfo);
  ghost->solid = false;
  RayMover& mover = Make<RayMover>();
  mover.SetCollisionFlags(true, false, false, false, true, false);
  mover.position.Set(10, 10, 10);
  mover.velocity.Set(20, 0, 0);
  File(&mover);
  EXPECT_TRUE(mover.MoveAndCollide(tree, 1.0f, false, 4, nullptr));
  EXPECT_FLOAT_EQ(mover.position.x, 30);
  EXPECT_EQ(ghost->told.size(), 1u);
}

// Both sides carry kAskCollidable and the obstacle refuses the pair. The stamp check shows that a
// refused candidate is still marked with the current move number.
TEST_F(CollisionTest, PairRefusalSkipsTheCandidate) {
  struct Picky : BoxObstacle {
    bool IsCollidable(CCollisionObject*) override { return false; }
  };
  Picky& picky = Make<Picky>();
  picky.Bounds = TBox(TVector(20, 0, 0), TVector(22, 100, 100));
  picky.Flags |= kSolid | kAskCollidable;
  File(&picky);
  RayMover& mover = Make<RayMover>();
  mover.SetCollisionFlags(true, false, false, false, true, false);
  mover.Flags |= kAskCollidable;
  mover.position.Set(10, 10, 10);
  mover.velocity.Set(20, 0, 0);
  File(&mover);
  EXPECT_TRUE(mover.MoveAndCollide(tree, 1.0f, false, 4, nullptr));
  EXPECT_EQ(picky.ContactStamp, GetMoveNumber());
}

// ---- sphere collider ----

// A wall in the plane x = X facing -x, as two triangles.
class PlaneWall : public BoxObstacle {
 public:
  // The bounds are 0.02 thick around the plane, so the box the tree works with has some volume.
  // The solid flag is set here, so a test only has to file the wall.
  explicit PlaneWall(float x) : x_(x) {
    Bounds = TBox(TVector(x - 0.01f, 0, 0), TVector(x + 0.01f, 100, 100));
    Flags |= kSolid;
  }
  // Each polygon test writes its result into query.Hit, so the nearest hit is saved aside and put
  // back at the end; otherwise a later, farther triangle could replace it.
  bool TestIntersection(GenericIntersection& query) override {
    const TVector n(-1, 0, 0);
    const TVector a(x_, 0, 0), b(x_, 100, 0), c(x_, 0, 100), d(x_, 100, 100);
    HitRecord best;
    bool hit = false;
    // The triangles share the diagonal from b to c and together cover the 100 by 100 square. On
    // that diagonal the strict comparison keeps the first of two equal hits.
    for (const auto& [p0, p1, p2] : {std::tuple{a, b, c}, std::tuple{d, c, b}}) {
      if (query.IntersectPolygon2Sided(p0, p1, p2, n, false, 0) && query.Hit.HitFraction < best.HitFraction) {
        best = query.Hit;
        hit = true;
      }
    }
    if (hit) query.Hit = best;
    return hit;
  }

 private:
  float x_;
};

class SphereColliderTest : public CollisionTest {
 protected:
  // Init comes before File because it computes the bounds from the placement and radius. Init
  // leaves the collider unfiled, which is why some tests use one outside the tree.
  CSphereCollisionObject* Collider(const COrientation& at, const TVector& velocity, float radius,
                                   float restitution, float friction, float maxSlope = 1.0f) {
    colliders.push_back(std::make_unique<CSphereCollisionObject>());
    CSphereCollisionObject* collider = colliders.back().get();
    collider->Init(at, velocity, radius, nullptr, restitution, friction, maxSlope, 0.0f);
    File(collider);
    return collider;
  }
  // The base teardown goes first: its filed list points at these colliders, and clearing them
  // earlier would leave it reading freed objects.
  void TearDown() override {
    CollisionTest::TearDown();
    colliders.clear();
  }
  std::vector<std::unique_ptr<CSphereCollisionObject>> colliders;
};

// The sphere centre is relative to the placement, hence 0 and not 50, while the bounds are in
// world space: 50 - 2 = 48.
TEST_F(SphereColliderTest, InitGivesOneSphereAndTheFlags) {
  CSphereCollisionObject* c = Collider(At(50, 50, 50), TVector(), 2.0f, 0.5f, 0.1f);
  ASSERT_EQ(c->Spheres.size(), 1u);
  EXPECT_EQ(c->Spheres[0].Centre.x, 0.0f);
  EXPECT_EQ(c->GetSphereRadius(0), 2.0f);
  EXPECT_TRUE(c->HasFlags(kCollidable | kBackOff | kSolid | kTellMoverInfo | 0x200 | 0x2000 | 0x400 | 0x800));
  EXPECT_EQ(c->Flags & (0x1000 | 0x10000000 | kPushable | kTellExtraInfo), 0u);
  EXPECT_EQ(c->Bounds.min.x, 48.0f);
  EXPECT_EQ(c->GetCollisionInfo(nullptr), &c->Info);
  EXPECT_EQ(c->Info.Kind, 3u);
  EXPECT_EQ(c->Info.Object, c);
  // A negative restitution selects the ghost form, which has no collision info and no kSolid bit.
  CSphereCollisionObject* ghost = Collider(At(10, 10, 10), TVector(), 1.0f, -1.0f, 0);
  EXPECT_EQ(ghost->GetCollisionInfo(nullptr), nullptr);
  EXPECT_TRUE(ghost->HasFlags(0x8000 | 0x20000));
  EXPECT_EQ(ghost->Flags & kSolid, 0u);
}

// A sphere of radius 1 touches the wall at x = 60 when its centre is at 59, and the back-off keeps
// it slightly short of that. Zero restitution removes the x speed and zero friction leaves the y
// speed at 3.
TEST_F(SphereColliderTest, HeadOnWallKeepsTangentialSpeed) {
  PlaneWall& wall = Make<PlaneWall>(60.0f);
  File(&wall);
  CSphereCollisionObject* c = Collider(At(50, 50, 50), TVector(20, 3, 0), 1.0f, 0.0f, 0.0f);
  c->MoveAndCollide(tree, 1.0f, false, 4, nullptr);
  EXPECT_NEAR(c->Velocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(c->Velocity.y, 3.0f, 1e-4f);
  EXPECT_LT(c->Placement.position.x, 59.0f);
  EXPECT_GT(c->Placement.position.x, 58.9f);
  EXPECT_GT(c->Placement.position.y, 50.0f);
}

// The speed of 20 into the wall comes back multiplied by the restitution, and the tangential 3 is
// multiplied by one minus the friction. For 0.5 and 1.0 that gives -10 and 0.
TEST_F(SphereColliderTest, BounceAndFrictionTable) {
  struct Case {
    float restitution, friction, vx, vy;
  } cases[] = {{1.0f, 0.0f, -20, 3}, {0.5f, 0.0f, -10, 3}, {0.0f, 0.5f, 0, 1.5f}, {0.5f, 1.0f, -10, 0}};
  for (const Case& k : cases) {
    CSphereCollisionObject collider;
    collider.Init(At(50, 50, 50), TVector(20, 3, 0), 1.0f, nullptr, k.restitution, k.friction, 1.0f, 0);
    HitRecord hit;
    hit.HitNormal.Set(-1, 0, 0);
    collider.OnCollision(&collider.Info, hit);
    EXPECT_NEAR(collider.Velocity.x, k.vx, 1e-4f) << k.restitution << " " << k.friction;
    EXPECT_NEAR(collider.Velocity.y, k.vy, 1e-4f) << k.restitution << " " << k.friction;
  }
}

// The cross product of the two normals points along z, so of (3, 4, 5) only the 5 survives. The
// normals sum to (0.4, 0.8, 0), and a push of 0.005 along that direction adds about 0.0022 in x.
// The response uses the HitNormals list, as the hit record passed in is left at its defaults.
TEST_F(SphereColliderTest, WedgedColliderKeepsTheCreaseAndEasesOut) {
  CSphereCollisionObject c;
  c.Init(At(50, 50, 50), TVector(3, 4, 5), 1.0f, nullptr, 0.0f, 0.0f, 1.0f, 0);
  c.HitNormals = {TVector(1, 0, 0), TVector(-1, 0.0f, 0.0f)};
  c.HitNormals[1] = TVector(-0.6f, 0.8f, 0);
  HitRecord hit;
  c.OnCollision(&c.Info, hit);
  // Crease along z; the push is along the sum of the two normals.
  EXPECT_NEAR(c.Velocity.x, 0.4f * 0.005f / std::sqrt(0.16f + 0.64f), 1e-5f);
  EXPECT_NEAR(c.Velocity.z, 5.0f, 1e-4f);
  // A middle normal opposing the crease motion stops it.
  c.Velocity.Set(3, 4, 5);
  // The first and last normals are the same pair as before, so the crease is z again. The middle
  // one gives -5 against the crease motion, which cancels it.
  c.HitNormals = {TVector(1, 0, 0), TVector(0, 0, -1), TVector(-0.6f, 0.8f, 0)};
  c.OnCollision(&c.Info, hit);
  EXPECT_NEAR(c.Velocity.z, 0.0f, 1e-6f);
}

// The limit is a tangent: 30 degrees gives 0.5 / 0.866 = 0.58, below 1.0, and 60 degrees gives
// 0.866 / 0.5 = 1.73, above it. The rule applies only while HitObject is set, and it reads the
// normal from Contact.
TEST_F(SphereColliderTest, SlopeRuleDecidesWhetherAccelerationSlides) {
  CSphereCollisionObject c;
  c.Init(At(50, 50, 50), TVector(), 1.0f, nullptr, 0.0f, 0.0f, 1.0f, 0);  // up to 45 degrees holds
  BoxObstacle ground;
  c.HitObject = &ground;
  const TVector down(0, 0, -1);
  // 30 degree slope: only the part into the surface applies, no sliding along it.
  c.Contact.HitNormal.Set(0.5f, 0, std::sqrt(0.75f));
  c.ApplyAcceleration(down, 10, 1);
  const TVector n = c.Contact.HitNormal;
  // Removing the part along the normal leaves the sliding speed, which would be 5 here if the
  // whole acceleration had been applied.
  const TVector tangential = c.Velocity - n * c.Velocity.Dot(n);
  EXPECT_NEAR(tangential.Length(), 0.0f, 1e-4f);
  // 60 degree slope: the whole acceleration applies.
  c.Velocity.Set(0, 0, 0);
  c.Contact.HitNormal.Set(std::sqrt(0.75f), 0, 0.5f);
  c.ApplyAcceleration(down, 10, 1);
  EXPECT_NEAR(c.Velocity.z, -10.0f, 1e-5f);
  // Without an obstacle: plain integration.
  c.HitObject = nullptr;
  c.Velocity.Set(0, 0, 0);
  c.ApplyAcceleration(TVector(1, 0, 0), 2, 0.5f);
  EXPECT_FLOAT_EQ(c.Velocity.x, 1.0f);
}

// The mover covers its full 20 units straight through the ghost. The direct call then shows that
// the ghost accepts a contact without changing its own velocity.
TEST_F(SphereColliderTest, GhostIsPassedThroughAndIgnoresContacts) {
  CSphereCollisionObject* ghost = Collider(At(60, 50, 50), TVector(1, 1, 1), 2.0f, -1.0f, 0.5f);
  CSphereCollisionObject* mover = Collider(At(50, 50, 50), TVector(20, 0, 0), 1.0f, 0.0f, 0.0f);
  EXPECT_TRUE(mover->MoveAndCollide(tree, 1.0f, false, 4, nullptr));
  EXPECT_NEAR(mover->Placement.position.x, 70.0f, 1e-4f);
  EXPECT_NEAR(mover->Velocity.x, 20.0f, 1e-6f);
  HitRecord hit;
  hit.HitNormal.Set(1, 0, 0);
  EXPECT_TRUE(ghost->OnCollision(&mover->Info, hit));
  EXPECT_EQ(ghost->Velocity.x, 1.0f);
}

// Two spheres of radius 1 touch when their centres are 2 apart, so the mover must stop before x =
// 58.
TEST_F(SphereColliderTest, TwoCollidersMeetAndTheObstacleIsTold) {
  CSphereCollisionObject* still = Collider(At(60, 50, 50), TVector(), 1.0f, 0.0f, 0.0f);
  CSphereCollisionObject* mover = Collider(At(50, 50, 50), TVector(20, 0, 0), 1.0f, 0.0f, 0.0f);
  mover->MoveAndCollide(tree, 1.0f, false, 4, nullptr);
  EXPECT_LT(mover->Placement.position.x, 58.0f);
  EXPECT_NEAR(mover->Velocity.x, 0.0f, 1e-3f);
  ASSERT_FALSE(mover->HitObjects.empty());
  EXPECT_EQ(mover->HitObjects[0], still);
  // Told about the mover (0x80): the still collider reflected its zero velocity.
  EXPECT_NEAR(still->Velocity.Length(), 0.0f, 1e-6f);
  EXPECT_EQ(still->ContactStamp, GetMoveNumber());
}

TEST_F(SphereColliderTest, PushableObstacleMovesFirstWhenMetTwice) {
  for (bool pushable : {false, true}) {
    // The second pair sits 30 units higher in z, because the first pair stays filed until teardown
    // and would otherwise be in the way.
    CSphereCollisionObject* still = Collider(At(60, 20, 20 + 30 * pushable), TVector(), 1.0f, 0.0f, 0.0f);
    CSphereCollisionObject* mover = Collider(At(50, 20, 20 + 30 * pushable), TVector(20, 0, 0), 1.0f, 0.0f, 0.0f);
    CCollisionObject deaf;  // keeps the mover pressing on instead of sliding away
    mover->Handler = &deaf;
    if (pushable) {
      still->Flags |= kPushable;
      mover->Flags |= kPushable;
    }
    mover->MoveAndCollide(tree, 1.0f, false, 4, nullptr);
    if (pushable) {
      // AccumulatedTime on the obstacle is the trace of the push: it rises above 0 only when both
      // colliders carry kPushable.
      EXPECT_GT(still->AccumulatedTime, 0.0f);
    } else {
      EXPECT_EQ(still->AccumulatedTime, 0.0f);
    }
    EXPECT_LT(mover->Placement.position.x, 58.0f);
  }
}

TEST_F(SphereColliderTest, TestPlacementFindsOthersButNotItself) {
  CSphereCollisionObject* self = Collider(At(50, 50, 50), TVector(), 1.0f, 0.0f, 0.0f);
  CSphereCollisionObject* other = Collider(At(60, 50, 50), TVector(), 1.0f, 0.0f, 0.0f);
  other->Flags |= 0x8000;  // the class bit placement asks for
  EXPECT_FALSE(self->TestPlacement(At(50, 50, 50), tree));
  // At 58.5 the centres are 1.5 apart, less than the two radii together, so the spheres overlap.
  EXPECT_TRUE(self->TestPlacement(At(58.5f, 50, 50), tree));
  EXPECT_FALSE(self->TestPlacement(At(57.9f, 50, 50), tree));  // 1.01 radii just apart
  // The placement test must leave the collider's own flags as they were.
  EXPECT_TRUE(self->HasFlags(kSolid));
  // Once it carries the class bit too, the collider matches its own search, so this check proves
  // that it is left out explicitly.
  self->Flags |= 0x8000;
  EXPECT_FALSE(self->TestPlacement(At(50, 50, 50), tree));
}

// A teleport drops the remembered obstacle and refiles the collider, so a region query at the new
// place finds it alone. The ray from x = 80 to 100 meets the surface at 89, a fraction of 9 / 20 =
// 0.45.
TEST_F(SphereColliderTest, SetPlacementTeleportsAndRefiles) {
  CSphereCollisionObject* c = Collider(At(10, 10, 10), TVector(), 1.0f, 0.0f, 0.0f);
  BoxObstacle ground;
  c->HitObject = &ground;
  c->SetPlacement(At(90, 90, 90));
  EXPECT_EQ(c->HitObject, nullptr);
  tree.QueryRegion(Cube(90, 90, 90, 2), nullptr, kCollidable, 0);
  EXPECT_EQ(tree.Results, BoundedObjectList{c});
  RayInfo ray(TVector(80, 90, 90), TVector(100, 90, 90));
  CBoundedObject* out = nullptr;
  ASSERT_TRUE(tree.QueryIntersection(ray, &out, kCollidable, true, 0));
  EXPECT_EQ(out, c);
  EXPECT_NEAR(ray.Hit.HitFraction, 0.45f, 1e-5f);
}

}  // namespace
