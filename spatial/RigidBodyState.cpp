/*
 * Advances a rigid body's motion and answers contacts with impulses. Forces and torques gather in
 * two sums, Integrate turns them into velocity and angular momentum, PredictFrame derives a pose
 * from the motion, and CommitPredictedFrame makes that pose current. Angular momentum is the
 * quantity carried along; angular velocity is derived from it through the world inverse inertia,
 * which SetFrame refreshes. Integrate leaves the sums in place, so ClearAccumulators has to run
 * between steps. The contact functions at the end change velocities and anchor flags, not poses.
 */
#include "spatial/RigidBodyState.h"

#include <cmath>

#include "spatial/PhysicsModel.h"

namespace {

constexpr float kMinimumSpin = 1e-6f;
// A small separating push added to every contact impulse, per kilogram.
constexpr float kSeparationPush = 0.01f;

TVector Cross(const TVector& a, const TVector& b) {
  TVector out;
  a.Cross(b, out);
  return out;
}

}  // namespace

// The frame's rows are the body axes in world coordinates, so the column-vector
// rotation taking body components to world ones is its transpose R = M^T.
TMatrix TensorToWorld(const TMatrix& frameRotation, const TMatrix& tensor) {
  const float* m = frameRotation.m;
  TMatrix out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
      // m[3 * a + i] reads the transpose, so this is R T R^T written out. For rows (0,1,0),
      // (-1,0,0), (0,0,1) and a diagonal tensor 1, 2, 3 the result is diagonal 2, 1, 3: the x and
      // y entries trade places with a quarter turn about z.
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) sum += m[3 * a + i] * tensor.m[3 * a + b] * m[3 * b + j];
      out.m[3 * i + j] = sum;
    }
  return out;
}

TVector ApplyTensor(const TMatrix& tensor, const TVector& v) {
  const float* t = tensor.m;
  return TVector(t[0] * v.x + t[1] * v.y + t[2] * v.z, t[3] * v.x + t[4] * v.y + t[5] * v.z,
                 t[6] * v.x + t[7] * v.y + t[8] * v.z);
}

RigidBodyState::RigidBodyState()
    : Position(0, 0, 0), Velocity(0, 0, 0), AngularMomentum(0, 0, 0), AngularVelocity(0, 0, 0),
      ForceSum(0, 0, 0), TorqueSum(0, 0, 0) {
  Surface.CopyFromTable(kSurfaceConcrete);
  Frame.SetIdentity();
  PredictedFrame.SetIdentity();
  TargetFrame.SetIdentity();
}

void RigidBodyState::Init(const COrientation& frame, const TVector& velocity, const TVector& angularVelocity,
                          const MassProperties& mass, const SurfaceMaterial& surface, uint8_t rotationLocked) {
  Mass = mass.Mass;
  InverseMass = mass.InverseMass;
  BodyInertia = mass.Inertia;
  BodyInverseInertia = mass.InverseInertia;
  Surface = surface;
  RotationLocked = rotationLocked;
  ClearAccumulators();
  // The order matters: SetFrame builds the world tensor from BodyInverseInertia, and
  // SetAngularVelocity below reads RotationLocked, Frame and BodyInertia.
  SetFrame(frame);
  Velocity = velocity;
  SetAngularVelocity(angularVelocity);
}

void RigidBodyState::SetAnchorImpulse(float impulse) {
  AnchorImpulse = impulse;
  // Zero or a negative impulse releases the body.
  Anchored = impulse > 0.0f ? 1 : 0;
}

void RigidBodyState::SetFrame(const COrientation& frame) {
  Frame = frame;
  Position = frame.position;
  Orientation.FromMatrix(frame.matrix);
  // AngularVelocity keeps its old value here and follows the new tensor when Integrate or
  // AddAngularMomentum next derives it.
  WorldInverseInertia = TensorToWorld(Frame.matrix, BodyInverseInertia);
}

void RigidBodyState::SetAngularVelocity(const TVector& omega) {
  if (RotationLocked) {
    AngularVelocity = TVector(0, 0, 0);
    AngularMomentum = TVector(0, 0, 0);
    return;
  }
  AngularVelocity = omega;
  // The momentum must be set along with the velocity, because the next Integrate derives
  // AngularVelocity from it and would otherwise discard omega.
  AngularMomentum = ApplyTensor(TensorToWorld(Frame.matrix, BodyInertia), omega);
}

void RigidBodyState::SetFromState(const RigidBodySnapshot& snapshot) {
  AngularMomentum = snapshot.AngularMomentum;
  Velocity = snapshot.Velocity;
  AngularVelocity = ApplyTensor(WorldInverseInertia, AngularMomentum);
  TargetFrame.position = snapshot.Position;
  snapshot.Orientation.ToMatrix(TargetFrame.matrix);
  HasTarget = 1;
}

void RigidBodyState::ClearAccumulators() {
  ForceSum = TVector(0, 0, 0);
  TorqueSum = TVector(0, 0, 0);
}

void RigidBodyState::AddForce(const TVector& force) { ForceSum.Add(force); }

void RigidBodyState::AddTorque(const TVector& torque) {
  if (!RotationLocked) TorqueSum.Add(torque);
}

void RigidBodyState::AddForceAtPoint(const TVector& force, const TVector& point) {
  if (!RotationLocked) TorqueSum.Add(Cross(point - Position, force));
  ForceSum.Add(force);
}

void RigidBodyState::GetPointVelocity(TVector& out, const TVector& point) const {
  out = RotationLocked ? Velocity : Velocity + Cross(AngularVelocity, point - Frame.position);
}

TVector RigidBodyState::PointVelocity(const TVector& point) const {
  TVector out;
  GetPointVelocity(out, point);
  return out;
}

void RigidBodyState::AddVelocity(const TVector& dv) { Velocity.Add(dv); }

void RigidBodyState::AddAngularMomentum(const TVector& dL) {
  if (RotationLocked) return;
  AngularMomentum.Add(dL);
  // Refreshed at once, so that a further contact in the same step sees the changed spin in
  // PointVelocity.
  AngularVelocity = ApplyTensor(WorldInverseInertia, AngularMomentum);
}

void RigidBodyState::ApplyImpulse(const TVector& j) { Velocity.Add(j * InverseMass); }

void RigidBodyState::ApplyImpulseAtPoint(const TVector& j, const TVector& point) {
  Velocity.Add(j * InverseMass);
  AddAngularMomentum(Cross(point - Frame.position, j));
}

void RigidBodyState::Integrate(float dt) {
  // With an inverse mass of 0 forces have no effect. A force of 10 on a mass of 2 for 0.1 s adds
  // 0.5 to the velocity.
  Velocity.Add(ForceSum * (InverseMass * dt));
  if (RotationLocked) return;
  AngularMomentum.Add(TorqueSum * dt);
  AngularVelocity = ApplyTensor(WorldInverseInertia, AngularMomentum);
}

void RigidBodyState::PredictFrame(float dt) {
  TMatrix baseRotation;
  TVector basePosition;
  if (HasTarget) {
    baseRotation = TargetFrame.matrix;
    basePosition = TargetFrame.position;
  } else {
    Orientation.ToMatrix(baseRotation);
    basePosition = Position;
  }
  PredictedFrame.position = basePosition + Velocity * dt;
  const float spin = AngularVelocity.Length();
  // Keeps the division by spin below away from zero; written as a negated comparison, it also
  // catches a NaN spin.
  if (RotationLocked || !(spin > kMinimumSpin)) {
    PredictedFrame.matrix = baseRotation;
    return;
  }
  // The increment always turns the current orientation, also with a target pending.
  TQuaternion increment;
  // The axis is scaled to unit length and the angle is speed times time: 2 rad/s over 0.05 s turns
  // the body by 0.1 rad.
  increment.FromAxisAngle(AngularVelocity * (1.0f / spin), spin * dt);
  TQuaternion q;
  TQuaternion::Multiply(increment, Orientation, q);
  // Normalising each step stops rounding errors from building up in the orientation; the length of
  // 1 only avoids a division by zero.
  float length = std::sqrt(q.Dot(q));
  if (length == 0.0f) length = 1.0f;
  q.x /= length;
  q.y /= length;
  q.z /= length;
  q.w /= length;
  q.ToMatrix(PredictedFrame.matrix);
}

void RigidBodyState::CommitPredictedFrame() {
  SetFrame(PredictedFrame);
  // The target has been used up, so the next prediction starts from the committed pose again.
  HasTarget = 0;
}

void RigidBodyState::ResetMotion() {
  Position = TVector(0, 0, 0);
  Velocity = TVector(0, 0, 0);
  AngularMomentum = TVector(0, 0, 0);
  Orientation.SetIdentity();
}

TVector RigidBodyState::ToBodyAxes(const TVector& v) const {
  return TVector(v.Dot(Frame.matrix.GetRow(0)), v.Dot(Frame.matrix.GetRow(1)), v.Dot(Frame.matrix.GetRow(2)));
}

// ---- collision impulses ----

namespace {

// n . ((I (r x n)) x r): the angular part of a contact's effective inverse mass.
float AngularTerm(const RigidBodyState& s, const TVector& r, const TVector& n) {
  // With r = (1,0,0), n = (0,1,0) and an inverse inertia of 0.5 on each axis, r x n is (0,0,1),
  // the spin per unit impulse (0,0,0.5) and the point's velocity (0,0.5,0), which gives 0.5.
  return n.Dot(Cross(ApplyTensor(s.WorldInverseInertia, Cross(r, n)), r));
}

}  // namespace

float ImpulseAgainstStatic(const RigidBodyState& s, const TVector& p, const TVector& n, float e) {
  const TVector vp = s.PointVelocity(p);
  const TVector r = p - s.Frame.position;
  // The impulse is chosen so that the point leaves at e times its approach speed. A
  // rotation-locked body of mass 2 moving at -3 along a unit n with e = 0.5 gets 4.5 / 0.5 = 9,
  // which changes its velocity by 4.5 to +1.5. A point already moving away gives a negative
  // result.
  const float numerator = -vp.Dot(n) * (e + 1.0f);
  float denominator = n.Dot(n) * s.InverseMass;
  if (!s.RotationLocked) denominator += AngularTerm(s, r, n);
  // A zero normal or a body that nothing can move takes no impulse.
  return denominator != 0.0f ? numerator / denominator : 0.0f;
}

float ResolveAgainstStatic(RigidBodyState& s, const TVector& p, const TVector& n, const SurfaceMaterial& other) {
  const float e = SurfaceMaterial::CombineRestitution(&s.Surface, &other);
  const float j = ImpulseAgainstStatic(s, p, n, e) + s.Mass * kSeparationPush;
  // A negative impulse would pull the body towards the surface, so it is not applied, though it is
  // still returned. The push by itself adds 0.01 to the speed along a unit normal, whatever the
  // mass.
  if (j > 0.0f) s.ApplyImpulseAtPoint(n * j, p);
  return j;
}

float ImpulseBetweenBodies(const RigidBodyState& a, const RigidBodyState& b, const TVector& p, const TVector& n) {
  const TVector ra = p - a.Frame.position;
  const TVector rb = p - b.Frame.position;
  const float e = SurfaceMaterial::CombineRestitution(&a.Surface, &b.Surface);
  const float numerator = -(a.PointVelocity(p) - b.PointVelocity(p)).Dot(n) * (e + 1.0f);
  float denominator = n.Dot(n) * (a.InverseMass + b.InverseMass);
  if (!a.RotationLocked && !b.RotationLocked) denominator += AngularTerm(a, ra, n) + AngularTerm(b, rb, n);
  return denominator != 0.0f ? numerator / denominator : 0.0f;
}

float ResolveBodyPair(RigidBodyState& a, RigidBodyState& b, const TVector& p, const TVector& n) {
  const float e = SurfaceMaterial::CombineRestitution(&a.Surface, &b.Surface);
  // The normal points from b to a, so it has to be turned round when b is the body being pushed
  // off a.
  const TVector reversed = n * -1.0f;
  if (a.Anchored) {
    // An anchored body acts as a static surface as long as the impulse stays within its
    // AnchorImpulse. Beyond that the anchor is dropped, and stays so until SetAnchorImpulse is
    // called again, while this contact goes on to be solved between two moving bodies.
    if (ImpulseAgainstStatic(b, p, reversed, e) <= a.AnchorImpulse) return ResolveAgainstStatic(b, p, reversed, a.Surface);
    a.Anchored = 0;
  } else if (b.Anchored) {
    if (ImpulseAgainstStatic(a, p, n, e) <= b.AnchorImpulse) return ResolveAgainstStatic(a, p, n, b.Surface);
    b.Anchored = 0;
  }
  const float j = ImpulseBetweenBodies(a, b, p, n);
  // Each body's push is scaled by its own mass: with j = 9 and masses 2 and 10, a receives 9.02
  // and b 9.10 the other way. The returned j leaves the push out.
  a.ApplyImpulseAtPoint(n * (j + a.Mass * kSeparationPush), p);
  b.ApplyImpulseAtPoint(n * -(j + b.Mass * kSeparationPush), p);
  return j;
}

float ResolveCrease(RigidBodyState& s, const TVector* normals, uint32_t count, const SurfaceMaterial& other) {
  if (normals == nullptr || count == 0) return 0.0f;
  const TVector& first = normals[0];
  const TVector& last = normals[count - 1];
  // Normals at most 90 degrees apart, including a single one, form no tight crease, so the last
  // one alone is resolved. Contact at the body's own position leaves no lever arm and hence no
  // spin.
  if (last.Dot(first) >= 0.0f) return ResolveAgainstStatic(s, s.Frame.position, last, other);
  TVector axis = Cross(first, last);
  const float length = axis.Length();
  if (length != 0.0f) axis = axis * (1.0f / length);
  // Only motion along the line shared by both planes survives. Normals (1,0,0) and (-0.6,0.8,0)
  // give the axis (0,0,1), so a velocity of (3,-2,5) keeps (0,0,5). Exactly opposed normals leave
  // a zero axis, and the body stops.
  TVector along = axis * axis.Dot(s.Velocity);
  for (uint32_t i = 1; i + 1 < count; ++i)
    if (normals[i].Dot(along) < 0.0f) along = TVector(0, 0, 0);
  // This is the momentum change that takes the velocity to exactly along, with no restitution
  // involved.
  const TVector j = (along - s.Velocity) * s.Mass;
  s.ApplyImpulse(j);
  return j.Length();
}
