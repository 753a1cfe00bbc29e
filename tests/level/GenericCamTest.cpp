/*
 * Checks camera motion, field of view and input handling by calling the cameras directly, without
 * a world or a level. Observer cameras are posed, given actions or a mesh to follow, and updated
 * with a chosen time step so that the results can be worked out by hand. Mesh-animated cameras are
 * attached to nodes of a small parsed mesh. Held actions come through a fake control interface,
 * while single presses come as input events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "level/GenericCam.h"
#include "LevelObjectFixtures.h"

namespace {

using level_objects::ParseMesh;
using level_objects::SquareWithNodes;

class FakeControls : public CControlInterface {
 public:
  // Looks the action up before indexing, since indexing a map would add an entry for a missing
  // key. Actions not listed read as 0.
  float GetActionValue(uint32_t action) override { return values.count(action) ? values[action] : 0.0f; }
  std::map<uint32_t, float> values;
};

COrientation Identity() {
  COrientation frame;
  frame.SetIdentity();
  return frame;
}

// Sets the code alone. The tests pass a negative code for the release of the action with the same
// positive number.
InputEvent Action(int32_t code) {
  InputEvent event;
  event.code = code;
  return event;
}

// Velocity alone does not move a camera that has had no SetPose call, so that call has to come
// before updates.
TEST(ObserverCamTest, DoesNothingUntilPosed) {
  CObserverCam camera;
  camera.velocity = TVector(1, 0, 0);
  camera.UpdateCamera(Identity(), 0.5f, nullptr, nullptr);
  EXPECT_EQ(camera.view.frame.position.x, 0.0f);
}

TEST(ObserverCamTest, SpeedOfTheForwardThrust) {
  struct Case {
    std::map<uint32_t, float> actions;
    float speed;
  };
  // Thrust alone gives 30. Action 36 raises it to 100 and action 40 lowers it to 3; with both
  // held, 36 wins.
  const Case cases[] = {{{{37, 1.0f}}, 30.0f},
                        {{{37, 1.0f}, {36, 1.0f}}, 100.0f},
                        {{{37, 1.0f}, {40, 1.0f}}, 3.0f},
                        {{{37, 1.0f}, {36, 1.0f}, {40, 1.0f}}, 100.0f}};
  for (const Case& c : cases) {
    CObserverCam camera;
    // A damping of 1.0 takes that factor out of the result and leaves just the part that depends
    // on the time step.
    camera.SetPose(Identity(), kObserverFree, 1.0f, 0);
    FakeControls controls;
    controls.values = c.actions;
    const float dt = 0.1f;
    // For the first case the velocity ends at 30 x 0.1 x 0.9 = 2.7.
    camera.UpdateCamera(Identity(), dt, &controls, nullptr);
    // velocity = speed x dt, then damped by (1 - dt) x 1.0.
    EXPECT_NEAR(camera.velocity.x, c.speed * dt * (1.0f - dt), 1e-4f) << c.speed;
  }
}

TEST(ObserverCamTest, DampingWithoutInput) {
  CObserverCam camera;
  camera.SetPose(Identity(), kObserverFree, 0.95f, 0);
  camera.velocity = TVector(10, 0, 0);
  const float dt = 0.2f;
  camera.UpdateCamera(Identity(), dt, nullptr, nullptr);
  // 10 x 0.95 x 0.8 = 7.6. The position then moves by the damped velocity, 7.6 x 0.2 = 1.52, so
  // damping has to come before the move.
  EXPECT_NEAR(camera.velocity.x, 9.5f * (1.0f - dt), 1e-5f);
  EXPECT_NEAR(camera.view.frame.position.x, 9.5f * (1.0f - dt) * dt, 1e-5f);
}

TEST(ObserverCamTest, ModeActionCyclesAndResetsZoom) {
  CObserverCam camera;
  camera.SetPose(Identity(), kObserverFree, 0.95f, 0);
  // Four modes in a ring, starting from the free one. Zoom is set to 3 in each round to show that
  // a mode change resets it.
  for (uint32_t expected : {1u, 2u, 3u, 0u}) {
    camera.zoom = 3.0f;
    camera.HandleInput(Action(18));
    EXPECT_EQ(camera.mode, expected);
    EXPECT_EQ(camera.zoom, 1.0f);
  }
  camera.HandleInput(Action(15));
  EXPECT_EQ(camera.zoomRate, CObserverCam::kZoomIn);
  // Letting go of zoom brings the rate back to 1, which leaves the zoom as it is.
  camera.HandleInput(Action(-15));
  EXPECT_EQ(camera.zoomRate, 1.0f);
  camera.HandleInput(Action(16));
  EXPECT_EQ(camera.zoomRate, CObserverCam::kZoomOut);
}

TEST(ObserverCamTest, FramingUsesTheDistanceEstimate) {
  std::unique_ptr<MeshData> mesh = ParseMesh(SquareWithNodes("box", {}));
  ASSERT_TRUE(mesh);
  COrientation place = Identity();
  place.position = TVector(3, -4, 1);
  CMeshInstance follow;
  follow.Init(mesh.get(), &place, nullptr);
  CObserverCam camera;
  camera.SetPose(Identity(), kObserverFrame, 0.95f, 0);
  // A time step of 0 keeps velocity out of the result. The exact distance would be about 5.1; the
  // estimate adds a quarter of the two smaller parts to the largest.
  camera.UpdateCamera(Identity(), 0.0f, nullptr, &follow);
  // D = 4 + 0.25 x (3 + 1) = 5.
  const float expected = 2.0f * std::atan(mesh->GetRadius() / 5.0f);
  EXPECT_NEAR(camera.view.fieldOfView, std::clamp(expected, kCameraNarrowAngle, kCameraWideAngle), 1e-5f);
  EXPECT_NEAR(camera.rideOffset.x, -3.0f, 1e-5f);

  // Riding puts the camera at the mesh plus the offset recorded while framing: 3 + (-3) = 0. The
  // framing update has to run first, or there is no offset to use.
  camera.mode = kObserverRide;
  camera.UpdateCamera(Identity(), 0.0f, nullptr, &follow);
  EXPECT_NEAR(camera.view.frame.position.x, 0.0f, 1e-5f);
  EXPECT_EQ(camera.view.fieldOfView, kCameraWideAngle);
}

TEST(GenericCamTest, ZoomFactorFollowsTheAngles) {
  CObserverCam camera;
  EXPECT_NEAR(camera.GetZoomFactor(), 1.0f / (kCameraWideAngle - kCameraNarrowAngle), 1e-6f);
  // Equal angles leave a range of 0, and the factor is then 0 instead of a division by zero.
  camera.SetNarrowFieldOfView(kCameraWideAngle);
  EXPECT_EQ(camera.GetZoomFactor(), 0.0f);
  camera.SetFieldOfView(2.0f);
  EXPECT_EQ(camera.view.fieldOfView, kCameraWideAngle);
  // Posing the camera undoes the changed narrow angle, so limits set by hand must come after
  // SetPose.
  camera.SetPose(Identity(), kObserverFree, 0.9f, 1);
  EXPECT_EQ(camera.GetWideAngle(), kCameraWideAngle);
  EXPECT_EQ(camera.GetNarrowAngle(), kCameraNarrowAngle);
  EXPECT_EQ(camera.enabled, 1);
}

TEST(MeshAnimatedCamTest, AttachFindsANodeByMeshNameIgnoringCase) {
  std::unique_ptr<MeshData> mesh = ParseMesh(SquareWithNodes("Scene_CamHead", {}));
  ASSERT_TRUE(mesh);
  COrientation place = Identity();
  place.position = TVector(5, 6, 7);
  CMeshInstance instance;
  instance.Init(mesh.get(), &place, nullptr);

  CMeshAnimatedCam missing;
  // A failed attach leaves the position alone but still takes over the angle, so the caller must
  // look at the result and not at the angle.
  EXPECT_FALSE(missing.AttachToMeshNode(&instance, "tail", 0.7f));
  EXPECT_EQ(missing.view.frame.position.x, 0.0f);
  EXPECT_EQ(missing.GetWideAngle(), 0.7f);

  CMeshAnimatedCam found;
  // The name asked for lacks the Scene_ part and the capitals, yet it finds the node and takes its
  // position.
  EXPECT_TRUE(found.AttachToMeshNode(&instance, "camhead", 0.7f));
  EXPECT_EQ(found.view.frame.position.y, 6.0f);
}

TEST(MeshAnimatedCamTest, OnlyNonLookActionsInterrupt) {
  CMeshAnimatedCam camera;
  // The four look actions and a negative code leave the animation running.
  for (int32_t look : {29, 30, 31, 32, -5}) camera.HandleInput(Action(look));
  EXPECT_FALSE(camera.IsInterrupted());
  camera.HandleInput(Action(33));
  EXPECT_TRUE(camera.IsInterrupted());
  // Starting an animation clears the interruption, even with no mesh attached.
  camera.StartAnimation("idle", 0.0f);
  EXPECT_FALSE(camera.IsInterrupted());
}

}  // namespace
