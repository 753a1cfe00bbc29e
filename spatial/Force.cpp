/*
 * Adds forces and torques to rigid bodies: constant ones, damped springs and a constraint holding
 * points of two bodies together. The constraint reads the force and torque sums already gathered,
 * so it counters only what was applied before it.
 */
#include "spatial/Force.h"

#include "framework/FileUtils.h"
#include "spatial/RigidBodyState.h"
#include "spatial/SpatialServices.h"

namespace {

constexpr uint32_t kSpringColour = 0xFF0000FFu;

TVector Cross(const TVector& a, const TVector& b) {
  TVector out;
  a.Cross(b, out);
  return out;
}

// [r] with [r] v = r x v.
TMatrix CrossMatrix(const TVector& r) {
  TMatrix m;
  m.SetValues(0, -r.z, r.y, r.z, 0, -r.x, -r.y, r.x, 0);
  return m;
}

// Without a body the local point is taken as a world position, which lets a spring end be fixed in
// space.
TVector WorldPoint(const RigidBodyState* body, const TVector& local) {
  return body != nullptr ? body->Frame.TransformPoint(local) : local;
}

TVector PointVelocity(const RigidBodyState* body, const TVector& point) {
  return body != nullptr ? body->PointVelocity(point) : TVector(0, 0, 0);
}

}  // namespace

void CConstantForce::Apply() {
  if (Target == nullptr) return;
  Target->AddForce(Force);
  Target->AddTorque(Torque);
}

TVector CSpringForce::GetWorldPointA() const { return WorldPoint(BodyA, LocalA); }
TVector CSpringForce::GetWorldPointB() const { return WorldPoint(BodyB, LocalB); }

void CSpringForce::Apply() {
  const TVector pA = GetWorldPointA();
  const TVector pB = GetWorldPointB();
  const TVector d = pB - pA;
  const float length = d.FastLength();
  // Coinciding ends have no direction, and dividing by the length would fail.
  if (!(length > 0.0f)) return;
  const TVector u = d * (1.0f / length);
  // Positive when the ends move apart, because u points from A to B. With constant 10, length 3,
  // rest length 2, damping 1 and closing -2 the force is 10 - 2 = 8, pulling A towards B.
  const float closing = u.Dot(PointVelocity(BodyB, pB) - PointVelocity(BodyA, pA));
  const TVector force = u * (SpringConstant * (length - RestLength) + DampingConstant * closing);
  if (BodyA != nullptr) BodyA->AddForceAtPoint(force, pA);
  if (BodyB != nullptr) BodyB->AddForceAtPoint(force * -1.0f, pB);
}

void CSpringForce::DebugDraw(CRenderContext& context) {
  if (CSpatialRenderServices* render = GetSpatialRenderServices())
    render->DrawDebugLine(context, GetWorldPointA(), GetWorldPointB(), kSpringColour);
}

// Builds K = 1/m - [r] J [r], with J the inverse world inertia: the acceleration the point gains
// per unit of force applied at it.
TMatrix GetPointResponse(RigidBodyState& state, const TVector& point) {
  const TMatrix r = CrossMatrix(point - state.Frame.position);
  TMatrix rw;
  r.Multiply(state.WorldInverseInertia, rw);
  TMatrix rwr;
  rw.Multiply(r, rwr);
  TMatrix k;
  k.SetValues(state.InverseMass, 0, 0, 0, state.InverseMass, 0, 0, 0, state.InverseMass);
  k.Subtract(rwr, k);
  return k;
}

// Sums the linear, angular and centripetal parts; the omega x L term accounts for the turning of
// the body's angular momentum.
TVector GetPointAcceleration(RigidBodyState& state, const TVector& point) {
  const TVector r = point - state.Frame.position;
  const TVector& omega = state.AngularVelocity;
  const TVector alpha = ApplyTensor(state.WorldInverseInertia, state.TorqueSum - Cross(omega, state.AngularMomentum));
  return state.ForceSum * state.InverseMass + Cross(alpha, r) + Cross(omega, Cross(omega, r));
}

void CBodyPairPointConstraint::Apply() {
  if (BodyA == nullptr || BodyB == nullptr) return;
  const TVector pA = BodyA->Frame.TransformPoint(LocalA);
  const TVector pB = BodyB->Frame.TransformPoint(LocalB);
  TMatrix k;
  GetPointResponse(*BodyA, pA).Add(GetPointResponse(*BodyB, pB), k);
  // A gets f and B gets -f, so equal point accelerations require (KA + KB) f = aB - aA.
  const TVector rhs = GetPointAcceleration(*BodyB, pB) - GetPointAcceleration(*BodyA, pA);
  const float determinant = k.Determinant();
  if (determinant == 0.0f) {
    DebugPrintf("Warning: Singularity in constraint force solver!\n");
    return;
  }
  float f[3];
  // Cramer's rule, one column per component. For k = 2 on the diagonal and rhs (4, 0, 0), the
  // first component is 16 / 8 = 2.
  for (int column = 0; column < 3; ++column) {
    TMatrix replaced = k;
    replaced.SetColumn(column, rhs);
    f[column] = replaced.Determinant() / determinant;
  }
  const TVector force(f[0], f[1], f[2]);
  BodyA->AddForceAtPoint(force, pA);
  BodyB->AddForceAtPoint(force * -1.0f, pB);
}
