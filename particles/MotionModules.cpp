/*
 * Turns text blocks into packed records and applies those records to the live particles on every
 * update. The acceleration and drag modules change velocity, and the position updater then turns
 * velocity into movement, so their relative order decides whether a change shows in the same tick.
 * Values common to all particles are worked out once before the loop, and the loop does only the
 * per-particle part. Point and pole acceleration differ just in the target they hand to Attract().
 * The particle stride tells which optional fields exist, and it is checked before velocity or mass
 * is touched.
 */
#include "particles/MotionModules.h"

#include "framework/KeyValueReader.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "particles/WaveFunction.h"
#include "spatial/Geometry.h"

namespace {

// Used as a format string by both drag writers, so it must keep exactly one %f and take exactly
// one float argument.
constexpr const char* kDragLine =
    "  DragConstant = %f // drag constant (less than 0 = slow down, greater than 0 = speed up. Weights "
    "acceleration by current speed and inverse of mass.\r\n";

// A particle with a stride below kStrideMass has no inverse mass field to read. It then counts as
// having an inverse mass of 1, which leaves the caller's factor unchanged.
float InverseMass(CParticleSystem& system, ParticleRef p) {
  return system.GetStride() >= kStrideMass ? p.GetFloat(particle_field::kInverseMass) : 1.0f;
}

}  // namespace

void CPositionUpdater::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  PositionUpdaterRecord r;
  r.globalVelocity = GetVector(text, "GlobalVelocity");
  if (HasKey(text, "RelativeEmitDirection")) r.flags |= kPositionRelativeDirection;
  if (HasKey(text, "RelativeEmitVelocity")) r.flags |= kPositionRelativeVelocity;
  // Only an exact zero in all three components sets the flag, which lets the update skip the
  // shared step; a component of 0.001 still takes it.
  if (r.globalVelocity.x == 0.0f && r.globalVelocity.y == 0.0f && r.globalVelocity.z == 0.0f) {
    r.flags |= kPositionNoGlobalVelocity;
  }
  AppendRecord(out, r);
}

void CPositionUpdater::WriteBlock(RecordSpan record, std::string& out) const {
  const PositionUpdaterRecord r = record.Read<PositionUpdaterRecord>();
  AppendFormat(out, "  GlobalVelocity = %f, %f, %f // velocity to be added to every particle.\r\n",
               r.globalVelocity.x, r.globalVelocity.y, r.globalVelocity.z);
  AppendFormat(out, "  %sRelativeEmitDirection // specify to have velocity be relative to the emitter direction.\r\n",
               OptionPrefix((r.flags & kPositionRelativeDirection) != 0));
  AppendFormat(out, "  %sRelativeEmitVelocity // specify to have velocity be relative to emitter velocity.\r\n",
               OptionPrefix((r.flags & kPositionRelativeVelocity) != 0));
}

void CPositionUpdater::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  const PositionUpdaterRecord r = record.Read<PositionUpdaterRecord>();
  if ((r.flags & kPositionNoGlobalVelocity) == 0) {
    TVector g = r.globalVelocity;
    if ((r.flags & kPositionRelativeDirection) != 0) {
      COrientation world;
      system.GetWorldTransform(world);
      g = world.TransformVector(g);
    }
    // The emitter velocity is added after the rotation above, so it is used as it stands and is
    // not turned by the emitter's orientation.
    if ((r.flags & kPositionRelativeVelocity) != 0) g.Add(system.GetEmitterVelocity());
    // The step is the same for every particle, so it is computed once: a velocity of (0, 0, 2)
    // with dt 0.5 moves each one by (0, 0, 1).
    const TVector step = g * dt;
    system.ForEachLive([&](uint32_t, ParticleRef p) { p.SetPosition(p.Position() + step); });
  }
  // Particles without a velocity field can still drift with the global step above. Where the field
  // exists, both movements add up.
  if (system.GetStride() >= kStrideVelocity) {
    system.ForEachLive([&](uint32_t, ParticleRef p) { p.SetPosition(p.Position() + p.Velocity() * dt); });
  }
}

void CPlanarAcceleration::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  AccelerationRecord r;
  r.location = GetVector(text, "Location");
  r.direction = GetVector(text, "Direction");
  if (HasKey(text, "RelativeToEmitter")) r.flags |= kAccelerationRelativeToEmitter;
  if (HasKey(text, "FunctionTimingToLife")) r.flags |= kAccelerationTimingToLife;
  if (HasKey(text, "CalculateAsForce")) r.flags |= kAccelerationAsForce;
  // The record must go out before the timing function, because the updates look for the function
  // directly after sizeof(AccelerationRecord) bytes.
  AppendRecord(out, r);
  std::string timing;
  GetBlock(text, "TimingFunction", timing, 0);
  ParseFunction(timing.c_str(), out);
}

void CPlanarAcceleration::WriteBlock(RecordSpan record, std::string& out) const {
  const AccelerationRecord r = record.Read<AccelerationRecord>();
  AppendFormat(out, "  Direction = %f, %f, %f \r\n", r.direction.x, r.direction.y, r.direction.z);
  AppendFormat(out, "  Location = %f, %f, %f \r\n", r.location.x, r.location.y, r.location.z);
  AppendFormat(out, "  %sRelativeToEmitter // specifiy to have force vectors be relative to the emitter.\r\n",
               OptionPrefix((r.flags & kAccelerationRelativeToEmitter) != 0));
  AppendFormat(out, "  %sFunctionTimingToLife // specify to have timing function be across particle life.\r\n",
               OptionPrefix((r.flags & kAccelerationTimingToLife) != 0));
  AppendFormat(out, "  %sCalculateAsForce // calculate as a force (i.e. divide by particle's mass).\r\n",
               OptionPrefix((r.flags & kAccelerationAsForce) != 0));
  out += "  // timing function - allows acceleration amount to vary over time.\r\n";
  out += "TimingFunction = {";
  WriteFunctionTemplate(out);
  out += " }\r\n";
}

void CPlanarAcceleration::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  // Without a velocity field there is nothing to accelerate, and writing one would run past the
  // particle's own data.
  if (system.GetStride() < kStrideVelocity) return;
  const AccelerationRecord r = record.Read<AccelerationRecord>();
  const RecordSpan timing = record.From(sizeof(AccelerationRecord));
  TVector a = r.direction;
  if ((r.flags & kAccelerationRelativeToEmitter) != 0) {
    COrientation world;
    system.GetWorldTransform(world);
    a = world.InverseTransformVector(a);
  }
  const bool toLife = (r.flags & kAccelerationTimingToLife) != 0;
  const bool asForce = (r.flags & kAccelerationAsForce) != 0 && system.GetStride() >= kStrideMass;
  // On system time one evaluation serves all particles. On particle life the value differs for
  // each one, so it is left at 0 here and evaluated inside the loop.
  const float timed = toLife ? 0.0f : EvaluateFunction(timing, system.GetSystemTime());
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    const float t = toLife ? EvaluateFunction(timing, p.Life()) : timed;
    // The timing value scales the acceleration: with direction (0, 0, -10), timing 0.5 and dt 0.1,
    // k is 0.05 and the velocity changes by (0, 0, -0.5). As a force with inverse mass 0.5, the
    // change halves to -0.25.
    float k = t * dt;
    if (asForce) k *= p.GetFloat(particle_field::kInverseMass);
    p.SetVelocity(p.Velocity() + a * k);
  });
}

// With b null the target is the fixed point a. Otherwise the target is found anew for each
// particle as the closest point on the line through a and b, so the pull has no part along the
// line.
void CPlanarAcceleration::Attract(CParticleSystem& system, RecordSpan record, float dt, const TVector& a,
                                  const TVector* b) {
  if (system.GetStride() < kStrideVelocity) return;
  const AccelerationRecord r = record.Read<AccelerationRecord>();
  const RecordSpan timing = record.From(sizeof(AccelerationRecord));
  const bool toLife = (r.flags & kAccelerationTimingToLife) != 0;
  const bool asForce = (r.flags & kAccelerationAsForce) != 0 && system.GetStride() >= kStrideMass;
  const float timed = toLife ? 0.0f : EvaluateFunction(timing, system.GetSystemTime());
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    const TVector position = p.Position();
    TVector target = a;
    if (b != nullptr) ClosestPointOnLine(target, a, *b, position);
    const TVector d = target - position;
    const float length = d.FastLength();
    // Leaves only this particle unchanged and goes on with the next. Besides stopping the pull
    // inside the particle's own size, the test keeps a zero length out of the division below,
    // given a size of zero or more.
    if (!(length > p.Size())) return;
    float k = (toLife ? EvaluateFunction(timing, p.Life()) : timed) * dt;
    if (asForce) k *= InverseMass(system, p);
    // Dividing by length makes the pull independent of distance: with d = (4, 0, 0) and k = 0.2,
    // the velocity gains (0.2, 0, 0), the same as it would from 40 units away.
    p.SetVelocity(p.Velocity() + d * (k / length));
  });
}

void CPointAcceleration::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  const AccelerationRecord r = record.Read<AccelerationRecord>();
  TVector point = r.location;
  if ((r.flags & kAccelerationRelativeToEmitter) != 0) {
    COrientation world;
    system.GetWorldTransform(world);
    // The location is a position in emitter space, so it takes the full point transform,
    // translation included.
    point = world.TransformPoint(point);
  }
  Attract(system, record, dt, point, nullptr);
}

void CPoleAcceleration::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  const AccelerationRecord r = record.Read<AccelerationRecord>();
  TVector a = r.location;
  // The second point is formed before the transform, so location and direction follow the emitter
  // together. Transforming both as points keeps the line's direction right under rotation.
  TVector b = r.location + r.direction;
  if ((r.flags & kAccelerationRelativeToEmitter) != 0) {
    COrientation world;
    system.GetWorldTransform(world);
    a = world.TransformPoint(a);
    b = world.TransformPoint(b);
  }
  Attract(system, record, dt, a, &b);
}

void CParticleLinearDrag::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  // The record is one bare float with no struct around it; the writer and the update read it back
  // the same way.
  AppendRecord(out, GetFloat(text, "DragConstant"));
}

void CParticleLinearDrag::WriteBlock(RecordSpan record, std::string& out) const {
  AppendFormat(out, kDragLine, record.Read<float>());
}

void CParticleLinearDrag::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  if (system.GetStride() < kStrideVelocity) return;
  const float k = record.Read<float>() * dt;
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    // With a constant of -2, inverse mass 1 and dt 0.1, f is 0.8 and a fifth of the speed is lost.
    // With dt 0.6, f would be -0.2, so the clamp to 0 stops the particle instead of reversing it.
    float f = 1.0f + k * InverseMass(system, p);
    if (f < 0.0f) f = 0.0f;
    p.SetVelocity(p.Velocity() * f);
  });
}

void CParticleWindDrag::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  WindDragRecord r;
  r.dragConstant = GetFloat(text, "DragConstant");
  r.offset = GetVector(text, "VOffset");
  AppendRecord(out, r);
}

void CParticleWindDrag::WriteBlock(RecordSpan record, std::string& out) const {
  const WindDragRecord r = record.Read<WindDragRecord>();
  AppendFormat(out, kDragLine, r.dragConstant);
  AppendFormat(out, "  VOffset = %f,%f,%f // drag is relative to global wind vector plus this offset.\r\n",
               r.offset.x, r.offset.y, r.offset.z);
}

void CParticleWindDrag::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  if (system.GetStride() < kStrideVelocity) return;
  const WindDragRecord r = record.Read<WindDragRecord>();
  const ParticleServices& services = GetParticleServices();
  // The wind callback is optional; without one the offset alone acts as the wind.
  const TVector w = (services.wind ? services.wind() : TVector()) + r.offset;
  const float k = r.dragConstant * dt;
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    const TVector v = p.Velocity();
    // The drag works on the velocity relative to the wind, so a negative constant draws v towards
    // w. With v = 10, w = 4, k = -0.1 and inverse mass 1, the new velocity is 10 + 6 * -0.1 = 9.4,
    // and at v = w nothing changes.
    p.SetVelocity(v + (v - w) * (k * InverseMass(system, p)));
  });
}
