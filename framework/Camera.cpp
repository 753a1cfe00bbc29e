/*
 * Turns a camera's frame, opening and planes into view corners, matrices and projected points.
 * BuildProjectorMatrix starts from the frame's view matrix, while GetProjectionMatrix leaves the
 * view out. The setters do not touch the stored projector, so UpdateViewProjection has to follow a
 * change before GetViewProjection reflects it. ProjectToViewport works from the fields directly
 * and does not need it.
 */
#include "framework/Camera.h"

#include <cmath>

TCamera::TCamera() { SetFieldOfView(fieldOfView); }

TCamera::TCamera(const TCamera& other) { CopyValues(other); }

TCamera& TCamera::operator=(const TCamera& other) {
  CopyValues(other);
  return *this;
}

// A field added to the camera must be added here too. The frustum is left out because two owners
// of one pointer would both delete it.
void TCamera::CopyValues(const TCamera& other) {
  frame = other.frame;
  nearPlane = other.nearPlane;
  farPlane = other.farPlane;
  fieldOfView = other.fieldOfView;
  aspect = other.aspect;
  orthographic = other.orthographic;
  orthoWidth = other.orthoWidth;
  viewportLeft = other.viewportLeft;
  viewportTop = other.viewportTop;
  viewportRight = other.viewportRight;
  viewportBottom = other.viewportBottom;
  tanHalfFov = other.tanHalfFov;
  sinHalfFov = other.sinHalfFov;
  cosHalfFov = other.cosHalfFov;
  projector = other.projector;
}

void TCamera::SetFieldOfView(float angle) {
  fieldOfView = angle;
  tanHalfFov = std::tan(angle * 0.5f);
  sinHalfFov = std::sin(angle * 0.5f);
  cosHalfFov = std::cos(angle * 0.5f);
}

// Distance 3 and half extent 4 give hypotenuse 5, so sine 0.8, cosine 0.6 and an angle of about
// 1.85 radians. The distance must be positive.
void TCamera::SetFieldOfViewFromExtent(float distance, float halfExtent) {
  const float hypotenuse = std::sqrt(distance * distance + halfExtent * halfExtent);
  tanHalfFov = halfExtent / distance;
  sinHalfFov = halfExtent / hypotenuse;
  cosHalfFov = distance / hypotenuse;
  fieldOfView = 2.0f * std::atan(tanHalfFov);
}

TVector TCamera::GetCornerAtDistance(int index, float distance) const {
  const float across = (index & 1) ? viewportRight : viewportLeft;
  const float down = (index & 2) ? viewportBottom : viewportTop;
  if (orthographic) {
    return TVector(distance, orthoWidth * (0.5f - across), (orthoWidth / aspect) * (0.5f - down));
  }
  // With tangent 1, distance 10 and aspect 4/3, the full view's top left corner has y = 10 and z =
  // 7.5.
  const float h = tanHalfFov * distance;
  return TVector(distance, h * (1.0f - 2.0f * across), (h / aspect) * (1.0f - 2.0f * down));
}

namespace {

// Depth from the near plane to the far plane becomes 0 … 1.
void ApplyOrthographic(TMatrix4& matrix, const TCamera& camera) {
  matrix.PostTranslate(TVector(0.0f, 0.0f, -camera.nearPlane));
  // The view is orthoWidth / aspect high, hence aspect in the y scale: width 100 at 4/3 is 75
  // high.
  matrix.PostScale(TVector(2.0f / camera.orthoWidth, 2.0f * camera.aspect / camera.orthoWidth,
                           1.0f / (camera.farPlane - camera.nearPlane)));
}

TMatrix4 PerspectiveMatrix(const TCamera& camera, float yScale) {
  const float n = camera.nearPlane;
  const float f = camera.farPlane;
  TMatrix4 result;
  result.SetDiagonal(0.0f);
  result.m[0] = 1.0f / camera.tanHalfFov;
  result.m[5] = yScale;
  result.m[10] = f / (f - n);
  // Copies depth into w. After the division, depth n gives 0 and depth f gives 1.
  result.m[11] = 1.0f;
  result.m[14] = -n * f / (f - n);
  return result;
}

}  // namespace

TMatrix4 TCamera::GetProjectionMatrix() const {
  if (!orthographic) return PerspectiveMatrix(*this, aspect / tanHalfFov);
  TMatrix4 result;
  ApplyOrthographic(result, *this);
  return result;
}

TMatrix4 TCamera::BuildProjectorMatrix() const {
  TMatrix4 result = frame.GetViewMatrix4();
  if (orthographic) {
    ApplyOrthographic(result, *this);
  } else {
    // Here both axes scale by the horizontal opening; GetProjectionMatrix multiplies the y scale
    // by aspect.
    result.Multiply(PerspectiveMatrix(*this, 1.0f / tanHalfFov), result);
  }
  result.MapToViewport(1.0f, 1.0f);
  return result;
}

TVector4 TCamera::ProjectToViewport(const TVector& point, const TBox& viewport) const {
  const TVector p = frame.InverseTransformPoint(point);
  TVector4 out;
  // Must precede the divisions by p.x below; with a near plane of 0 or more, p.x is positive from
  // here on.
  if (nearPlane >= p.x) return out;
  const float width = viewport.max.x - viewport.min.x;
  const float height = viewport.max.y - viewport.min.y;
  // The longer side spans the opening and both axes share k. At 800 x 600 with tangent 1, a point
  // 10 ahead and 5 left has k = 40 and lands at x = 400 - 200 = 200.
  const float halfSize = 0.5f * (width > height ? width : height);
  const float depthScale = (viewport.max.z - viewport.min.z) / (farPlane - nearPlane);
  float k;
  if (orthographic) {
    k = 2.0f * halfSize / orthoWidth;
    out.z = (p.x - nearPlane) * depthScale + viewport.min.z;
    out.w = nearPlane != 0.0f ? 1.0f / nearPlane : 0.0f;
  } else {
    k = (halfSize / tanHalfFov) / p.x;
    out.z = (farPlane - farPlane * nearPlane / p.x) * depthScale + viewport.min.z;
    out.w = 1.0f / p.x;
  }
  // Subtracted because camera y points left and z up, while screen x runs right and y down.
  out.x = width * 0.5f - p.y * k + viewport.min.x;
  out.y = height * 0.5f - p.z * k + viewport.min.y;
  return out;
}

TVector4 TCamera::ProjectToScreen(const TVector& point, float width, float height) const {
  return ProjectToViewport(point, TBox(TVector(0.0f, 0.0f, 0.0f), TVector(width, height, 1.0f)));
}
