/*
 * Sets up one body on the shared one-kilogram model and checks how damage, contacts, events and
 * time change it. Damage runs from 0 to 100, and reaching 100 marks the body for destruction. Two
 * clocks are involved: stepping the world sets the step that scales impact and area damage, while
 * updating the body advances its own timers for sounds and fading. Tests therefore set the world
 * step before they cause scaled damage, and some write the damage field directly to start from a
 * known value.
 */
#include "actors/Body.h"

#include <cstring>

#include "ActorFixtures.h"
#include "support/TempDir.h"
#include "framework/Player.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "mesh/MeshNode.h"

namespace {

using actor_test::ActorWorldTest;

class BodyTest : public ActorWorldTest {
 protected:
  // The start fraction is a share of the full damage, so 1.0 starts the body with a damage of 100.
  void SetUpBody(float startFraction = 0.0f) {
    COrientation frame;
    frame.SetIdentity();
    body.Setup(7, frame, TVector(), TVector(), startFraction, &model);
  }
  ContactReport Contact(float impulse) {
    ContactReport report;
    report.Impulse = impulse;
    return report;
  }
  CBody body;
  HitRecord hit;
};

TEST_F(BodyTest, DamageAtTheMaximumDestroysAndLaterDamageIsIgnored) {
  SetUpBody();
  Step(0.1f);
  body.TakeDamage(nullptr, 60.0f);
  EXPECT_FALSE(body.IsMarkedForDestroy());
  EXPECT_FLOAT_EQ(body.GetLastDamageFraction(), 0.6f);
  // 60 and 40 add up to exactly 100, which is enough to destroy: the limit is inclusive. The 5
  // that follow are dropped, so the damage stays at 100.
  body.TakeDamage(nullptr, 40.0f);
  EXPECT_TRUE(body.IsMarkedForDestroy());
  EXPECT_FLOAT_EQ(body.GetFadeTimer(), kBodyFadeTime);
  body.TakeDamage(nullptr, 5.0f);
  EXPECT_FLOAT_EQ(body.Damage, 100.0f);
}

TEST_F(BodyTest, ImpactDamageStartsAboveTheThreshold) {
  SetUpBody();
  Step(0.5f);
  body.OnImpact(nullptr, 256.0f);
  EXPECT_FLOAT_EQ(body.Damage, 0.0f);
  body.OnImpact(nullptr, 266.0f);
  // Only the part above 256 counts, times 0.2 and the world step: 266 leaves 10, and 10 * 0.2 *
  // 0.5 gives 1.
  EXPECT_FLOAT_EQ(body.Damage, 10.0f * 0.2f * 0.5f);
}

TEST_F(BodyTest, ClientsTakeNoDamage) {
  SetUpBody();
  world->SetNetworkMode(kNetworkClient);
  body.TakeDamage(nullptr, 50.0f);
  EXPECT_FLOAT_EQ(body.Damage, 0.0f);
}

TEST_F(BodyTest, StartingDestroyedTakesNoDamageAndGoesAtTheFirstUpdate) {
  SetUpBody(1.0f);
  body.TakeDamage(nullptr, 1.0f);
  EXPECT_FLOAT_EQ(body.Damage, 100.0f);
  EXPECT_FALSE(body.IsMarkedForDestroy());
  body.Update(0.1f);
  EXPECT_TRUE(body.IsMarkedForDestroy());
}

TEST_F(BodyTest, CollisionSoundsKeepTheirGap) {
  SetUpBody();
  // Both sounds get the same id, so the check below holds whichever of them the contact chooses.
  body.ClunkSound = 3;
  body.SmashSound = 3;
  hit.HitPoint = TVector(1, 2, 3);
  ContactReport hard = Contact(40000.0f);
  body.PlayCollisionSounds(hit, hard);  // too soon after creation
  EXPECT_TRUE(played.empty());
  body.Update(0.31f);
  for (int i = 0; i < 5; ++i) body.PlayCollisionSounds(hit, hard);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].soundId, 3);
  EXPECT_TRUE(played[0].is3D);
  EXPECT_FLOAT_EQ(played[0].maxDistance, 50.0f);
  EXPECT_FLOAT_EQ(played[0].position.z, 3.0f);
  // The gap silences sounds but not damage. Each contact adds (40000 - 30000) * 0.0001 = 1, and
  // the silent first contact counts too, so one plus five contacts give 6.
  EXPECT_FLOAT_EQ(body.Damage, 6 * 10000.0f * 0.0001f);  // every hard contact damages
  body.Update(0.31f);
  body.PlayCollisionSounds(hit, hard);
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(BodyTest, SoftContactsDoNoDamage) {
  SetUpBody();
  // An impulse of exactly 30000 still counts as soft, since damage comes from the excess over it.
  body.PlayCollisionSounds(hit, Contact(30000.0f));
  EXPECT_FLOAT_EQ(body.Damage, 0.0f);
}

TEST_F(BodyTest, EventsReachTheirOperations) {
  SetUpBody();
  Step(0.5f);
  const TVector centre(0, 0, 0);
  struct Case {
    uint32_t kind;
    float distance;
    float expectDamage;
  };
  // Strength 10, radius 4, falloff 0.5: r = distance / 4.
  const Case cases[] = {
      {kBodyAreaDamageEvent, 2.0f, 10.0f * (1.0f - 0.5f * 0.5f) * 0.5f},
      {kBodyAreaDamageEvent, 4.0f, 10.0f * 0.5f * 0.5f},
      {kBodyAreaDamageEvent, 4.1f, 0.0f},
      {kBodyAreaImpactEvent, 0.0f, 0.0f},  // strength 10 stays below the impact threshold
  };
  // Damage is strength * (1 - falloff * r) * step. At distance 2, r is 0.5, so 10 * 0.75 * 0.5
  // gives 3.75; at 4, the edge, it is still 2.5, and beyond the edge nothing. The event counts as
  // handled even when it does no damage.
  for (const Case& c : cases) {
    body.Damage = 0.0f;
    BodyAreaEvent event;
    event.Kind = c.kind;
    event.Centre = &centre;
    event.Strength = 10.0f;
    event.Radius = 4.0f;
    event.Falloff = 0.5f;
    hit.HitPoint = TVector(c.distance, 0, 0);
    EXPECT_TRUE(body.OnCollision(&event, hit));
    EXPECT_FLOAT_EQ(body.Damage, c.expectDamage) << c.kind << " at " << c.distance;
  }
  BodyAmountEvent damage;
  damage.Kind = kBodyDamageEvent;
  damage.Amount = 7.0f;
  body.Damage = 0.0f;
  // A plain damage event is not scaled by the step: the amount of 7 arrives whole although the
  // step is 0.5.
  EXPECT_TRUE(body.OnCollision(&damage, hit));
  EXPECT_FLOAT_EQ(body.Damage, 7.0f);
}

TEST_F(BodyTest, AreaEventWithoutRadiusIsOutOfReach) {
  SetUpBody();
  const TVector centre;
  BodyAreaEvent event;
  event.Kind = kBodyAreaDamageEvent;
  event.Centre = &centre;
  event.Strength = 10.0f;
  // The distance is divided by the radius, so a radius of zero needs its own answer: the event is
  // handled but harms nothing.
  event.Radius = 0.0f;
  Step(0.5f);
  EXPECT_TRUE(body.OnCollision(&event, hit));
  EXPECT_FLOAT_EQ(body.Damage, 0.0f);
}

TEST_F(BodyTest, PushEventsPushAtTheHitOrTheBody) {
  SetUpBody();
  BodyPushEvent push;
  push.Force = TVector(0, 0, 5);
  hit.HitPoint = TVector(1, 0, 0);
  push.AtPoint = 0;
  body.OnCollision(&push, hit);
  EXPECT_FLOAT_EQ(body.State.ForceSum.z, 5.0f);
  EXPECT_FLOAT_EQ(body.State.TorqueSum.y, 0.0f);
  // The same upward force now acts one metre out along x, and the cross product of arm and force
  // lies along y. Without a point the force has no arm and so gives no torque.
  push.AtPoint = 1;
  body.OnCollision(&push, hit);
  EXPECT_NE(body.State.TorqueSum.y, 0.0f);
}

TEST_F(BodyTest, TriggerValues) {
  SetUpBody();
  struct Case {
    float damage;
    uint32_t id;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0, 1.0f},   {0.0f, 1, 1.0f},  {1.0f, 1, 0.0f},   {25.0f, 2, 1.0f},  {26.0f, 2, 0.0f},
      {100.0f, 5, 1.0f}, {99.0f, 5, 0.0f}, {75.0f, 6, 1.0f},  {24.0f, 8, 0.0f},  {0.0f, 21, 0.0f},
      {0.0f, 20, 1.0f},  {0.0f, 31, 1.0f}, {0.0f, 30, 0.0f},  {0.0f, 33, 1.0f},  {0.0f, 40, 0.0f},
  };
  // The cases sit on the limits: id 2 still holds at 25 but not at 26, id 6 already holds at 75,
  // and id 5 needs the full 100. Writing the field directly leaves out the effects of taking
  // damage.
  for (const Case& c : cases) {
    body.Damage = c.damage;
    EXPECT_FLOAT_EQ(body.GetEventValue(c.id), c.expected) << "id " << c.id << " damage " << c.damage;
  }
  // Ids 20 and 21 are opposites that swap with the body's age, here after 0.2 seconds.
  body.Update(0.2f);
  EXPECT_FLOAT_EQ(body.GetEventValue(20), 0.0f);
  EXPECT_FLOAT_EQ(body.GetEventValue(21), 1.0f);
}

TEST_F(BodyTest, RecentDamageTriggers) {
  SetUpBody();
  body.TakeDamage(nullptr, 20.0f);  // fraction 0.2
  EXPECT_FLOAT_EQ(body.GetEventValue(9), 1.0f);
  EXPECT_FLOAT_EQ(body.GetEventValue(10), 0.0f);
  EXPECT_FLOAT_EQ(body.GetEventValue(11), 1.0f);
  // A step of 0.2 seconds without new damage is enough to end the trigger.
  Step(0.2f);
  EXPECT_FLOAT_EQ(body.GetEventValue(9), 0.0f);
}

TEST_F(BodyTest, FadesInOverTwoSeconds) {
  SetUpBody();
  body.Update(1.5f);
  // The timer takes whole steps while it is below two seconds and is not cut back to two: 1.5
  // becomes 3.0, and the next update leaves it there.
  body.Update(1.5f);
  EXPECT_FLOAT_EQ(body.GetFadeTimer(), 3.0f);
  body.Update(1.0f);
  EXPECT_FLOAT_EQ(body.GetFadeTimer(), 3.0f);
}

TEST_F(BodyTest, SoundNodeAndOriginNodeOfTheModel) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/sounds/glass.wav", "RIFF");
  dir.Write("data/sounds/scrape.wav", "RIFF");
  MeshData mesh;
  MeshNode origin;
  origin.type = 55;
  origin.position = TVector(0, 0, 2);
  mesh.AddNode(origin, false, 0);
  MeshNode sounds;
  sounds.type = 57;
  // A record is 129 bytes long, with the sound's name at its start and the file name at byte 64.
  // The zero fill ends both texts.
  std::vector<uint8_t> data(129 * 2 + 10, 0);  // a torn third record is ignored
  std::memcpy(data.data(), "smash", 5);
  std::memcpy(data.data() + 64, "glass.wav", 9);
  std::memcpy(data.data() + 129, "slide", 5);
  std::memcpy(data.data() + 129 + 64, "scrape.wav", 10);
  sounds.SetData(data.data(), data.size());
  mesh.AddNode(sounds, false, 0);
  model.Mesh = &mesh;
  COrientation frame;
  frame.SetIdentity();
  frame.position = TVector(5, 5, 5);
  body.Setup(7, frame, TVector(), TVector(), 0.0f, &model);
  // Setup changes the caller's frame: the origin node's height of 2 is taken off the 5.
  EXPECT_FLOAT_EQ(frame.position.z, 3.0f);
  CResourceRegistry& registry = *world->GetResourceRegistry();
  ASSERT_GE(body.SmashSound, 0);
  EXPECT_STREQ(registry.GetPath(body.SmashSound), registry.GetPath(registry.GetIndex("data/sounds/glass.wav")));
  EXPECT_GE(body.SlideSound, 0);
  EXPECT_EQ(body.ClunkSound, -1);
  EXPECT_EQ(body.ChinkSound, -1);
}

TEST_F(BodyTest, FallingBelowTheLevelDestroys) {
  LoadOctreeLevel();
  SetUpBody();
  // The box's top, at -1, lies under the octree's floor at 0.
  body.Bounds = TBox(TVector(0, 0, -3), TVector(1, 1, -1));
  body.Update(0.1f);
  EXPECT_TRUE(body.IsMarkedForDestroy());
  EXPECT_TRUE(body.IsDestroyed() == false);  // leaving the level is no damage
}

TEST_F(BodyTest, ReplicationDistanceIsTheManhattanDistanceScaled) {
  SetUpBody();
  body.State.Position = TVector(100, -200, 50);
  CPlayer player;
  // The sum is 100 + 200 + 50 = 350, and a hundredth of it is 3.5. The negative coordinate counts
  // by its size.
  EXPECT_FLOAT_EQ(body.GetUpdatePeriod(player), 3.5f);
}

}  // namespace
