/*
 * Turns one mesh node into a force or torque on a rigid body. Read and FromNode take the record
 * and its place from the node; ApplyForceNode then brings the place into world space, gets a drive
 * value from ForceNodeDriveValue and acts on the body with it. The selector picks what drives the
 * node and the effect picks how it acts, independently of each other.
 */
#include "actors/ForceNode.h"

#include <algorithm>
#include <cmath>

#include "framework/ByteReader.h"
#include "mesh/MeshNode.h"
#include "spatial/RigidBodyState.h"

namespace {

// v when the condition holds, else 0.
float When(bool condition, float v) { return condition ? v : 0.0f; }

// The first selector of a pair answers the first case, the second the other.
float Pair(uint32_t selector, uint32_t first, bool firstCase, float firstValue, bool secondCase, float secondValue) {
  // With a throttle of -0.6, selector 1 gives 0 and selector 2 gives 0.6, so opposite thrusters
  // share one control and neither gets a negative value.
  return selector == first ? When(firstCase, firstValue) : When(secondCase, secondValue);
}

float WingValue(const ForceNodeRecord& record, const VehicleControls& controls, const TVector& velocity,
                const TVector axes[3]) {
  if (record.WingKind != kWingKind) return 0.0f;
  const TVector& span = axes[1];
  // Only flow across the span lifts, so the part along it is removed first.
  const TVector flow = velocity - span * velocity.Dot(span);
  const float speed = flow.Length();
  if (!(speed > 0.0f)) return 0.0f;
  TVector n;
  span.Cross(flow * (1.0f / speed), n);
  n.Normalize();
  const float h = n.Dot(axes[2]);
  if (!(record.LowLimit < h && h < record.HighLimit)) return 0.0f;
  // Lift grows with the square of the speed: throttle 0.5, FlapFactor 0.2, h 0.1, LiftBase 0.3 and
  // speed 10 give (0.1 + 0.1 + 0.3) * 100 = 50.
  return ((1.0f - controls.Throttle) * record.FlapFactor + h + record.LiftBase) * speed * speed;
}

// Momentum-capped damping of effects 6 and 7: never more than stops it in one step.
TVector DampingOf(const TVector& momentum, float force, float dt) {
  const float m = momentum.FastLength();
  if (!(m > 0.0f) || !(dt > 0.0f)) return TVector();
  // With momentum 20 and dt 0.1 the cap is 200: a force of 500 is cut to 200, which takes away
  // exactly 20, while a force of 50 acts in full.
  return momentum * -(std::min(force, m / dt) / m);
}

}  // namespace

bool ForceNodeRecord::Read(const MeshNode& node) {
  ByteReader reader(node.Data(), node.DataSize());
  ForceNodeRecord read;
  // The order of these reads is the data layout: eight fields of four bytes, 32 in all.
  read.Strength = reader.F32();
  read.Selector = reader.U32();
  read.Effect = reader.U32();
  read.WingKind = reader.U32();
  read.LowLimit = reader.F32();
  read.HighLimit = reader.F32();
  read.LiftBase = reader.F32();
  read.FlapFactor = reader.F32();
  if (!reader.Ok()) return false;
  *this = read;
  return true;
}

ForceNodePlace ForceNodePlace::FromNode(const MeshNode& node) {
  ForceNodePlace place;
  for (int row = 0; row < 3; ++row)
    place.Axes[row] = TVector(node.rotation[3 * row], node.rotation[3 * row + 1], node.rotation[3 * row + 2]);
  place.Position = node.position;
  return place;
}

float ForceNodeDriveValue(const ForceNodeRecord& record, const VehicleControls& c, const RigidBodyState& body,
                          const TVector axes[3]) {
  const uint32_t s = record.Selector;
  const TVector& vel = body.Velocity;
  const TVector& a = axes[0];
  switch (s) {
    case 0: return 1.0f;
    case 1: case 2: return Pair(s, 1, c.Throttle > 0, c.Throttle, c.Throttle < 0, -c.Throttle);
    case 3: case 4: return Pair(s, 3, c.Vertical > 0, c.Vertical, c.Vertical < 0, -c.Vertical);
    // Side and turn are paired the other way round: the first selector answers the negative side.
    case 5: case 6: return Pair(s, 5, c.Side < 0, -c.Side, c.Side > 0, c.Side);
    case 7: case 8: return Pair(s, 7, c.Turn < 0, -c.Turn, c.Turn > 0, c.Turn);
    case 9: case 10: return Pair(s, 9, c.Tilt > 0, c.Tilt, c.Tilt < 0, -c.Tilt);
    case 11: case 12: return Pair(s, 11, c.Roll > 0, c.Roll, c.Roll < 0, -c.Roll);
    case 14: return When(c.Boost, 1.0f);
    case 15: return When(c.Turn == 0.0f, 1.0f);
    case 16: return When(c.Tilt == 0.0f, 1.0f);
    case 17: return When(c.Roll == 0.0f, 1.0f);
    case 18: return When(c.Aux, 1.0f);
    case 19: return 1.0f - c.Health;
    case 20: return c.Health;
    case 22: return When(std::fabs(c.Roll) < 0.5f, body.Frame.GetAxis(1).z);
    case 23: return When(std::fabs(c.Roll) < 0.5f, body.Frame.GetAxis(0).z);
    case 24: return WingValue(record, c, vel, axes);
    // For velocity (3, 4, 0) and axis (1, 0, 0), selector 25 gives 16, 26 gives 9 and 27 gives 3.
    // Of these only 27 keeps the sign, so it reverses with the motion.
    case 25: {
      const TVector across = vel - a * vel.Dot(a);
      return across.Dot(across);
    }
    case 26: return vel.Dot(a) * vel.Dot(a);
    case 27: return vel.Dot(a);
    case 28: case 29: return Pair(s, 28, c.Turn < 0, c.Turn * c.Turn, c.Turn > 0, c.Turn * c.Turn);
    case 30: case 31: return Pair(s, 30, c.Tilt > 0, c.Tilt * c.Tilt, c.Tilt < 0, c.Tilt * c.Tilt);
    case 32: case 33: return Pair(s, 32, c.Roll > 0, c.Roll * c.Roll, c.Roll < 0, c.Roll * c.Roll);
    default: return 0.0f;  // 13, 21 and unknown selectors never drive
  }
}

void ApplyForceNode(const ForceNodeRecord& record, const ForceNodePlace& place, const VehicleControls& controls,
                    ForceNodeTarget& target) {
  if (target.Body == nullptr) return;
  RigidBodyState& body = *target.Body;
  TVector axes[3];
  for (int i = 0; i < 3; ++i) axes[i] = body.Frame.TransformVector(place.Axes[i]);
  const float v = ForceNodeDriveValue(record, controls, body, axes);
  // A value that is not finite would spread into the body's sums, so it is dropped along with
  // zero.
  if (v == 0.0f || !std::isfinite(v)) return;
  const TVector p = body.Frame.TransformPoint(place.Position);
  const TVector& a = axes[0];
  const float f = target.DriveScale * record.Strength * v;
  const float dt = target.Dt;
  switch (record.Effect) {
    case 0: body.AddForceAtPoint(a * f, p); break;
    case 1: body.AddForce(a * f); break;
    // The drive value only switches this effect on; the size comes from Strength. A Strength of 1
    // cancels the body's weight exactly, whatever DriveScale is.
    case 2: body.AddForceAtPoint(target.Gravity * (-record.Strength * body.Mass), p); break;
    case 3: body.AddForceAtPoint(TVector(f * a.x, f * a.y, 0.0f), p); break;
    case 4: {
      const float d = a.Dot(body.Velocity * body.Mass);
      if (d < 0.0f && dt > 0.0f) body.AddForce(a * std::min(f, d / dt));
      break;
    }
    case 5: {
      if (!(dt > 0.0f)) break;
      const float d = body.AngularMomentum.Dot(a);
      const float k = std::min(f, d / dt);
      body.AddTorque(d > 0.0f ? a * -k : a * k);
      break;
    }
    case 6: body.AddForce(DampingOf(body.Velocity * body.Mass, f, dt)); break;
    case 7: body.AddTorque(DampingOf(body.AngularMomentum, f, dt)); break;
    case 8: body.AddTorque(a * f); break;
    default: break;
  }
}
