/*
 * Checks TCamera's field of view, view corners, projection matrices and screen projection, in
 * perspective and orthographic mode. In camera space x runs forward, y to the left and z up, while
 * clip and screen space have x to the right, so signs flip between the two. Several tests build a
 * point in camera space, move it to the world through the camera's frame and check where it lands
 * after projection. The matrix path and the ProjectToScreen path are also compared with each
 * other, since both must give the same depth.
 */
#include "framework/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"

using math_expect::ExpectVector4Near;
using math_expect::ExpectVectorNear;

namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

// A camera away from the origin looking along +y, so a mix-up of axes shows.
TCamera TurnedCamera() {
  TCamera camera;
  camera.frame.position.Set(10.0f, -5.0f, 2.0f);
  camera.frame.matrix.RotateZ(-kPi / 2.0f);  // forward +y, left -x
  return camera;
}

// Perspective divide. The point must have a w other than zero, so it must not lie in the plane of
// the eye.
TVector4 Divided(const TVector4& v) { return TVector4{v.x / v.w, v.y / v.w, v.z / v.w, 1.0f}; }

TVector4 ClipOf(const TCamera& camera, const TVector& world) {
  TMatrix4 viewProjection;
  // The view matrix is the left operand: a world point goes into camera space first and is
  // projected from there. Swapping the two would project world coordinates.
  camera.frame.GetViewMatrix4().Multiply(camera.GetProjectionMatrix(), viewProjection);
  TVector4 clip;
  TransformPoint4(world, viewProjection, clip);
  return clip;
}

}  // namespace

TEST(CameraTest, Defaults) {
  const TCamera camera;
  EXPECT_TRUE(camera.frame.IsIdentity());
  EXPECT_FLOAT_EQ(camera.nearPlane, 0.3f);
  EXPECT_FLOAT_EQ(camera.farPlane, 10000.0f);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 2.0943952f);
  EXPECT_FLOAT_EQ(camera.aspect, 1.3333334f);
  EXPECT_EQ(camera.orthographic, 0);
  EXPECT_FLOAT_EQ(camera.orthoWidth, 100.0f);
  EXPECT_FLOAT_EQ(camera.viewportLeft, 0.0f);
  EXPECT_FLOAT_EQ(camera.viewportTop, 0.0f);
  EXPECT_FLOAT_EQ(camera.viewportRight, 1.0f);
  EXPECT_FLOAT_EQ(camera.viewportBottom, 1.0f);
  // The default field of view, 2.0943952, is 120 degrees, so the cached values belong to the half
  // angle of 60 degrees: tan is the root of 3 and cos is 0.5.
  EXPECT_NEAR(camera.tanHalfFov, std::sqrt(3.0f), 1e-5f);
  EXPECT_NEAR(camera.sinHalfFov, std::sqrt(3.0f) / 2.0f, 1e-6f);
  EXPECT_NEAR(camera.cosHalfFov, 0.5f, 1e-6f);
  EXPECT_EQ(camera.frustum, nullptr);
  math_expect::ExpectMatrix4Near(camera.GetViewProjection(), TMatrix4(), 0.0f);
}

TEST(CameraTest, FieldOfViewSetters) {
  TCamera camera;
  // Equal arguments give a half-angle tangent of 1, hence 90 degrees. The cached tan, sin and cos
  // must follow whichever setter changes the angle.
  camera.SetFieldOfViewFromExtent(10.0f, 10.0f);
  EXPECT_NEAR(camera.fieldOfView, kPi / 2.0f, 1e-6f);
  EXPECT_FLOAT_EQ(camera.tanHalfFov, 1.0f);
  EXPECT_NEAR(camera.sinHalfFov, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(camera.cosHalfFov, std::sqrt(0.5f), 1e-6f);
  camera.SetFieldOfView(kPi / 3.0f);
  EXPECT_NEAR(camera.tanHalfFov, 1.0f / std::sqrt(3.0f), 1e-6f);
  EXPECT_NEAR(camera.sinHalfFov, 0.5f, 1e-6f);
  camera.SetOrthographic();
  EXPECT_EQ(camera.orthographic, 1);
  camera.SetPerspective();
  EXPECT_EQ(camera.orthographic, 0);
}

TEST(CameraTest, PerspectiveCorners) {
  const TCamera camera;
  // Half the view's width at the far plane: 10000 * tan 60 degrees, about 17320.5. The half height
  // is that divided by the aspect, about 12990.4. Bit 0 of the corner index picks the right side
  // (negative y) and bit 1 the bottom (negative z). The wider tolerance allows for float rounding
  // at this size.
  const float h = 10000.0f * std::tan(kPi / 3.0f);
  ExpectVectorNear(camera.GetFarCorner(0), TVector(10000.0f, h, h / 1.3333334f), 0.05f);
  ExpectVectorNear(camera.GetFarCorner(1), TVector(10000.0f, -h, h / 1.3333334f), 0.05f);
  ExpectVectorNear(camera.GetFarCorner(2), TVector(10000.0f, h, -h / 1.3333334f), 0.05f);
  ExpectVectorNear(camera.GetFarCorner(3), TVector(10000.0f, -h, -h / 1.3333334f), 0.05f);
  const float hn = 0.3f * std::tan(kPi / 3.0f);
  ExpectVectorNear(camera.GetNearCorner(0), TVector(0.3f, hn, hn / 1.3333334f));

  TCamera part;
  part.viewportLeft = 0.25f;
  part.viewportRight = 0.75f;
  part.viewportBottom = 0.5f;
  // The viewport edges cut the full view: left = 0.25 gives y = (1 - 2 * 0.25) * h2, and bottom =
  // 0.5 gives z = 0, the middle of the view.
  const float h2 = 2.0f * part.tanHalfFov;
  ExpectVectorNear(part.GetCornerAtDistance(0, 2.0f), TVector(2.0f, 0.5f * h2, h2 / part.aspect));
  ExpectVectorNear(part.GetCornerAtDistance(3, 2.0f), TVector(2.0f, -0.5f * h2, 0.0f));
}

TEST(CameraTest, OrthographicCorners) {
  TCamera camera;
  camera.SetOrthographic();
  camera.SetAspect(2.0f);
  camera.SetOrthoWidth(100.0f);
  // An orthographic view is 100 wide at any distance, so the corners lie at 50 to the side and,
  // with an aspect of 2, at 25 up or down.
  ExpectVectorNear(camera.GetNearCorner(0), TVector(0.3f, 50.0f, 25.0f));
  ExpectVectorNear(camera.GetFarCorner(3), TVector(10000.0f, -50.0f, -25.0f));
  camera.viewportLeft = 0.5f;
  camera.viewportTop = 0.5f;
  // With left and top at 0.5 the first corner falls on the view axis, whatever the distance.
  ExpectVectorNear(camera.GetCornerAtDistance(0, 7.0f), TVector(7.0f, 0.0f, 0.0f));
}

TEST(CameraTest, ProjectionMatrixMapsDepthToZeroOne) {
  const TCamera camera = TurnedCamera();
  const TVector eye = camera.frame.position;
  const TVector forward = camera.frame.GetAxis(0);
  // Depth is 0 on the near plane and 1 on the far plane; a point between them has to fall strictly
  // inside that range.
  EXPECT_NEAR(Divided(ClipOf(camera, eye + forward * camera.nearPlane)).z, 0.0f, 1e-5f);
  EXPECT_NEAR(Divided(ClipOf(camera, eye + forward * camera.farPlane)).z, 1.0f, 1e-5f);
  const float middle = Divided(ClipOf(camera, eye + forward * 50.0f)).z;
  EXPECT_GT(middle, 0.0f);
  EXPECT_LT(middle, 1.0f);

  // The corners of the view rectangle land on the clip square's corners:
  // camera left is clip -x, camera up is clip +y.
  const TVector corner0 = camera.frame.TransformPoint(camera.GetCornerAtDistance(0, 20.0f));
  const TVector4 clip = Divided(ClipOf(camera, corner0));
  EXPECT_NEAR(clip.x, -1.0f, 1e-5f);
  EXPECT_NEAR(clip.y, 1.0f, 1e-5f);
}

TEST(CameraTest, OrthographicProjectionMatrix) {
  TCamera camera = TurnedCamera();
  camera.SetOrthographic();
  const TVector world = camera.frame.TransformPoint(TVector(50.0f, 25.0f, 10.0f));
  const TVector4 clip = ClipOf(camera, world);
  // 25 to the left of a half width of 50 is clip x = -0.5. Depth is linear here, (50 - 0.3) /
  // (10000 - 0.3), and w stays 1, so no divide is needed.
  ExpectVector4Near(clip, TVector4{-0.5f, 10.0f * 2.0f * camera.aspect / 100.0f, 49.7f / 9999.7f, 1.0f});
}

TEST(CameraTest, ProjectToScreenCentreEdgesAndDepth) {
  const TCamera camera = TurnedCamera();
  const TVector eye = camera.frame.position;
  const TVector forward = camera.frame.GetAxis(0);
  // A point on the view axis lands in the middle of the 640 by 480 screen. The w returned is the
  // reciprocal of the distance along the axis, not a clip w.
  ExpectVector4Near(camera.ProjectToScreen(eye + forward * camera.farPlane, 640.0f, 480.0f),
                    TVector4{320.0f, 240.0f, 1.0f, 1.0f / camera.farPlane}, 1e-4f);

  // Left and top edges of the view reach the screen's left and top edges.
  const TVector corner0 = camera.frame.TransformPoint(camera.GetCornerAtDistance(0, 20.0f));
  const TVector4 screen = camera.ProjectToScreen(corner0, 640.0f, 480.0f);
  EXPECT_NEAR(screen.x, 0.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 0.0f, 1e-3f);
  EXPECT_NEAR(screen.w, 1.0f / 20.0f, 1e-6f);
  // Depth agrees with the projection matrix.
  EXPECT_NEAR(screen.z, Divided(ClipOf(camera, corner0)).z, 1e-5f);
}

TEST(CameraTest, ProjectToViewportOffsetsIntoTheBox) {
  const TCamera camera;
  const TBox viewport(TVector(100.0f, 50.0f, 0.25f), TVector(300.0f, 150.0f, 0.75f));
  // The box's z range is the depth range: a point on the far plane takes max z, 0.75, and one on
  // the axis takes the centre, (200, 100).
  ExpectVector4Near(camera.ProjectToViewport(TVector(10000.0f, 0.0f, 0.0f), viewport),
                    TVector4{200.0f, 100.0f, 0.75f, 1.0f / 10000.0f}, 1e-4f);
  // Both axes take their scale from the wider side: 100 pixels per tan.
  const TVector4 right = camera.ProjectToViewport(TVector(10.0f, -10.0f * camera.tanHalfFov, 0.0f), viewport);
  EXPECT_NEAR(right.x, 300.0f, 1e-3f);
  const TVector4 up = camera.ProjectToViewport(TVector(10.0f, 0.0f, 5.0f * camera.tanHalfFov), viewport);
  EXPECT_NEAR(up.y, 50.0f, 1e-3f);
}

TEST(CameraTest, PointsNotBeyondTheNearPlaneProjectToZero) {
  const TCamera camera;
  const TVector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
  // The near plane itself counts as not beyond. The all-zero result, w included, is how a caller
  // tells that the point has no projection; 0.31 is just past the plane at 0.3 and gets a w.
  for (float distance : {0.0f, camera.nearPlane, -5.0f}) {
    ExpectVector4Near(camera.ProjectToScreen(TVector(distance, 1.0f, 1.0f), 640.0f, 480.0f), zero, 0.0f);
  }
  EXPECT_NE(camera.ProjectToScreen(TVector(0.31f, 0.0f, 0.0f), 640.0f, 480.0f).w, 0.0f);
}

TEST(CameraTest, OrthographicProjectToScreen) {
  TCamera camera = TurnedCamera();
  camera.SetOrthographic();
  const TVector world = camera.frame.TransformPoint(TVector(50.0f, 25.0f, 10.0f));
  // x is 320 * (1 - 0.5) = 160 and y is 240 * (1 - 0.26667) = 176. In this mode w is the
  // reciprocal of the near plane, not of the point's distance.
  ExpectVector4Near(camera.ProjectToScreen(world, 640.0f, 480.0f),
                    TVector4{160.0f, 176.0f, 49.7f / 9999.7f, 1.0f / 0.3f}, 1e-4f);
  // A near plane of zero has no reciprocal, so w comes back as 0.
  camera.nearPlane = 0.0f;
  EXPECT_FLOAT_EQ(camera.ProjectToScreen(world, 640.0f, 480.0f).w, 0.0f);
}

TEST(CameraTest, ProjectorMapsTheViewOntoTheUnitSquare) {
  for (int orthographic = 0; orthographic < 2; ++orthographic) {
    TCamera camera = TurnedCamera();
    camera.orthographic = orthographic;
    // GetViewProjection returns a stored matrix, so it has to be updated after the frame or the
    // mode changes.
    camera.UpdateViewProjection();
    const TMatrix4& projector = camera.GetViewProjection();
    TVector4 out;
    TransformPoint4(camera.frame.TransformPoint(TVector(40.0f, 0.0f, 0.0f)), projector, out);
    // The expected z is the actual one, so this checks only that a point on the axis maps to (0.5,
    // 0.5).
    ExpectVector4Near(Divided(out), TVector4{0.5f, 0.5f, Divided(out).z, 1.0f});
    // Left edge at u = 0, right edge at u = 1 (no aspect in the projector).
    TransformPoint4(camera.frame.TransformPoint(camera.GetCornerAtDistance(0, 40.0f)), projector, out);
    EXPECT_NEAR(Divided(out).x, 0.0f, 1e-5f);
    TransformPoint4(camera.frame.TransformPoint(camera.GetCornerAtDistance(1, 40.0f)), projector, out);
    EXPECT_NEAR(Divided(out).x, 1.0f, 1e-5f);
  }
}

TEST(CameraTest, CopiesLeaveTheFrustumPointerAlone) {
  TCamera source = TurnedCamera();
  source.SetFieldOfView(1.0f);
  source.UpdateViewProjection();
  int sourceToken = 0;
  int destinationToken = 0;
  // The tokens merely supply two distinct addresses; the test compares the pointers and never
  // follows them.
  source.frustum = reinterpret_cast<CPolyhedron*>(&sourceToken);
  TCamera destination;
  destination.frustum = reinterpret_cast<CPolyhedron*>(&destinationToken);
  destination = source;
  // Assignment copies the settings and the stored matrix but keeps the destination's own frustum.
  // A newly copied camera has no frustum to keep and starts with null.
  EXPECT_EQ(destination.frustum, reinterpret_cast<CPolyhedron*>(&destinationToken));
  EXPECT_FLOAT_EQ(destination.fieldOfView, 1.0f);
  EXPECT_FLOAT_EQ(destination.tanHalfFov, source.tanHalfFov);
  ExpectVectorNear(destination.frame.position, source.frame.position, 0.0f);
  math_expect::ExpectMatrix4Near(destination.GetViewProjection(), source.GetViewProjection(), 0.0f);

  const TCamera constructed(source);
  EXPECT_EQ(constructed.frustum, nullptr);
  EXPECT_FLOAT_EQ(constructed.fieldOfView, 1.0f);
  // Both pointers hold addresses of local ints, so they are cleared before the cameras are
  // destroyed.
  source.frustum = nullptr;
  destination.frustum = nullptr;
}
