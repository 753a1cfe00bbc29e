/*
 * Checks the observer camera through its focus point, where the line of sight meets the viewed
 * floor, and the distance to that point. Tests pose a fresh camera with LookingDown or AtDistance,
 * make a move, then work out focus and pitch again from view.frame. Most moves must keep one
 * quantity while changing another, so both are compared. The world fixture at the end adds keys,
 * cursor and time scale, which the plain tests do without.
 */
#include "ship/PlayerCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/VirtualKeys.h"
#include "framework/WorldFakes.h"

namespace {

constexpr float kPi = 3.14159265f;

// A camera at the given height above a floor at 0, looking down at the pitch
// and along +x.
std::unique_ptr<CNewObserverCam> LookingDown(float height, float pitch) {
  auto camera = std::make_unique<CNewObserverCam>();
  COrientation frame;
  // Row 0 is the line of sight, row 1 the side and row 2 the up direction. They stay of unit
  // length and at right angles at any pitch; a growing pitch lowers row 0 and tips row 2 forward.
  frame.matrix.SetRow(0, TVector(std::cos(pitch), 0.0f, -std::sin(pitch)));
  frame.matrix.SetRow(1, TVector(0.0f, 1.0f, 0.0f));
  frame.matrix.SetRow(2, TVector(std::sin(pitch), 0.0f, std::cos(pitch)));
  frame.position = TVector(0.0f, 0.0f, height);
  camera->SetPose(frame, 1.0f, 0, 0.0f, 0);
  return camera;
}

// The line of sight drops sin(pitch) per unit travelled, so this height puts the floor at 0
// exactly the wanted distance along it: 100 gives a height of about 71.7.
std::unique_ptr<CNewObserverCam> AtDistance(float distance) { return LookingDown(distance * std::sin(0.8f), 0.8f); }

TVector FocusOf(const CNewObserverCam& camera) {
  return camera.view.frame.position + camera.view.frame.GetAxis(0) * camera.GetFocusDistance();
}

float Pitch(const CNewObserverCam& camera) {
  const TVector f = camera.view.frame.GetAxis(0);
  // Negating z makes a downward look positive, so this gives back the pitch passed to LookingDown.
  return std::atan2(-f.z, std::hypot(f.x, f.y));
}

class DeckBox final : public PlayerCameraShipView {
 public:
  float GetViewedFloorHeight() const override { return 5.0f; }
  TBox GetDecksBox() const override { return TBox(TVector(-50, -10, 0), TVector(50, 10, 20)); }
};

}  // namespace

TEST(PlayerCameraTest, ZoomKeepsTheFocusDistanceBetweenFifteenAndFourHundred) {
  struct Case {
    float distance;
    float amount;
    float expected;
  };
  // A positive amount moves closer. 300 with -200 would be 500 and stops at 400; 20 with 10 would
  // be 10 and stops at 15. The last case starts beyond the range and moves in to 450, so it is not
  // pulled to 400 at once.
  const Case cases[] = {{300, -200, 400}, {20, 10, 15}, {100, 10, 90}, {400, -10, 400}, {15, 5, 15}, {500, 50, 450}};
  for (const Case& c : cases) {
    auto camera = AtDistance(c.distance);
    camera->Zoom(c.amount);
    EXPECT_NEAR(camera->GetFocusDistance(), c.expected, 1e-3f) << c.distance << " " << c.amount;
  }
}

TEST(PlayerCameraTest, TiltStopsAtItsPitchLimitsAboutTheSamePoint) {
  struct Case {
    float angle;
    float pitch;
  };
  // From a pitch of 0.5, adding 1.0 would give 1.5 and stops at 1.2, taking 1.0 away stops at
  // 0.35, and 0.2 fits and gives 0.7.
  for (const Case& c : {Case{1.0f, 1.2f}, Case{-1.0f, 0.35f}, Case{0.2f, 0.7f}}) {
    auto camera = LookingDown(50.0f, 0.5f);
    const TVector focus = FocusOf(*camera);
    const float distance = camera->GetFocusDistance();
    camera->Tilt(c.angle);
    EXPECT_NEAR(Pitch(*camera), c.pitch, 1e-4f) << c.angle;
    EXPECT_NEAR(camera->GetFocusDistance(), distance, 1e-3f);
    EXPECT_NEAR(FocusOf(*camera).x, focus.x, 1e-3f);
  }
}

TEST(PlayerCameraTest, OrbitTurnsAboutTheFocusPoint) {
  auto camera = LookingDown(50.0f, 0.6f);
  const TVector focus = FocusOf(*camera);
  const float distance = camera->GetFocusDistance();
  camera->Orbit(kPi / 2.0f);
  EXPECT_NEAR(camera->GetFocusDistance(), distance, 1e-3f);
  EXPECT_NEAR(FocusOf(*camera).x, focus.x, 1e-3f);
  EXPECT_NEAR(FocusOf(*camera).y, focus.y, 1e-3f);
  // The camera starts along +x, so a quarter turn moves the whole horizontal part of its
  // direction, cos(0.6), onto y. The absolute value leaves the turning direction open.
  EXPECT_NEAR(std::fabs(camera->view.frame.GetAxis(0).y), std::cos(0.6f), 1e-4f);
}

TEST(PlayerCameraTest, FocusOnCentresThePointWithoutTurning) {
  auto camera = LookingDown(50.0f, 0.9f);
  const TVector forward = camera->view.frame.GetAxis(0);
  camera->FocusOn(TVector(10.0f, 20.0f, 0.0f));
  EXPECT_NEAR(FocusOf(*camera).x, 10.0f, 1e-3f);
  EXPECT_NEAR(FocusOf(*camera).y, 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->view.frame.GetAxis(0).x, forward.x);
}

TEST(PlayerCameraTest, PanBuildsUpToOneAndAHalfFocusDistancesPerSecond) {
  auto camera = AtDistance(100.0f);
  // Thirty ticks of 0.033 are about one second, long enough for the speed to reach its top value
  // of 1.5 * 100 = 150.
  for (int tick = 0; tick < 30; ++tick) camera->Pan(CameraPanInput{true, false, false, false}, 0.033f);
  EXPECT_NEAR(camera->velocity.y, 150.0f, 1e-2f);
  EXPECT_NEAR(camera->velocity.x, 0.0f, 1e-3f);
  EXPECT_NEAR(camera->GetFocusDistance(), 100.0f, 1e-2f);
}

TEST(PlayerCameraTest, WithoutInputTheCameraSlowsAndStops) {
  auto camera = AtDistance(100.0f);
  camera->velocity = TVector(10.0f, 0.0f, 0.0f);
  // Each tick keeps 0.6 of the speed. After 1.296 the next value would be 0.778, which is taken as
  // standing still, so the camera comes to a full stop.
  for (float expected : {6.0f, 3.6f, 2.16f, 1.296f, 0.0f}) {
    camera->Pan(CameraPanInput{}, 0.033f);
    EXPECT_NEAR(camera->velocity.x, expected, 1e-4f);
  }
  EXPECT_FLOAT_EQ(camera->damping, 0.6f);
}

TEST(PlayerCameraTest, StaysOverTheDecksAndWithinReach) {
  // Declared before the camera, so it outlives the camera that is given its address.
  DeckBox decks;
  // The viewed floor is at 5 here, so that height is added to make the starting focus distance
  // 500.
  auto camera = LookingDown(5.0f + 500.0f * std::sin(0.8f), 0.8f);
  camera->SetShipView(&decks);
  camera->FocusOn(TVector(100.0f, -30.0f, 5.0f));
  // A tick without input is enough to apply the limits: the focus goes from (100, -30) to the deck
  // corner (50, -10) and the distance from 500 to 400.
  camera->Pan(CameraPanInput{}, 0.033f);
  EXPECT_NEAR(FocusOf(*camera).x, 50.0f, 1e-2f);
  EXPECT_NEAR(FocusOf(*camera).y, -10.0f, 1e-2f);
  EXPECT_NEAR(camera->GetFocusDistance(), 400.0f, 1e-2f);
}

TEST(PlayerCameraTest, ZoomKeysAndActions) {
  struct Case {
    InputEvent event;
    float expected;
  };
  const Case cases[] = {{{kInputKeyDown, static_cast<float>(vk::kAdd)}, 90.0f},
                        {{kInputKeyDown, static_cast<float>(vk::kSubtract)}, 110.0f},
                        {{15}, 90.0f},
                        {{16}, 110.0f},
                        {{kInputKeyDown, 65.0f}, 100.0f}};
  for (const Case& c : cases) {
    auto camera = AtDistance(100.0f);
    camera->HandleInput(c.event);
    EXPECT_NEAR(camera->GetFocusDistance(), c.expected, 1e-3f);
  }
  EXPECT_EQ(CNewObserverCam().GetCameraType(), 1001u);
}

class PlayerCameraWorldTest : public world_test::WorldFixture {};

TEST_F(PlayerCameraWorldTest, PansInRealTimeFromKeysAndScreenEdges) {
  input->cursorX = 400;
  input->cursorY = 300;
  EXPECT_FALSE(ReadCameraPanInput().Any());
  input->cursorX = 0;
  EXPECT_TRUE(ReadCameraPanInput().left);
  input->cursorX = 799;
  EXPECT_TRUE(ReadCameraPanInput().right);
  // Back in the middle, so that only the key can set the flag. The key stays down and drives the
  // camera in the updates below.
  input->cursorX = 400;
  input->keysDown.insert(vk::kUp);
  EXPECT_TRUE(ReadCameraPanInput().up);

  COrientation focus;
  auto normal = AtDistance(100.0f);
  auto fast = AtDistance(100.0f);
  for (int tick = 0; tick < 10; ++tick) normal->UpdateCamera(focus, 0.033f, nullptr, nullptr);
  // Doubling both the time scale and the elapsed time must give the same path, since 0.066 / 2 is
  // 0.033. The normal camera has to finish its ticks before the scale changes.
  world->SetTimeScale(2.0f);
  for (int tick = 0; tick < 10; ++tick) fast->UpdateCamera(focus, 0.066f, nullptr, nullptr);
  EXPECT_NEAR(fast->view.frame.position.x, normal->view.frame.position.x, 1e-3f);
  // Both cameras start at x = 0; without this check two that stood still would pass as equal.
  EXPECT_GT(normal->view.frame.position.x, 1.0f);
}
