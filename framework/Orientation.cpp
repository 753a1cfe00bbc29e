/*
 * Places a local frame in its parent: the matrix rows are the frame's axes and position is its
 * origin. The Transform functions go from local to parent and the InverseTransform functions back;
 * Compose and ToLocal apply them to another frame's origin and axes. LookAt and TurnTowards aim
 * axis 0 at a target. The inverses use dot products or a transpose, so they hold only for unit
 * axes at right angles.
 */
#include "framework/Orientation.h"

#include <algorithm>
#include <cmath>

#include "framework/FileUtils.h"
#include "framework/Quaternion.h"

namespace {

bool IsZero(const TVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Divides by the length unless that is 0.
TVector Normalized(const TVector& v) {
  TVector result = v;
  result.Normalize();
  return result;
}

TVector Crossed(const TVector& a, const TVector& b) {
  TVector result;
  a.Cross(b, result);
  return result;
}

}  // namespace

void COrientation::SetIdentity() {
  matrix.SetIdentity();
  position.Set(0.0f, 0.0f, 0.0f);
}

bool COrientation::IsIdentity() const {
  static const TMatrix kIdentity;
  // The match is exact, so a tiny rounding error left by earlier turns makes this false.
  return IsZero(position) && std::equal(std::begin(matrix.m), std::end(matrix.m), std::begin(kIdentity.m));
}

bool COrientation::IsValid() const {
  return std::none_of(std::begin(matrix.m), std::end(matrix.m), [](float v) { return std::isnan(v); }) &&
         !std::isnan(position.x) && !std::isnan(position.y) && !std::isnan(position.z);
}

void COrientation::Scale(float sx, float sy, float sz, bool scalePosition) {
  matrix.SetRow(0, matrix.GetRow(0) * sx);
  matrix.SetRow(1, matrix.GetRow(1) * sy);
  matrix.SetRow(2, matrix.GetRow(2) * sz);
  if (scalePosition) position.Set(position.x * sx, position.y * sy, position.z * sz);
}

TVector COrientation::TransformPoint(const TVector& p) const { return TransformVector(p) + position; }

TVector COrientation::TransformVector(const TVector& v) const {
  // This is the row vector times the matrix: with axis 0 = (0, 1, 0), v = (2, 0, 0) gives (0, 2,
  // 0).
  return GetAxis(0) * v.x + GetAxis(1) * v.y + GetAxis(2) * v.z;
}

TVector COrientation::InverseTransformPoint(const TVector& p) const { return InverseTransformVector(p - position); }

TVector COrientation::InverseTransformVector(const TVector& v) const {
  // With axes of length 2, a vector of length 1 goes out as length 2 and comes back here as length
  // 4.
  return TVector(v.Dot(GetAxis(0)), v.Dot(GetAxis(1)), v.Dot(GetAxis(2)));
}

// Takes other as given in this frame, so other applies first: an unturned frame at (10, 0, 0) puts
// an origin of (1, 2, 3) at (11, 2, 3). The local result lets out be this or other.
void COrientation::Compose(const COrientation& other, COrientation& out) const {
  COrientation result;
  result.position = TransformPoint(other.position);
  for (int row = 0; row < 3; ++row) result.matrix.SetRow(row, TransformVector(other.GetAxis(row)));
  out = result;
}

void COrientation::SetProduct(const COrientation& a, const COrientation& b) { a.Compose(b, *this); }

void COrientation::ToLocal(const COrientation& other, COrientation& out) const {
  COrientation result;
  result.position = InverseTransformPoint(other.position);
  for (int row = 0; row < 3; ++row) result.matrix.SetRow(row, InverseTransformVector(other.GetAxis(row)));
  out = result;
}

// A target at the frame's own position changes nothing. up is the caller's vector and keeps any
// nudge made here.
void COrientation::LookAt(const TVector& target, TVector& up) {
  const TVector direction = target - position;
  if (IsZero(direction)) return;
  const TVector forward = Normalized(direction);
  // An up vector along the view direction gives no side axis: nudge it off
  // the line (the opposite direction is just as degenerate as the same one).
  if (IsZero(Crossed(up, forward))) {
    if (up.x == 0.0f) {
      up.y += 0.001f;
    } else {
      up.x += 0.001f;
    }
  }
  const TVector side = Normalized(Crossed(up, forward));
  matrix.SetRow(0, forward);
  matrix.SetRow(1, side);
  // For forward (1, 0, 0) and up (0, 0, 1), side is (0, 1, 0) and this row is (0, 0, 1).
  matrix.SetRow(2, Crossed(forward, side));
}

// The two modes differ in roll: snapping rebuilds the frame with a side axis whose z is 0, while
// the other mode turns the present axes by the full angle along the shortest arc. That mode needs
// axis 0 to be a unit vector, since acos takes the dot product as a cosine.
void COrientation::TurnTowards(const TVector& target, bool snap) {
  TVector direction = target - position;
  if (IsZero(direction)) return;
  if (snap) {
    const TVector forward = Normalized(direction);
    const TVector side = Normalized(TVector(-forward.y, forward.x, 0.0f));
    matrix.SetRow(0, forward);
    matrix.SetRow(1, side);
    matrix.SetRow(2, Crossed(forward, side));
    return;
  }
  direction.Normalize();
  const TVector forward = GetAxis(0);
  // Rounding can push the dot product of two unit vectors just past ±1.
  const float angle = std::acos(std::clamp(forward.Dot(direction), -1.0f, 1.0f));
  if (angle == 0.0f) return;
  TVector axis = Crossed(direction, forward);
  if (axis.Length() > 0.0f) {
    axis.Normalize();
    // The axis is direction × forward, the reverse of the turn wanted, so the angle is negated.
    matrix.RotateAboutAxis(axis, -angle);
  } else {
    // Straight behind: any axis across the first will do; the third keeps the
    // frame upright and proper.
    matrix.RotateAboutAxis(Normalized(GetAxis(2)), angle);
  }
}

void COrientation::Orthonormalize() {
  const TVector r0 = Normalized(GetAxis(0));
  // The old axis 1 is never read. r2 needs no normalizing, being the cross product of two unit
  // vectors at right angles.
  const TVector r1 = Normalized(Crossed(GetAxis(2), r0));
  const TVector r2 = Crossed(r0, r1);
  matrix.SetRow(0, r0);
  matrix.SetRow(1, r1);
  matrix.SetRow(2, r2);
  if (IsZero(r0) || IsZero(r1) || IsZero(r2)) {
    DebugPrintf("COrientation: Error in Orthonormalization! - resetting to identity!\n");
    // Only the rotation is reset; position is kept.
    matrix.SetIdentity();
  }
}

void COrientation::Interpolate(const COrientation& a, const COrientation& b, float t) {
  TQuaternion qa;
  TQuaternion qb;
  // Both rotations are taken before matrix is overwritten, as a or b may share it.
  qa.FromMatrix(a.matrix);
  qb.FromMatrix(b.matrix);
  TQuaternion q;
  TQuaternion::Slerp(qa, qb, t, q);
  LerpVector(a.position, b.position, t, position);
  q.ToMatrix(matrix);
}

TMatrix4 COrientation::GetMatrix4() const {
  const float* m = matrix.m;
  const float values[16] = {m[0], m[1], m[2], 0.0f, m[3],       m[4],       m[5],       0.0f,
                            m[6], m[7], m[8], 0.0f, position.x, position.y, position.z, 1.0f};
  TMatrix4 result;
  result.Set(values);
  return result;
}

void COrientation::FromMatrix4(TMatrix4 matrix4) {
  const float* m = matrix4.m;
  // The fourth column is dropped, so only an affine matrix such as GetMatrix4 gives is carried
  // over whole.
  matrix.SetValues(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]);
  position.Set(m[12], m[13], m[14]);
}

namespace {

// Translation by -position followed by the rotation.
TMatrix4 TranslatedThenRotated(const TVector& position, const TMatrix& rotation) {
  TMatrix4 result;
  result.m[12] = -position.x;
  result.m[13] = -position.y;
  result.m[14] = -position.z;
  // The product covers row 3 too, so the translation becomes -position turned by the rotation.
  result.MultiplyBy3x3(rotation);
  return result;
}

}  // namespace

TMatrix4 COrientation::GetInverseMatrix4() const {
  TMatrix transposed;
  for (int column = 0; column < 3; ++column) transposed.SetColumn(column, GetAxis(column));
  return TranslatedThenRotated(position, transposed);
}

TMatrix4 COrientation::GetViewMatrix4() const {
  TMatrix view;
  // View x is minus axis 1, y is axis 2 and depth is axis 0: for an unturned frame at the origin,
  // (10, 2, 3) becomes (-2, 3, 10). The minus sign swaps the handedness.
  view.SetColumn(0, GetAxis(1) * -1.0f);
  view.SetColumn(1, GetAxis(2));
  view.SetColumn(2, GetAxis(0));
  return TranslatedThenRotated(position, view);
}

// b applies first, then a; out may be either of them.
void ComposeOrientations(const COrientation& a, const COrientation& b, COrientation& out) { a.Compose(b, out); }
