#pragma once
// A view: eye frame, planes, opening, projection and screen coverage.
#include "framework/Box.h"
#include "framework/Matrix4.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

class CPolyhedron;

class TCamera {
 public:
  // Forward, left, up.
  COrientation frame;
  float nearPlane = 0.3f;
  float farPlane = 10000.0f;
  // Horizontal opening angle in radians.
  float fieldOfView = 2.0943952f;
  float aspect = 1.3333334f;
  // 0 = perspective, 1 = orthographic.
  int orthographic = 0;
  float orthoWidth = 100.0f;
  // Fractions of the full view covered by this camera, across and down.
  float viewportLeft = 0.0f;
  float viewportTop = 0.0f;
  float viewportRight = 1.0f;
  float viewportBottom = 1.0f;
  // Of half the field of view, kept in step by the two setters.
  float tanHalfFov;
  float sinHalfFov;
  float cosHalfFov;
  TMatrix4 projector;
  // Owned; built by BuildFrustum, deleted by FreeFrustum or with the camera
  // (a camera copied for one pass would otherwise leak its frustum).
  CPolyhedron* frustum = nullptr;

  TCamera();
  ~TCamera();
  // Copies every field but the frustum, which stays the destination's own.
  TCamera(const TCamera& other);
  TCamera& operator=(const TCamera& other);

  void SetFieldOfView(float angle);
  // From the half extent e seen at distance d.
  void SetFieldOfViewFromExtent(float distance, float halfExtent);
  void SetAspect(float value) { aspect = value; }
  void SetOrthoWidth(float value) { orthoWidth = value; }
  void SetOrthographic() { orthographic = 1; }
  void SetPerspective() { orthographic = 0; }

  // Corners of the view rectangle in camera coordinates (x forward, y left,
  // z up). Bit 0 of index: right side; indices 2 and 3 are the bottom.
  TVector GetNearCorner(int index) const { return GetCornerAtDistance(index, nearPlane); }
  TVector GetFarCorner(int index) const { return GetCornerAtDistance(index, farPlane); }
  TVector GetCornerAtDistance(int index, float distance) const;

  // For the rasterizer, in view coordinates; depth maps to 0 … 1.
  TMatrix4 GetProjectionMatrix() const;
  // World coordinates to the unit square (after the w division).
  TMatrix4 BuildProjectorMatrix() const;
  void UpdateViewProjection() { projector = BuildProjectorMatrix(); }
  const TMatrix4& GetViewProjection() const { return projector; }

  // Screen x, y and depth within the viewport box, and 1 / distance (or the
  // orthographic equivalent); all zero for a point not beyond the near plane.
  TVector4 ProjectToViewport(const TVector& point, const TBox& viewport) const;
  TVector4 ProjectToScreen(const TVector& point, float width, float height) const;

  // The frustum needs the polyhedron, which lives in spatial/; these two and
  // the destructor are defined there (spatial/CameraFrustum.cpp).
  bool BuildFrustum(bool forceOrthographic);
  void FreeFrustum();

 private:
  void CopyValues(const TCamera& other);
};
