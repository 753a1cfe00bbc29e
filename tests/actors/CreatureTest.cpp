/*
 * Drives a creature through steering, player input, damage, network messages and trigger values,
 * mostly without a world or a level. A test subclass replaces the input queries with plain fields,
 * so a test sets actions and flags first, then calls a control method and reads the movement,
 * heading or gait that results. Messages are built by one creature and read by another, or written
 * and read back, to show what precision survives. The last test does load a level, since it needs
 * a camera to look through.
 */
#include "actors/Creature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ActorFixtures.h"
#include "framework/GameObjectFactory.h"
#include "level/GenericCam.h"
#include "platform/DebugSink.h"

namespace {

// A creature with set input actions that counts its deaths.
class TestCreature : public CCreature {
 public:
  // Counts the call and then passes it on, so the creature still dies in the usual way.
  void OnDestroyed() override {
    ++deaths;
    CCreature::OnDestroyed();
  }
  std::map<uint32_t, float> actions;
  int deaths = 0;
  bool local = false;
  bool captured = false;

 protected:
  bool IsLocalAvatar() const override { return local; }
  bool InputCaptured() const override { return captured; }
  float ActionValue(uint32_t action) const override {
    auto found = actions.find(action);
    // An action that was not set reads as zero, like a control at rest.
    return found != actions.end() ? found->second : 0.0f;
  }
};

float Heading(const CCreature& creature) {
  // The first two matrix entries are the x and y of the forward axis, so the angle is 0 along +x,
  // grows to the left and lies between -pi and pi.
  return std::atan2(creature.GetBodyFrame().m[1], creature.GetBodyFrame().m[0]);
}

TEST(CreatureTest, TurnTowardsStopsAtTheDirectionOrTurnsOneStep) {
  struct Case {
    float angle;
    float turned;
    float remaining;
  };
  // At full rate a creature turns 4.5 radians a second. A target at 0.1 is closer than one step
  // and is reached with nothing left; one at 1.0 leaves 0.5, and the sign of what is left gives
  // the side.
  const float dt = 0.5f / 4.5f;  // one step of 0.5 radians at full rate
  for (const Case& c : {Case{0.1f, 0.1f, 0.0f}, Case{1.0f, 0.5f, 0.5f}, Case{-1.0f, -0.5f, -0.5f}}) {
    TestCreature creature;
    const float remaining = creature.TurnTowards(TVector(std::cos(c.angle), std::sin(c.angle), 0.0f), 1.0f, dt);
    EXPECT_NEAR(remaining, c.remaining, 1e-4f) << c.angle;
    EXPECT_NEAR(Heading(creature), c.turned, 1e-4f) << c.angle;
  }
}

TEST(CreatureTest, DeadCreaturesDoNotTurnOrMove) {
  TestCreature creature;
  // Full damage kills, and the calls below then return without turning or moving anything.
  creature.SetDamage(100.0f);
  EXPECT_FLOAT_EQ(creature.TurnTowards(TVector(0, 1, 0), 1.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Heading(creature), 0.0f);
  creature.MoveTowards(TVector(10, 0, 0), 1.0f, 1.0f, 0.1f);
  EXPECT_FLOAT_EQ(creature.GetMoveX(), 0.0f);
}

TEST(CreatureTest, CrouchingCreatureTurnsButDoesNotMove) {
  TestCreature creature;
  creature.Crouch();
  creature.SetMoveDirection(1.0f, 0.0f);
  creature.actions[32] = 1.0f;
  creature.Steer(0.1f);
  // The move direction is set, yet crouching holds the wanted velocity at zero, while the yaw
  // action still turns the body.
  EXPECT_FLOAT_EQ(creature.GetDesiredVelocity()[0], 0.0f);
  EXPECT_GT(Heading(creature), 0.0f);  // a positive yaw turns left
  creature.Run();
  creature.Steer(0.1f);
  // The direction set before crouching still applies. One step brings the wanted velocity to 10 *
  // 0.1 * 5 = 5, half the running speed of 10.
  EXPECT_FLOAT_EQ(creature.GetDesiredVelocity()[0], 10.0f * 0.1f * 5.0f);
}

TEST(CreatureTest, PitchStaysWithinTheLimit) {
  TestCreature creature;
  creature.actions[30] = 1.0f;
  // A step of 100 seconds overshoots by far, so the result shows the clamp and not the rate.
  creature.Steer(100.0f);
  EXPECT_FLOAT_EQ(creature.GetPitch(), 1.0f);
  // The first action is released so that the two do not work against each other.
  creature.actions[30] = 0.0f;
  creature.actions[29] = 1.0f;
  creature.Steer(100.0f);
  EXPECT_FLOAT_EQ(creature.GetPitch(), -1.0f);
}

TEST(CreatureTest, PlayerInputChoosesGaitAndScalesLongInput) {
  struct Case {
    float walk;
    float sneak;
    float left;
    float forward;
    int32_t gait;
    float inputLength;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 1.0f, kGaitWalk, 1.0f},
      {0.0f, 1.0f, 0.5f, 0.0f, kGaitSneak, 0.5f},
      {0.0f, 0.0f, 0.0f, 1.0f, kGaitRun, 1.0f},
  };
  // Walk wins when walk and sneak are both held, and run is the gait when neither is. Left and
  // forward at 1 have a length of 1.41 and are scaled down to 1, but an input of 0.5 is not
  // stretched.
  for (const Case& c : cases) {
    TestCreature creature;
    creature.actions = {{41, c.walk}, {40, c.sneak}, {21, c.left}, {23, c.forward}};
    creature.PlayerInput();
    EXPECT_EQ(creature.GetGait(), c.gait);
    EXPECT_NEAR(std::hypot(creature.GetInputX(), creature.GetInputY()), c.inputLength, 1e-5f);
    // Forward input moves along +x, the default view, and left input along +y.
    EXPECT_NEAR(creature.GetMoveX(), creature.GetInputY(), 1e-5f);
    EXPECT_NEAR(creature.GetMoveY(), creature.GetInputX(), 1e-5f);
  }
}

TEST(CreatureTest, CapturedInputLeavesTheLocalAvatarStanding) {
  struct Case {
    bool local;
    bool captured;
    float moveX;
  };
  // Input reaches the movement only for a local avatar whose input is not captured; in the other
  // two cases both the movement and the stored input stay at zero.
  for (const Case& c : {Case{true, false, 1.0f}, Case{true, true, 0.0f}, Case{false, false, 0.0f}}) {
    TestCreature creature;
    creature.local = c.local;
    creature.captured = c.captured;
    creature.actions = {{23, 1.0f}};
    creature.Control(0.1f);
    EXPECT_FLOAT_EQ(creature.GetMoveX(), c.moveX) << c.local << c.captured;
    EXPECT_FLOAT_EQ(creature.GetInputY(), c.moveX) << c.local << c.captured;
  }
}

TEST(CreatureTest, DamageTravelsInHundredthsAndKillsOnce) {
  TestCreature sender;
  sender.SetDamage(57.349f);
  const std::vector<uint8_t> message = sender.BuildDamageMessage();
  ASSERT_EQ(message.size(), kCreatureDamageMessageSize);
  TestCreature receiver;
  EXPECT_TRUE(receiver.HandleMessage(0, ViewOf(message)));
  // The damage is cut to whole hundredths, not rounded: 57.349 becomes 5734 and comes back as
  // 57.34.
  EXPECT_NEAR(receiver.Damage, 57.34f, 1e-4f);

  receiver.SetDamage(90.0f);
  receiver.SetDamage(120.0f);
  receiver.SetDamage(130.0f);
  // 90 leaves it alive, 120 kills it, and 130 finds it already dead, so the count stays at one.
  EXPECT_EQ(receiver.deaths, 1);
  EXPECT_FALSE(receiver.IsAlive());
}

TEST(CreatureTest, StateRecordRoundTrip) {
  CreatureState state;
  state.position = TVector(1.5f, 2.5f, 3.5f);
  state.velocity = TVector(-1.234f, 0.5f, 2.0f);
  state.heading = 0.75f;
  state.gait = kGaitSneak;
  state.moveX = 0.6f;
  state.moveY = -0.8f;
  state.jumpStartHeight = 4.0f;
  state.fallHeight = 0.25f;
  state.airTime = 1.5f;
  ByteWriter out;
  WriteCreatureState(out, state);
  ASSERT_EQ(out.Size(), kCreatureStateRecordSize);
  EXPECT_EQ(out.Buffer()[21], 0xFF);
  ByteReader in(out.Buffer().data(), out.Size());
  const CreatureState back = ReadCreatureState(in);
  // Velocity travels in hundredths, so -1.234 comes back as -1.23. The heading, the direction and
  // the times are held to a much finer tolerance.
  EXPECT_NEAR(back.velocity.x, -1.23f, 1e-5f);
  EXPECT_NEAR(back.heading, 0.75f, 1e-6f);
  EXPECT_EQ(back.gait, kGaitSneak);
  EXPECT_NEAR(back.moveY, -0.8f, 1e-6f);
  EXPECT_NEAR(back.airTime, 1.5f, 1e-6f);
}

TEST(CreatureTest, PositionOutsideTheLevelMovesNothingButTakesTheRest) {
  platform::DebugCapture capture;
  TestCreature creature;
  CreatureState state;
  state.position = TVector(5, 5, 5);
  state.velocity = TVector(1, 2, 0);
  state.gait = kGaitRun;
  state.heading = 0.5f;
  creature.ApplyState(state);  // no level: no valid box
  EXPECT_TRUE(capture.Contains("CCreature: Error In Position Update! (5.000000,5.000000,5.000000)\n"));
  // The position is refused on its own: the creature stays where it was, while gait, velocity and
  // heading are still taken from the state.
  EXPECT_FLOAT_EQ(creature.Placement.position.x, 0.0f);
  EXPECT_EQ(creature.GetGait(), kGaitRun);
  EXPECT_FLOAT_EQ(creature.Velocity.y, 2.0f);
  EXPECT_NEAR(Heading(creature), 0.5f, 1e-5f);
}

TEST(CreatureTest, StateMessageLayout) {
  platform::DebugCapture capture;
  TestCreature creature;
  creature.SetId(12);
  creature.Placement.position = TVector(-1, 0, 0);
  const std::vector<uint8_t> message = creature.BuildStateMessage(true);
  ASSERT_EQ(message.size(), kCreatureStateMessageSize);
  EXPECT_EQ(message[6], kMessageState);
  EXPECT_EQ(message[11], kObjectTypeCreature);
  // A bad position of its own is only reported. The message is still built at its full size.
  EXPECT_TRUE(capture.Contains("CCreature: Error In Current Position! (-1.000000,0.000000,0.000000)\n"));
  EXPECT_EQ(creature.BuildControlMessage().size(), kCreatureControlMessageSize);
}

TEST(CreatureTest, TriggerValues) {
  TestCreature creature;
  // The air time must be set first, because the walking and airborne triggers depend on whether
  // the creature stands on the ground.
  creature.SetAirTime(0.0f);  // on the ground
  struct Case {
    uint32_t id;
    int32_t gait;
    float expected;
  };
  const Case cases[] = {{0, kGaitWalk, 1.0f},  {80, kGaitWalk, 1.0f}, {81, kGaitWalk, 0.0f}, {81, kGaitRun, 1.0f},
                        {82, kGaitSneak, 1.0f}, {85, kGaitCrouch, 1.0f}, {83, kGaitWalk, 0.0f}, {84, kGaitWalk, 0.0f},
                        {999, kGaitWalk, 0.0f}};
  // Ids 80, 81, 82 and 85 answer for walk, run, sneak and crouch. An unknown id such as 999 gives
  // 0.
  for (const Case& c : cases) {
    creature.SetGait(c.gait);
    EXPECT_FLOAT_EQ(creature.GetLocalTriggerValue(c.id), c.expected) << c.id;
  }
}

TEST(CreatureTest, AiViewAnswers) {
  TestCreature creature;
  creature.SetDamage(25.0f);
  EXPECT_FLOAT_EQ(creature.GetHealthFraction(), 0.75f);
  creature.Velocity = TVector(3, 4, 0);
  // The speed of (3, 4) is 5, half the running speed of 10.
  EXPECT_FLOAT_EQ(creature.GetSpeedFraction(), 0.5f);
  creature.Sneak();
  EXPECT_EQ(creature.GetGait(), kGaitSneak);
  creature.MoveAlong(TVector(0, 2, 0), 0.5f, 1.0f);
  // Only the direction of the vector counts, not its length of 2, so the movement is the rate of
  // 0.5.
  EXPECT_FLOAT_EQ(creature.GetMoveY(), 0.5f);
  creature.StopMoving();
  EXPECT_FLOAT_EQ(creature.GetMoveY(), 0.0f);
  EXPECT_STREQ(creature.GetName(), "<Creature>");
  EXPECT_EQ(creature.GetGameObject(), &creature);
}

}  // namespace

namespace {

TEST(CreatureTest, SpawnedCreatureFallsAndFindsItsRecordsEmpty) {
  TestCreature creature;
  COrientation frame;
  frame.position = TVector(3, 4, 5);
  frame.matrix.RotateZ(-0.25f);
  creature.Spawn(-1, frame, "Guard");
  EXPECT_EQ(creature.GetAIName(), "Guard");
  ASSERT_NE(creature.GetInventory(), nullptr);
  ASSERT_NE(creature.GetPerception(), nullptr);
  EXPECT_NE(creature.Flags & kCreatureColliderFlag, 0u);
  // The matrix turns the other way round from the heading: rotating by -0.25 gives a heading of
  // +0.25.
  EXPECT_NEAR(Heading(creature), 0.25f, 1e-5f);
  creature.Update(0.1f);
  // With no level there is no ground to hold the creature, so one update already gives it a
  // downward speed, and the land time stays at -1.
  EXPECT_LT(creature.Velocity.z, 0.0f);
  EXPECT_FLOAT_EQ(creature.GetFallHeight(), 10.0f);
  EXPECT_FLOAT_EQ(creature.GetLandTime(), -1.0f);
  COrientation placed;
  placed.position = TVector(1, 1, 1);
  EXPECT_FLOAT_EQ(creature.SetPlacement(placed, true), 10.0f);
  EXPECT_FLOAT_EQ(creature.Placement.position.z, 1.0f);
}

// The view depends on the level's camera, so these cases need the fixture's world.
class CreatureViewTest : public actor_test::ActorWorldTest {};

TEST_F(CreatureViewTest, TheLocalAvatarIsHiddenOnlyInThePlayersOwnLivingView) {
  LoadOctreeLevel();
  auto* level = dynamic_cast<actor_test::OctreeLevel*>(world->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  CObserverCam camera;
  level->camera = &camera;
  struct Case {
    bool local;
    uint32_t mode;
    float damage;
    bool hidden;
  };
  // The first case meets every condition for hiding: a local avatar, camera mode 1 and a living
  // creature. The others each change one of them, and the creature is shown again.
  const Case cases[] = {{true, 1, 0.0f, true}, {true, 0, 0.0f, false}, {true, 2, 0.0f, false},
                        {false, 1, 0.0f, false}, {true, 1, 100.0f, false}};
  for (const Case& c : cases) {
    TestCreature creature;
    creature.local = c.local;
    creature.SetDamage(c.damage);
    camera.mode = c.mode;
    EXPECT_EQ(creature.SeenFromOwnEyes(), c.hidden) << c.local << " " << c.mode << " " << c.damage;
  }
  // The level lives on until the fixture is torn down, but the camera ends with this test, so the
  // level must let go of it here.
  level->camera = nullptr;
}

}  // namespace
