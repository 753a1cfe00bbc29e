// The camera's frustum polyhedra.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/Camera.h"
#include "spatial/Polyhedron.h"
#include "tests/spatial/PolyhedronShapes.h"

namespace {

using polytest::ExpectWellFormed;

// The identity frame looks along +x. With 90 degrees and an aspect of 2, the half width equals the
// distance and the half height is half of it: 10 and 5 at distance 10.
TCamera LookingAlongX(float nearPlane, float farPlane) {
  TCamera camera;
  camera.frame.SetIdentity();
  camera.frame.position = TVector(5, -2, 1);
  camera.nearPlane = nearPlane;
  camera.farPlane = farPlane;
  camera.SetFieldOfView(static_cast<float>(M_PI / 2));  // half width = distance
  camera.SetAspect(2.0f);
  return camera;
}

// Points in camera coordinates (forward, left, up) placed in the world.
TVector At(const TCamera& camera, float forward, float left, float up) {
  return camera.frame.TransformPoint(TVector(forward, left, up));
}

TEST(FrustumTest, PyramidRunsFromTheEyeToTheFarPlane) {
  const TCamera camera = LookingAlongX(1.0f, 50.0f);
  CPolyhedron frustum;
  ASSERT_TRUE(frustum.BuildPyramidFrustum(camera));
  ExpectWellFormed(frustum);
  // Eye plus four far corners make 5 vertices. The edge count is 16 because each of the 8 edges is
  // stored once per adjoining face.
  EXPECT_EQ(frustum.vertices.size(), 5u);
  EXPECT_EQ(frustum.edges.size(), 16u);
  EXPECT_EQ(frustum.faces.size(), 5u);
  // Face 0 is the far plane, whose outward normal points along the view direction.
  EXPECT_EQ(frustum.faces[0].normal.x, 1.0f);
  EXPECT_TRUE(frustum.ContainsPoint(At(camera, 0.5f, 0, 0)));  // the near plane is not a face
  EXPECT_TRUE(frustum.ContainsPoint(At(camera, 10, 9.9f, 4.9f)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 10, 10.2f, 0)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 10, 0, 5.2f)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 50.1f, 0, 0)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, -1, 0, 0)));
}

// A width of 8 with an aspect of 2 gives half sizes of 4 and 2 at every depth, so the probes at
// 3.9 and 4.1 or 1.9 and 2.1 fall on either side. Here the near plane at 2 is a real face.
TEST(FrustumTest, BoxFrustumIsExactForOrthographicCameras) {
  TCamera camera = LookingAlongX(2.0f, 30.0f);
  camera.SetOrthographic();
  camera.SetOrthoWidth(8.0f);
  CPolyhedron frustum;
  ASSERT_TRUE(frustum.BuildBoxFrustum(camera));
  ExpectWellFormed(frustum);
  EXPECT_EQ(frustum.vertices.size(), 8u);
  EXPECT_EQ(frustum.edges.size(), 24u);
  EXPECT_EQ(frustum.faces.size(), 6u);
  EXPECT_TRUE(frustum.ContainsPoint(At(camera, 2.5f, 3.9f, -1.9f)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 1.9f, 0, 0)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 10, 4.1f, 0)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 10, 0, -2.1f)));
  EXPECT_FALSE(frustum.ContainsPoint(At(camera, 30.1f, 0, 0)));
}

TEST(FrustumTest, MirroredAndTurnedFramesKeepOutwardNormals) {
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    // A fresh camera for each round, since the inner loop switches it to orthographic for its
    // second pass.
    TCamera camera = LookingAlongX(1.0f, 40.0f);
    TVector up(0, 0, 1);
    camera.frame.LookAt(TVector(-3, 7, 4), up);
    // Negating one axis makes the determinant negative and reverses the winding of the corners.
    // Normals taken from that order without correction would point inward, and ContainsPoint would
    // fail for the inside points.
    if (mirrored) camera.frame.Scale(1, -1, 1, false);  // left axis flipped
    ASSERT_EQ(camera.frame.matrix.Determinant() < 0.0f, mirrored == 1);
    for (int eight = 0; eight < 2; ++eight) {
      SCOPED_TRACE(testing::Message() << "mirrored " << mirrored << " eight corners " << eight);
      // The eight-corner form has the camera's axes as side normals, so it is
      // a closed convex shape only for an orthographic view.
      if (eight) camera.SetOrthographic();
      CPolyhedron frustum;
      ASSERT_TRUE(frustum.BuildFrustum(camera, eight == 1));
      ExpectWellFormed(frustum);
      EXPECT_TRUE(frustum.ContainsPoint(At(camera, 20, 3.5f, -2.5f)));
      EXPECT_FALSE(frustum.ContainsPoint(At(camera, 20, 0, 60)));
      EXPECT_TRUE(frustum.ContainsPoint(frustum.centroid));
      EXPECT_FALSE(frustum.ContainsPoint(At(camera, -5, 0, 0)));
    }
  }
}

TEST(FrustumTest, CameraOwnsItsFrustum) {
  TCamera camera = LookingAlongX(1.0f, 40.0f);
  ASSERT_TRUE(camera.BuildFrustum(false));
  ASSERT_NE(camera.frustum, nullptr);
  EXPECT_EQ(camera.frustum->faces.size(), 5u);
  ASSERT_TRUE(camera.BuildFrustum(true));
  EXPECT_EQ(camera.frustum->faces.size(), 6u);
  camera.SetOrthographic();
  // An orthographic camera gets the six-faced box even when eight corners are not asked for, as
  // its sides do not meet in an eye point.
  ASSERT_TRUE(camera.BuildFrustum(false));
  EXPECT_EQ(camera.frustum->faces.size(), 6u);

  TCamera other;
  CPolyhedron* const own = camera.frustum;
  // Assignment must leave the target's own frustum pointer in place. Copying the pointer would
  // lose the polyhedron the camera owns, or make two cameras free the same one.
  camera = other;
  EXPECT_EQ(camera.frustum, own);
  camera.FreeFrustum();
  EXPECT_EQ(camera.frustum, nullptr);
  // Freeing a second time, or on a camera that never built a frustum, must do nothing.
  camera.FreeFrustum();
  other.FreeFrustum();
}

}  // namespace
