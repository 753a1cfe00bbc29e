/*
 * Steps one vehicle wheel as a sphere that slides along a line fixed to the body. UpdateSuspension
 * comes first: it solves the spring for the step, leaving a force in SuspensionForce and a
 * provisional NextExtension. GetSweptShape offers the path from full droop to that point, a
 * contact moves NextExtension to the ground through PlaceOnContact, and AcceptMove makes it
 * current. The tyre and drive methods take their load from SuspensionForce, so they need it up to
 * date, and add their forces to the body's state. Gripping carries the grip or slide state between
 * steps.
 */
#include "spatial/Wheel.h"

#include <algorithm>
#include <cmath>

#include "framework/FileUtils.h"
#include "platform/Random.h"
#include "spatial/GenericIntersection.h"
#include "spatial/SecondOrderGeneralSolution.h"
#include "spatial/SpatialServices.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

constexpr float kRandomScale = 3.0518509e-05f;  // 1 / 32767
constexpr float kBumpRate = 0.4f;
constexpr float kTyreClearance = 0.01f;
constexpr float kHangingGravity = -9.8f;
// Tied to the factor 0.5 in ApplySlidingForces: at speed 2 the product is 1, so the fade meets the
// full force without a jump.
constexpr float kSlowSlide = 2.0f;
constexpr float kSpinRelaxation = 3.0f;
constexpr float kGripSpeedSquared = 0.25f;

TVector Cross(const TVector& a, const TVector& b) {
  TVector out;
  a.Cross(b, out);
  return out;
}

float Draw() { return static_cast<float>(platform::Random()) * kRandomScale; }

// Stops at the target: 0.2 moved towards 0.5 by 0.4 gives 0.5, not 0.6. The step must not be
// negative.
float MoveTowards(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

}  // namespace

CWheel::CWheel() : SuspensionForce(0, 0, 0), WheelVelocity(0, 0, 0) {
  WheelFrame.SetIdentity();
  Info.Kind = kRigidBodyInfo;
  Info.Object = nullptr;
  Info.Surface = &Params.TyreSurface;
}

void CWheel::Setup(CRigidCollisionBody* body, float extension, float extensionRate, const WheelParams& params) {
  Params = params;
  Extension = extension;
  ExtensionRate = extensionRate;
  Body = body;
  Radius = Params.WheelRadius;
  WheelVelocity = TVector(0, 0, 0);
  Spin = RollAngle = SteerAngle = 0.0f;
  SuspensionForce = TVector(0, 0, 0);
  Locked = Gripping = 0;
  SetCollisionFlags(false, false, false, false, true, false);
  SetQueryFlags(true, true, false, false, false);
  UpdateFrame();
  Info.Object = body;
  Info.Surface = &Params.TyreSurface;
}

void CWheel::ResetMotion(float extension, float extensionRate, float spin) {
  Extension = extension;
  ExtensionRate = extensionRate;
  Spin = spin;
  SuspensionForce = TVector(0, 0, 0);
  WheelVelocity = TVector(0, 0, 0);
}

void CWheel::SetLocked(bool locked) {
  Locked = locked ? 1 : 0;
  if (locked) Spin = 0.0f;
}

TVector CWheel::GetWorldPosition() const {
  return Body != nullptr ? Body->State.Frame.TransformPoint(Params.MountPoint) : Params.MountPoint;
}

TVector CWheel::GetWorldDirection() const {
  return Body != nullptr ? Body->State.Frame.TransformVector(Params.SuspensionDirection)
                         : Params.SuspensionDirection;
}

TVector CWheel::GetWorldCentre() const { return GetWorldPosition() + GetWorldDirection() * Extension; }
TVector CWheel::GetLocalCentre() const { return Params.MountPoint + GetSuspensionOffset(); }
TVector CWheel::GetSuspensionOffset() const { return Params.SuspensionDirection * Extension; }
// A mass, not a weight: the part of the body's mass that this wheel carries.
float CWheel::GetLoad() const { return Body != nullptr ? Params.LoadShare * Body->State.Mass : 0.0f; }

const SurfaceMaterial& CWheel::Ground() const {
  return GroundSurface != nullptr ? *GroundSurface : GetSurface(kSurfaceConcrete);
}

float CWheel::SpinChange(float torque, float dt) const {
  return Params.WheelInertia > 0.0f ? torque / Params.WheelInertia * dt : 0.0f;
}

void CWheel::UpdateFrame() {
  WheelFrame.position = GetWorldCentre();
  if (Body != nullptr) WheelFrame.matrix = Body->State.Frame.matrix;
  WheelFrame.matrix.RotateZ(SteerAngle);
  WheelFrame.matrix.RotateY(-RollAngle);
  TBox box;
  box.FromCenterRadius(WheelFrame.position, Radius);
  SetBounds(box);
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr) services->SetPlacement(*Mesh, WheelFrame);
}

GenericIntersection* CWheel::GetSweptShape(float) {
  auto* beam = new BeamInfo();
  const TVector p = GetWorldPosition();
  const TVector d = GetWorldDirection();
  // The sweep runs from full droop towards the mount. UpdateSuspension leaves NextExtension at 0
  // for a grounded wheel, so its whole travel is searched.
  beam->Start = p + d * Params.SuspensionLength;
  beam->End = p + d * NextExtension;
  beam->Radius = Radius;
  return beam;
}

void CWheel::AcceptMove(CSpacialHeirarchy&, GenericIntersection&) {
  Extension = NextExtension;
  ExtensionRate = NextExtensionRate;
  UpdateFrame();
}

CollisionInfo* CWheel::GetCollisionInfo(CCollisionObject*) { return &Info; }

bool CWheel::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  if (record == nullptr) return false;
  if (record->Kind == kStaticPrimitiveInfo) return OnStaticContact(*record, hit);
  if (record->Kind == kRigidBodyInfo) return OnBodyContact(*record, hit);
  return false;
}

bool CWheel::OnStaticContact(CollisionInfo& info, const HitRecord& hit) {
  PlaceOnContact(hit.HitPoint, hit.HitNormal, static_cast<StaticCollisionInfo&>(info).Surface);
  return true;
}

bool CWheel::OnBodyContact(CollisionInfo& info, const HitRecord& hit) {
  auto* other = dynamic_cast<CRigidCollisionBody*>(info.Object);
  // A null surface makes Ground fall back to concrete. Otherwise a pointer into the other body is
  // kept, which must outlive its use.
  PlaceOnContact(hit.HitPoint, hit.HitNormal, other != nullptr ? &other->State.Surface : nullptr);
  return true;
}

void CWheel::PlaceOnContact(const TVector& point, const TVector& normal, const SurfaceMaterial* surface) {
  GroundSurface = surface;
  const TVector p = GetWorldPosition();
  const TVector d = GetWorldDirection();
  // The contact plane lifted by the tyre: where the wheel centre may go.
  const TVector q = point + normal * (Params.WheelRadius + Bump + kTyreClearance);
  // Distances from the lifted plane of the mount and of a point one unit along the line. With the
  // mount 1 above flat ground, a line straight down, radius 0.3 and no bump, a is 0.69 and b is
  // -0.31, so t is 0.69. Equal distances mean a parallel line.
  const float a = normal.Dot(p - q);
  const float b = normal.Dot(p + d - q);
  float t = a == b ? Params.SuspensionLength : a / (a - b);
  if (t <= NextExtension) {
    DebugPrintf("CWheel: Warning - body may have interpenetrated!\n");
    t = Params.SuspensionLength;
  }
  NextExtension = std::min(t, Params.SuspensionLength);
  NextExtensionRate = 0.0f;
}

void CWheel::UpdateBump(float dt) {
  const float travelled = Body != nullptr ? Body->State.Velocity.FastLength() * dt : 0.0f;
  if (IsGrounded()) {
    // The chance of a new target grows with distance: 0.05 travelled gives about 5 percent, so a
    // wheel at a standstill gets no new bumps.
    if (travelled > Draw()) BumpTarget = Draw() * Ground().Roughness;
  } else {
    BumpTarget = 0.0f;
  }
  Bump = MoveTowards(Bump, BumpTarget, kBumpRate * travelled);
}

void CWheel::UpdateSuspension(float dt) {
  SuspensionForce = TVector(0, 0, 0);
  if (Extension > Params.SuspensionLength) {
    Extension = Params.SuspensionLength;
    ExtensionRate = 0.0f;
  }
  UpdateBump(dt);
  if (Body == nullptr) return;
  const float k = Params.Stiffness;
  const float damping = Params.Damping;
  const bool grounded = IsGrounded();
  const float mass = grounded ? GetLoad() : Params.WheelMass;
  // Stored parameters without a spring or a mass have no oscillator to solve.
  if (!(k > 0.0f) || !(mass > 0.0f) || !(dt > 0.0f)) {
    NextExtension = std::clamp(Extension, -Params.SuspensionLength, Params.SuspensionLength);
    NextExtensionRate = 0.0f;
    return;
  }
  const TVector p = GetWorldPosition();
  const TVector d = GetWorldDirection();
  const RigidBodyState& body = Body->State;
  float equilibrium;
  if (grounded) {
    // The oscillator is solved as an offset from its rest point. A share of 2500 along d with
    // stiffness 50000 gives -0.05, a compressed spring. ForceSum counts only what was added before
    // this call.
    equilibrium = -(body.ForceSum * (mass * body.InverseMass)).Dot(d) / k;
    ExtensionRate = d.Dot(WheelVelocity - body.PointVelocity(p));
  } else {
    equilibrium = d.z * mass * kHangingGravity / k;
  }
  CSecondOrderGeneralSolution solution(mass, damping, k);
  solution.SetInitialConditions(Extension - equilibrium, ExtensionRate);
  // The average spring and damper force over the step: the integral gives the mean offset, to
  // which the rest point is added back, and the change in value over dt is the mean rate.
  const float meanForce = k * ((solution.Integral(dt) - solution.Integral(0.0f)) / dt + equilibrium) +
                          damping * (solution.Value(dt) - solution.Value(0.0f)) / dt;
  NextExtensionRate = solution.Derivative(dt);
  if (grounded) {
    const TVector& n = Contact.HitNormal;
    // The ground pushes only along its normal; forces across it come from the tyre.
    SuspensionForce = n * (d * meanForce).Dot(n);
    NextExtension = 0.0f;
  } else {
    SuspensionForce = d * meanForce;
    NextExtension = std::clamp(solution.Value(dt) + equilibrium, -Params.SuspensionLength, Params.SuspensionLength);
  }
}

TVector CWheel::GetTangent() const {
  TVector t = Cross(Axle(), Contact.HitNormal);
  const float length = t.Length();
  return length != 0.0f ? t * (1.0f / length) : t;
}

TVector CWheel::GetContactPointVelocity() const {
  return WheelVelocity + Cross(Axle() * Spin, Contact.HitPoint - WheelFrame.position);
}

// The spin at which the tyre does not slip: with the axle's part removed, a forward speed of 6
// over a contact distance of 0.3 gives 20.
float CWheel::GetRollingSpin() const {
  if (!IsGrounded()) return 0.0f;
  const TVector axle = Axle();
  const TVector vp = WheelVelocity - axle * WheelVelocity.Dot(axle);
  TVector e = Contact.HitPoint - GetWorldCentre();
  e = e - axle * e.Dot(axle);
  const float r = e.Length();
  return r > 0.0f ? vp.Dot(GetTangent()) / r : 0.0f;
}

void CWheel::ApplyTyreForces(float dt) {
  const float n = IsGrounded() ? Contact.HitNormal.Dot(SuspensionForce) : 0.0f;
  if (!IsGrounded()) Gripping = 0;
  if (IsGrounded() && n > 0.0f && Body != nullptr && dt > 0.0f) {
    const TVector t = GetTangent();
    const TVector s = Cross(Contact.HitNormal, t);
    const float vs = s.Dot(WheelVelocity);
    float q = 0.0f;
    // A gripping, unlocked wheel rolls without slip, so q stays 0. Otherwise, on level ground,
    // speed 6 with spin 10 and radius 0.3 gives q = 6 - 3 = 3; h picks the sign of the spin term.
    if (!Gripping || Locked) {
      const float vt = t.Dot(WheelVelocity);
      const float h = Cross(Axle(), t).z;
      q = h <= 0.0f ? vt - Spin * Radius : vt + Spin * Radius;
    }
    if (Gripping) {
      const float grip = SurfaceMaterial::CombineStaticFriction(&Params.TyreSurface, &Ground()) * n;
      const float load = GetLoad();
      // Forces that would stop the slip within this one step. If either exceeds the grip, both are
      // limited to it and the wheel slides from the next step on.
      float side = -load * vs / dt;
      float forward = -load * q / dt;
      if (!(grip >= std::fabs(forward) && grip >= std::fabs(side))) {
        Gripping = 0;
        side = std::clamp(side, -grip, grip);
        forward = std::clamp(forward, -grip, grip);
      }
      // Added after the grip test, so rolling resistance cannot break the grip.
      forward -= SurfaceMaterial::CombineRolling(&Params.TyreSurface, &Ground()) * t.Dot(WheelVelocity) * n;
      Body->State.AddForceAtPoint(t * forward + s * side, GetWorldCentre());
      if (Gripping && !Locked) Spin = GetRollingSpin();
    } else {
      ApplySlidingForces(dt, n, t, s, vs, q);
    }
  }
  RollAngle += dt * Spin;
}

void CWheel::ApplySlidingForces(float dt, float n, const TVector& t, const TVector& s, float vs, float q) {
  float side = SurfaceMaterial::CombineKineticFriction(&Params.SlideSurface, &Ground()) * n;
  if (vs > 0.0f) side = -side;
  if (std::fabs(vs) < kSlowSlide) side *= std::fabs(vs) * 0.5f;
  float forward = SurfaceMaterial::CombineKineticFriction(&Params.TyreSurface, &Ground()) * n;
  if (q > 0.0f) forward = -forward;
  if (!Locked && Params.WheelInertia > 0.0f) {
    // Uses the forward force before the fade below, so the spin still catches up at low slip.
    // Force 1000, radius 0.3, inertia 1 and dt 0.01 allow a change of 9.
    const float step = std::fabs(Radius * forward) / Params.WheelInertia * kSpinRelaxation * dt;
    Spin = MoveTowards(Spin, GetRollingSpin(), step);
  }
  // Near matching speeds the force fades out instead of flipping every step.
  if (std::fabs(q) < kSlowSlide) forward *= std::fabs(q) * 0.5f;
  Body->State.AddForceAtPoint(s * side + t * forward, GetWorldCentre());
  const TVector contact = GetContactPointVelocity();
  // Grip returns once the contact point moves at less than 0.5, the root of the constant, measured
  // with the spin just updated.
  if (contact.Dot(contact) < kGripSpeedSquared) Gripping = 1;
}

void CWheel::ApplyDriveForce(float torque, float dt) {
  if (IsGrounded() && !Locked && torque != 0.0f && Body != nullptr) {
    const float n = SuspensionForce.Dot(Contact.HitNormal);
    const float force = Radius != 0.0f ? torque / Radius : 0.0f;
    const float grip = SurfaceMaterial::CombineStaticFriction(&Params.TyreSurface, &Ground()) * n;
    // A torque of 300 on radius 0.3 asks for 1000 at the rim. If the grip exceeds that, it pushes
    // the body; otherwise the grip breaks and the torque goes into the spin.
    if (Gripping && grip > std::fabs(force)) {
      Body->State.AddForceAtPoint(GetTangent() * force, GetWorldPosition());
      return;
    }
    Gripping = 0;
    Spin += SpinChange(torque, dt);
    return;
  }
  if (torque > 0.0f) Spin += SpinChange(torque, dt);
}

// Tests where UpdateFrame last placed the sphere, not where the body has since moved.
bool CWheel::TestIntersection(GenericIntersection& query) { return query.IntersectSphere(WheelFrame.position, Radius); }
