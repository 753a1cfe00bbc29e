#pragma once
// A frame: three axes (the matrix rows, in parent coordinates) and a position.
// For cameras and moving objects the first axis points forward, the second to
// the left and the third up.
#include "framework/Matrix.h"
#include "framework/Matrix4.h"
#include "framework/Vector.h"

class COrientation {
 public:
  TMatrix matrix;
  TVector position;

  COrientation() = default;

  void SetIdentity();
  COrientation& CopyFrom(const COrientation& other) {
    *this = other;
    return *this;
  }
  void Set(const COrientation& other) { *this = other; }
  const TMatrix& GetMatrix() const { return matrix; }
  TMatrix& GetMatrix() { return matrix; }
  const TVector& GetPosition() const { return position; }
  TVector& GetPosition() { return position; }
  TVector GetAxis(int row) const { return matrix.GetRow(row); }

  // Exactly the identity matrix at exactly the origin.
  bool IsIdentity() const;
  // False when any of the twelve floats is NaN; infinities pass.
  bool IsValid() const;
  // Scales the rows by sx, sy, sz (and the position too when scalePosition).
  void Scale(float sx, float sy, float sz, bool scalePosition);

  // Local to parent and back.
  TVector TransformPoint(const TVector& p) const;
  TVector TransformVector(const TVector& v) const;
  TVector InverseTransformPoint(const TVector& p) const;
  TVector InverseTransformVector(const TVector& v) const;

  // out = this frame applied to other (other expressed in this frame's parent).
  void Compose(const COrientation& other, COrientation& out) const;
  // this := a applied to b.
  void SetProduct(const COrientation& a, const COrientation& b);
  // out = other expressed in this frame.
  void ToLocal(const COrientation& other, COrientation& out) const;

  // Rebuilds the axes to look at target; up may be nudged in place when it is
  // parallel to the view direction.
  void LookAt(const TVector& target, TVector& up);
  void TurnTowards(const TVector& target, bool snap);
  void Orthonormalize();
  // this := the frame between a and b at t (position lerp, rotation slerp).
  void Interpolate(const COrientation& a, const COrientation& b, float t);

  TMatrix4 GetMatrix4() const;
  void FromMatrix4(TMatrix4 matrix4);
  TMatrix4 GetInverseMatrix4() const;
  // View transform of a camera frame: view x right, y up, z forward.
  TMatrix4 GetViewMatrix4() const;
};

// out = a applied to b.
void ComposeOrientations(const COrientation& a, const COrientation& b, COrientation& out);
