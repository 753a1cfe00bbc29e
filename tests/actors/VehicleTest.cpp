/*
 * Drives CVehicle without a mesh file: a hand-filled VehicleModel is handed to SetupWithModel, and
 * the tests then send it messages, input, damage and time steps. One vehicle builds a network
 * message and another handles it, which checks both ends of the format and who may control whom.
 * Sounds are observed through the lists played, modified and stopped, in which a handle is the
 * index of the played entry. Derived fixtures add wheels or a trailer to the model, and they must
 * do so before the vehicle is set up.
 */
#include "actors/Vehicle.h"

#include <cmath>
#include <numbers>

#include "ActorFixtures.h"
#include "actors/Inventory.h"
#include "actors/VehicleHandling.h"
#include "framework/ObjectMessage.h"
#include "framework/Player.h"
#include "particles/ContactEffects.h"
#include "particles/ParticleSystem.h"
#include "platform/DebugSink.h"
#include "spatial/SurfaceMaterial.h"
#include "spatial/Wheel.h"
#include "support/TempDir.h"

namespace {

using actor_test::ActorWorldTest;

class VehicleTest : public ActorWorldTest {
 protected:
  VehicleTest() {
    // Mass and inverse mass are stored separately and have to agree; 1 keeps both simple.
    vehicleModel.Physics.MassProperties.Mass = 1.0f;
    vehicleModel.Physics.MassProperties.InverseMass = 1.0f;
  }
  // A model hands its mesh back to the mesh services when it is destroyed. This one was filled by
  // hand, so the pointer is cleared before the members go.
  ~VehicleTest() override { vehicleModel.Physics.Mesh = nullptr; }

  void SetUpVehicle(CVehicle& vehicle, uint32_t driveType = kFrontWheelDrive) {
    // Written into the shared model before setup. A later call without a drive type puts front
    // wheel drive back.
    vehicleModel.Handling.DriveType = driveType;
    COrientation frame;
    frame.SetIdentity();
    vehicle.SetupWithModel(9, frame, vehicleModel);
  }
  static ObjectMessage View(const std::vector<uint8_t>& bytes) { return ViewOf(bytes); }

  // Declared before the vehicle, so it is destroyed after the vehicle that was set up with it.
  VehicleModel vehicleModel;
  CVehicle vehicle;
};

// On the host only the peer of the controlling player steers the vehicle or
// its inventory; whatever another peer sends for it is dropped.
TEST_F(VehicleTest, OnTheHostOnlyTheControllingPeersMessagesCount) {
  platform::DebugCapture capture;
  world->SetNetworkMode(kNetworkHost);
  std::unique_ptr<CGameObject> pilot = std::make_unique<CPlayer>();
  // The 2 among the arguments is the player's peer, the sender whose messages are accepted below.
  static_cast<CPlayer*>(pilot.get())->Init("Pilot", 1, 2, 10);
  const uint32_t pilotId = world->AddObject(pilot);
  ASSERT_NE(pilotId, kNoObjectId);
  SetUpVehicle(vehicle);
  vehicle.SetOwner(pilotId);
  // The owner alone is not enough; without this flag control messages are ignored even from the
  // right peer.
  vehicle.SetFlag(kObjectControlled, true);
  CVehicle source;
  SetUpVehicle(source);
  source.SteerAngle = 0.5f;
  source.Damage = 5.0f;
  source.SetOwner(pilotId);
  const std::vector<uint8_t> control = source.BuildControlMessage();
  const std::vector<uint8_t> state = source.BuildStateMessage(true);
  struct Case {
    int32_t sender;
    bool applied;
  };
  // The wrong peer goes first and must leave both values at 0; the same bytes from peer 2 are then
  // applied, so the sender is the only difference between the two rounds.
  for (const Case& c : {Case{3, false}, Case{2, true}}) {
    vehicle.SteerAngle = 0.0f;
    vehicle.Damage = 0.0f;
    vehicle.HandleMessage(c.sender, View(control));
    EXPECT_EQ(vehicle.SteerAngle, c.applied ? 0.5f : 0.0f) << c.sender;
    vehicle.HandleMessage(c.sender, View(state));
    EXPECT_EQ(vehicle.Damage, c.applied ? 5.0f : 0.0f) << c.sender;
    // Carries no payload; its effect is checked through the debug line that a dropped request
    // leaves.
    vehicle.HandleMessage(c.sender, View(HeaderOnlyMessage(vehicle.GetId(), kInventoryMessageRequest)));
  }
  EXPECT_TRUE(capture.Contains("CVehicle: Dropping control message from peer 3!\n"));
  EXPECT_TRUE(capture.Contains("CVehicle: Dropping state message from peer 3!\n"));
  EXPECT_TRUE(capture.Contains("CVehicle: Dropping inventory message from peer 3!\n"));
  EXPECT_FALSE(capture.Contains("from peer 2!"));
  world->SetNetworkMode(kNetworkStandalone);
}

TEST_F(VehicleTest, StateMessagesCarryTheMotion) {
  SetUpVehicle(vehicle);
  vehicle.State.Position = TVector(1, 2, 3);
  vehicle.State.Velocity = TVector(4, 0, 0);
  vehicle.SteerAngle = 0.25f;
  vehicle.Damage = 12.0f;
  const std::vector<uint8_t> state = vehicle.BuildStateMessage(true);
  ASSERT_EQ(state.size(), kVehicleStateSize);
  // Fixed byte positions in the message: the message type is at 6 and the object class at 11.
  EXPECT_EQ(state[6], kMessageState);
  EXPECT_EQ(state[11], kVehicleObjectClass);

  CVehicle copy;
  SetUpVehicle(copy);
  EXPECT_TRUE(copy.HandleMessage(0, View(state)));
  EXPECT_FLOAT_EQ(copy.Damage, 12.0f);
  EXPECT_FLOAT_EQ(copy.SteerAngle, 0.25f);
  EXPECT_FLOAT_EQ(copy.State.Velocity.x, 4.0f);

  std::vector<uint8_t> torn(state.begin(), state.begin() + 40);
  // The first byte is changed to the new length as well, so the header agrees with the 40 bytes
  // and it is the state itself that is too short.
  torn[0] = 40;
  CVehicle other;
  SetUpVehicle(other);
  // A torn message still counts as handled, but nothing from it is taken over.
  EXPECT_TRUE(other.HandleMessage(0, View(torn)));
  EXPECT_FLOAT_EQ(other.Damage, 0.0f);
}

TEST_F(VehicleTest, AStateMessageForAnUnknownModelLeavesTheVehicleUnset) {
  CVehicle source;
  SetUpVehicle(source);
  CVehicle fresh;
  // The receiver was never set up and cannot find the model the message names. The message is
  // consumed, yet the vehicle stays unset, so callers should check IsSetUp and not the return
  // value.
  EXPECT_TRUE(fresh.HandleMessage(0, View(source.BuildStateMessage(true))));
  EXPECT_FALSE(fresh.IsSetUp());
}

TEST_F(VehicleTest, DamageMessagesDestroyOnlyOnCrossing) {
  SetUpVehicle(vehicle);
  CVehicle source;
  SetUpVehicle(source);
  // Above the maximum of 100, so the receiver crosses into destruction when it takes this value
  // over.
  source.Damage = 150.0f;
  const std::vector<uint8_t> message = source.BuildDamageMessage();
  ASSERT_EQ(message.size(), 16u);
  vehicle.HandleMessage(0, View(message));
  EXPECT_FLOAT_EQ(vehicle.Damage, 100.0f);  // destruction pins it at the maximum
  EXPECT_FLOAT_EQ(vehicle.GetFadeTimer(), kVehicleFadeOutTime);
  vehicle.Update(1.0f);
  vehicle.HandleMessage(0, View(message));
  // The timer has gone from 4 to 3 in one second. The second message finds the vehicle already
  // destroyed and must not start the fade again, or repeated messages would keep the wreck around.
  EXPECT_FLOAT_EQ(vehicle.GetFadeTimer(), 3.0f);
  // Four more seconds outlast the 3 that are left, after which the vehicle asks to be removed.
  for (int i = 0; i < 4; ++i) vehicle.Update(1.0f);
  EXPECT_TRUE(vehicle.IsMarkedForDestroy());
}

TEST_F(VehicleTest, ControlMessagesNeedTheOwnersControl) {
  SetUpVehicle(vehicle);
  CVehicle source;
  SetUpVehicle(source);
  source.SteerAngle = 0.5f;
  const std::vector<uint8_t> control = source.BuildControlMessage();
  vehicle.HandleMessage(0, View(control));
  EXPECT_FLOAT_EQ(vehicle.SteerAngle, 0.0f);
  vehicle.SetFlag(kObjectControlled, true);
  vehicle.HandleMessage(0, View(control));
  EXPECT_FLOAT_EQ(vehicle.SteerAngle, 0.5f);
  // A message type the vehicle does not know returns false, which tells it apart from one that was
  // handled and ignored.
  const std::vector<uint8_t> other = HeaderOnlyMessage(1, 9);
  EXPECT_FALSE(vehicle.HandleMessage(0, View(other)));
  EXPECT_TRUE(vehicle.HandleMessage(0, View(HeaderOnlyMessage(1, kInventoryMessageState))));
}

TEST_F(VehicleTest, AiDrivingBrakesAtTheTargetAndReversesFromBehind) {
  SetUpVehicle(vehicle);
  // The target is 1 away, inside the 2 passed as the last argument, so the vehicle counts as
  // arrived.
  vehicle.MoveTowards(TVector(1, 0, 0), 0.0f, 0.8f, 2.0f);
  EXPECT_TRUE(vehicle.Brake);
  EXPECT_TRUE(vehicle.Handbrake);
  EXPECT_FLOAT_EQ(vehicle.Controls.Throttle, 0.0f);

  // 0.95 pi is 171 degrees from the heading, almost straight behind. Backing up with full lock is
  // chosen over a wide turn, and the earlier brake is released.
  const float angle = 0.95f * std::numbers::pi_v<float>;
  vehicle.MoveTowards(TVector(100 * std::cos(angle), 100 * std::sin(angle), 0), 0.0f, 0.8f, 2.0f);
  EXPECT_FALSE(vehicle.Brake);
  EXPECT_FLOAT_EQ(vehicle.Controls.Throttle, -0.8f);
  // Compared without its sign, since only the full lock matters here and not the side.
  EXPECT_FLOAT_EQ(std::fabs(vehicle.SteerAngle), vehicleModel.Handling.MaxSteer);

  vehicle.StopMoving();
  EXPECT_TRUE(vehicle.Brake);
}

TEST_F(VehicleTest, AnAircraftNearItsTargetHalvesItsThrottleAndKeepsItsHeading) {
  SetUpVehicle(vehicle, kAircraft);
  vehicle.Controls.Turn = 0.3f;
  // Close to the target the throttle of 0.8 is halved to 0.4. A target at +y gives a negative Side
  // and one below gives a negative Vertical, while Turn keeps the 0.3 set before.
  vehicle.MoveTowards(TVector(5, 5, -5), 0.0f, 0.8f, 1.0f);
  EXPECT_FLOAT_EQ(vehicle.Controls.Throttle, 0.4f);
  EXPECT_FLOAT_EQ(vehicle.Controls.Side, -0.4f);
  EXPECT_FLOAT_EQ(vehicle.Controls.Vertical, -0.4f);
  EXPECT_FLOAT_EQ(vehicle.Controls.Turn, 0.3f);
  // Far away the heading matters again: a target at right angles, along +y, asks for a full turn
  // of -1.
  vehicle.MoveTowards(TVector(0, 100, 0), 0.0f, 0.8f, 1.0f);
  EXPECT_FLOAT_EQ(vehicle.Controls.Turn, -1.0f);
}

TEST_F(VehicleTest, BoostNeedsMoreReserveThanTheStep) {
  SetUpVehicle(vehicle);
  Step(0.5f);
  // Exactly one step's worth is refused, because the reserve must be greater than the 0.5 second
  // step; 0.6 is enough.
  vehicle.BoostReserve = 0.5f;
  vehicle.HandleInput(InputEvent{36});
  EXPECT_FALSE(vehicle.Controls.Boost);
  vehicle.BoostReserve = 0.6f;
  vehicle.HandleInput(InputEvent{36});
  EXPECT_TRUE(vehicle.Controls.Boost);
  EXPECT_FLOAT_EQ(vehicle.GetEventValue(40), 1.0f);
  // The negative code is the release of the same key.
  vehicle.HandleInput(InputEvent{-36});
  EXPECT_FALSE(vehicle.Controls.Boost);
}

TEST_F(VehicleTest, JumpingNeedsAWheelOnTheGround) {
  SetUpVehicle(vehicle);
  // The fixture's model has no wheels of its own, so nothing can touch the ground and the jump
  // adds no upward speed.
  vehicle.HandleInput(InputEvent{33});
  EXPECT_FLOAT_EQ(vehicle.State.Velocity.z, 0.0f);
}

TEST_F(VehicleTest, CrashSoundsPlayWhenDamageCrossesATen) {
  SetUpVehicle(vehicle);
  vehicle.OnAdded(true);
  // The engine loop is already in the list, so crash sounds are counted as a difference and not
  // from zero.
  const size_t engine = played.size();
  struct Case {
    float before;
    float amount;
    bool sound;
  };
  const Case cases[] = {{15.0f, 3.0f, false}, {21.0f, 3.0f, true}, {30.0f, 25.0f, true}, {45.0f, 1.0f, false}};
  for (const Case& c : cases) {
    // Set directly, so each case starts from its own damage and not from what the last one left. A
    // single hit makes at most one sound here, even one of 25.
    vehicle.Damage = c.before;
    const size_t before = played.size();
    vehicle.TakeDamage(nullptr, c.amount);
    EXPECT_EQ(played.size() - before, c.sound ? 1u : 0u) << c.before << " + " << c.amount;
  }
  EXPECT_GE(engine, 1u);  // the engine starts with a sound manager and no AI
}

// The engine's sound id and the handle of its loop are kept apart: stopping
// stops only the loop this vehicle started, and the engine can start again.
TEST_F(VehicleTest, TheEngineLoopIsStoppedByItsHandleAndStartsAgainWhenDriven) {
  SetUpVehicle(vehicle);
  // Without this entry the vehicle's handle would be 0; taking that place shows that the vehicle
  // stops its own handle and not simply the first one.
  played.push_back({});  // somebody else's sound holds handle 0
  vehicle.OnAdded(true);
  const int32_t id = vehicle.GetEngineSound();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].soundId, id);
  EXPECT_TRUE(played[1].loop);
  const int32_t handle = vehicle.GetEngineSoundHandle();
  EXPECT_EQ(handle, 1);

  vehicle.Controls.Throttle = 1.0f;
  vehicle.Drive(0.1f);
  EXPECT_EQ(played.size(), 2u) << "a running engine is not started twice";

  // Out of fuel the loop stops; refuelled and driven, it starts again (as a
  // vehicle does whose script kept it silent when it was added).
  vehicle.Fuel = 0.0f;
  vehicle.Drive(0.1f);
  EXPECT_EQ(stopped, std::vector<int32_t>{handle});
  vehicle.Fuel = 10.0f;
  // Running dry also set the throttle to 0, so it has to be given again before the engine
  // restarts.
  vehicle.Controls.Throttle = 1.0f;
  vehicle.Drive(0.1f);
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[2].soundId, id);
  const int32_t restarted = vehicle.GetEngineSoundHandle();
  EXPECT_EQ(restarted, 2);
  stopped.clear();
  vehicle.OnDestroyed();
  EXPECT_EQ(stopped, std::vector<int32_t>{restarted});
  // Resetting the handle to -1 is what makes the second OnDestroyed harmless. The sound id
  // survives, because it says what to play and not what is playing.
  EXPECT_EQ(vehicle.GetEngineSoundHandle(), -1);
  EXPECT_EQ(vehicle.GetEngineSound(), id);
  vehicle.OnDestroyed();
  EXPECT_EQ(stopped.size(), 1u) << "nothing else is stopped";

}

TEST_F(VehicleTest, TriggerValuesOfTheControls) {
  SetUpVehicle(vehicle);
  vehicle.Controls.Throttle = -0.5f;
  vehicle.Handbrake = true;
  vehicle.ToggleB = true;
  struct Case {
    uint32_t id;
    float expected;
  };
  // The values come back as 0 or 1, so a throttle of -0.5 does not show up as such. Id 40 is the
  // boost, which is off here.
  const Case cases[] = {{40, 0.0f}, {41, 0.0f}, {42, 1.0f}, {43, 1.0f}, {44, 0.0f}, {45, 1.0f}, {0, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(vehicle.GetEventValue(c.id), c.expected) << c.id;
}

TEST_F(VehicleTest, RunningOutOfFuelCutsTheThrottle) {
  SetUpVehicle(vehicle);
  vehicle.Fuel = 0.1f;
  vehicle.Controls.Throttle = 1.0f;
  // Half a second at full throttle needs more than the 0.1 in the tank. The fuel stops at 0
  // instead of going negative.
  vehicle.Drive(0.5f);
  EXPECT_FLOAT_EQ(vehicle.Fuel, 0.0f);
  EXPECT_FLOAT_EQ(vehicle.Controls.Throttle, 0.0f);
}

// Two front wheels on the ground (or not), spinning at `spin` radians a second.
void PutWheelsOnGround(CVehicle& vehicle, CCollisionObject* ground, float spin) {
  for (const auto& wheel : vehicle.GetWheels()) {
    wheel->HitObject = ground;
    // With a radius of 1, the spin in radians a second is also the wheel's ground speed.
    wheel->Radius = 1.0f;
    wheel->Spin = spin;
  }
}

class VehicleWheelTest : public VehicleTest {
 protected:
  // The vehicle gets its wheels from the model during setup, so they have to be there before
  // SetUpVehicle is called.
  VehicleWheelTest() { vehicleModel.Wheels.resize(2); }
};

// The engine's note eases a third of the way to its target each step: the
// wheels' ground speed on the ground, the throttle in the air, idle else.
TEST_F(VehicleWheelTest, TheEnginePitchFollowsTheGroundSpeed) {
  struct Case {
    bool grounded;
    float spin;
    float throttle;
    int32_t target;
  };
  // On the ground the target is 10000 + 400 * speed, held at 28000: speed 10 gives 14000, 30 gives
  // 22000, and 60 would give 34000 but is capped. In the air full throttle gives 16000 and none
  // gives 10000.
  const Case cases[] = {{true, 10.0f, 1.0f, 14000}, {true, 30.0f, 1.0f, 22000}, {true, 60.0f, 1.0f, 28000},
                        {false, 10.0f, 1.0f, 16000}, {false, 10.0f, 0.0f, 10000}};
  for (const Case& c : cases) {
    CVehicle car;
    SetUpVehicle(car);
    car.OnAdded(true);
    // Enough for all the steps below; an empty tank would cut the throttle and stop the loop.
    car.Fuel = 1000.0f;
    CVehicle ground;
    PutWheelsOnGround(car, c.grounded ? &ground : nullptr, c.spin);
    car.Controls.Throttle = c.throttle;
    modified.clear();
    car.Drive(0.01f);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(modified[0].first, car.GetEngineSoundHandle());
    EXPECT_TRUE(modified[0].second.frequencyControl);
    // The note starts from 0, so the first step lands on a third of the target, for example 14000
    // / 3 = 4666.
    EXPECT_EQ(car.GetEngineFrequency(), c.target / 3) << c.spin;
    for (int i = 0; i < 40; ++i) car.Drive(0.01f);
    // A whole-number third of a small gap is 0, as in 2 / 3, so the note may settle just short of
    // its target.
    EXPECT_NEAR(car.GetEngineFrequency(), c.target, 3) << c.spin;
    EXPECT_EQ(modified.back().second.frequency, static_cast<uint32_t>(car.GetEngineFrequency()));
    // The ground object is destroyed before the car, so the wheels must let go of it first.
    PutWheelsOnGround(car, nullptr, 0.0f);
  }
  EXPECT_TRUE(played.back().frequencyControl) << "the engine loop is made with frequency control";
}

TEST_F(VehicleWheelTest, WheelsOnTheGroundRaiseDustAndAskForSlideAndJoltSounds) {
  testing_support::TempDir dir;
  // The paths of the effect files are relative, so the working directory has to be the temporary
  // folder before they are read.
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/particles/dust.psys", "Name = dust\nMaxParticlesLowDetail = 1000\nDefaultParticleSize = 1\n"
                                        "DefaultLifespan = 100\nMaxEmitScalar = 10\nTickGeneratorsSeparate\n"
                                        "VolumeGenerator = { ParticlesPerSecond = 100 EmitCount = 1 Timing = { 1 } }");
  dir.Write("data/particles/contacteffects/contacteffects.ini",
            "contactparticles = ( rolling, DEFAULT_WHEEL, CONCRETE, data/particles/dust.psys )\n");
  InitSurfaceTable();
  RegisterParticleLoader(*world->GetResourceRegistry());
  LoadOctreeLevel();
  auto* level = dynamic_cast<actor_test::OctreeLevel*>(world->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  // Built after the files, the surface table and the particle loader are in place, because it
  // loads its one system straight away.
  CContactEffects effects;
  ASSERT_EQ(effects.GetSystems().size(), 1u);
  level->effects = &effects;
  SetUpVehicle(vehicle);
  vehicle.OnAdded(true);
  CVehicle ground;
  PutWheelsOnGround(vehicle, &ground, 0.0f);
  vehicle.State.Velocity = TVector(3, 0, 0);
  for (const auto& wheel : vehicle.GetWheels()) {
    wheel->Gripping = 1;
    wheel->Contact.HitNormal = TVector(0, 0, 1);
  }
  vehicle.WheelEffects(0.1f);
  EXPECT_GT(effects.GetSystems().front()->GetLiveCount(), 0u) << "rolling wheels raise dust";

  // Slow, nothing; fast with sliding wheels and a bumped suspension, a long
  // step always asks for both sounds, once each.
  const size_t before = played.size();
  // At a speed of 0.5 even a step of 100 seconds stays silent, so it is the speed that holds the
  // sounds back and not chance.
  vehicle.State.Velocity = TVector(0.5f, 0, 0);
  vehicle.WheelEffects(100.0f);
  EXPECT_EQ(played.size(), before);
  vehicle.State.Velocity = TVector(3, 0, 0);
  for (const auto& wheel : vehicle.GetWheels()) {
    wheel->Gripping = 0;
    wheel->WheelVelocity = TVector(3, 0, 0);  // a locked wheel skids at the body's speed
    wheel->Params.SuspensionLength = 1.0f;
    wheel->Extension = 0.9f;
  }
  vehicle.WheelEffects(100.0f);
  // Two sounds in all, one slide and one jolt, although both wheels slide and both are bumped.
  ASSERT_EQ(played.size(), before + 2);
  for (size_t i = before; i < played.size(); ++i) {
    EXPECT_TRUE(played[i].is3D);
    EXPECT_FALSE(played[i].loop);
    EXPECT_FLOAT_EQ(played[i].maxDistance, 50.0f);
  }
  // The effects are a local and must not be left in a level that outlives them.
  level->effects = nullptr;
}

// Gives the model a linked second model, from which setup makes a trailer joined at the two hitch
// points. Both bodies carry realistic mass and inertia, since the coupling works by pushing them
// against each other.
class VehicleTrailerTest : public VehicleTest {
 protected:
  VehicleTrailerTest() {
    vehicleModel.Linked = std::make_unique<VehicleModel>();
    VehicleModel& trailer = *vehicleModel.Linked;
    // A car and its trailer of a tonne each, boxes of 5 x 2 x 2 metres.
    for (MassProperties* mass : {&vehicleModel.Physics.MassProperties, &trailer.Physics.MassProperties}) {
      mass->Mass = 1000.0f;
      mass->InverseMass = 0.001f;
      // Inertia of a solid box about its centre, mass / 12 times the squares of the two other
      // sides: 1000 / 12 * (4 + 4) = 667 about the length and 1000 / 12 * (25 + 4) = 2417 about
      // the others.
      mass->Inertia.SetValues(667.0f, 0, 0, 0, 2417.0f, 0, 0, 0, 2417.0f);
      // Must stay the inverse of the matrix above; as that one is diagonal, each entry is just its
      // reciprocal.
      mass->InverseInertia.SetValues(1.0f / 667.0f, 0, 0, 0, 1.0f / 2417.0f, 0, 0, 0, 1.0f / 2417.0f);
    }
    vehicleModel.LinkedHitch = TVector(-3, 0, 0);
    trailer.Hitch = TVector(2, 0, 0);
    // Without gravity the pair does not fall, so all the trailer's motion comes from the coupling.
    vehicleModel.Physics.Environment.Gravity = TVector();
    trailer.Physics.Environment.Gravity = TVector();
  }
};

TEST_F(VehicleTrailerTest, TheTrailerHangsAtTheHitchAndFollowsItsTractor) {
  LoadOctreeLevel();
  COrientation start;
  start.SetIdentity();
  start.position = TVector(30, 50, 50);
  vehicle.SetupWithModel(9, start, vehicleModel);
  CVehicle* trailer = vehicle.GetTrailer();
  ASSERT_NE(trailer, nullptr);
  EXPECT_EQ(trailer->GetTrailer(), nullptr);
  // The car's hitch is 3 behind its centre and the trailer's 2 ahead of its own: 30 - 3 - 2 = 25.
  EXPECT_NEAR(trailer->State.Position.x, 25.0f, 1e-5f) << "placed so the hitches meet";
  EXPECT_NEAR((vehicle.GetTractorHitch() - vehicle.GetTrailerHitch()).Length(), 0.0f, 1e-5f);

  // Pulled along and then round a bend, the coupling holds.
  vehicle.State.Velocity = TVector(4, 0, 0);
  float widest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    if (i == 100) vehicle.State.Velocity = TVector(3, 2, 0);
    // Only the tractor is stepped and given a velocity; the trailer has to be moved along by it.
    // The widest gap of all 300 steps is kept, so a brief break in the coupling shows up too.
    vehicle.Step(0.033f);
    widest = std::max(widest, (vehicle.GetTractorHitch() - vehicle.GetTrailerHitch()).Length());
  }
  EXPECT_LT(widest, 0.2f);
  EXPECT_GT(trailer->State.Position.x, 35.0f) << "the trailer came along";
  EXPECT_GT(trailer->State.Position.y, 51.0f) << "and round the bend";
  // The vehicle is destroyed before the world that owns the octree, so it is taken out while both
  // still exist.
  world->GetOctree()->RemoveObject(&vehicle);
}

}  // namespace
