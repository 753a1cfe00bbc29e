/*
 * Changes how particles look over their life: spin, alpha, size, stretch and colour. ParseBlock
 * turns a module's text into record bytes, InitParticle uses them to set up one new particle, and
 * UpdateParticles then steps the live ones. Most per-particle state sits in the particle's own
 * fields, but the colour blend keeps start and target colours in the module, by particle index.
 * Modules that need optional fields check the system's stride first and do nothing if it is too
 * short.
 */
#include "particles/AppearanceModules.h"

#include <cmath>

#include "framework/Camera.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "particles/InitialValueModules.h"
#include "particles/ParticleSystem.h"
#include "particles/WaveFunction.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr const char* kLifeRangeLine = "  // Specify a function whose range is the particle life (0 to 1) and\r\n";

float LifeFunction(RecordSpan record, ParticleRef p) { return EvaluateFunction(record, p.Life()); }

}  // namespace

void C2DParticleRotation::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  RotationRecord r;
  r.minSpeed = GetFloat(text, "MinInitialRotationalVelocity");
  r.maxSpeed = GetFloat(text, "MaxInitialRotationalVelocity");
  r.speedPerLinearSpeed = GetFloat(text, "RotationalVelocityPerSpeed");
  if (HasKey(text, "LinkRotationSpeedToLinearSpeed")) r.flags |= kRotationLinkToSpeed;
  AppendRecord(out, r);
}

void C2DParticleRotation::WriteBlock(RecordSpan record, std::string& out) const {
  const RotationRecord r = record.Read<RotationRecord>();
  AppendFormat(out, "  MinInitialRotationalVelocity = %f // Radians per second (any direction)\r\n", r.minSpeed);
  AppendFormat(out, "  MaxInitialRotationalVelocity = %f // Radians per second (any direction)\r\n", r.maxSpeed);
  AppendFormat(out, "  RotationalVelocityPerSpeed = %f // (optionally specify to link rotational velocity to speed)\r\n",
               r.speedPerLinearSpeed);
  AppendFormat(out,
               "  %sLinkRotationSpeedToLinearSpeed // specify to scale rotational speed up with particle linear "
               "speed.\r\n",
               OptionPrefix((r.flags & kRotationLinkToSpeed) != 0));
}

// Draws a magnitude between the limits, then flips its sign half the time, so that particles spin
// both ways. Limits 1 and 3 with a draw of 0.5 give 2, and a second draw below 0.5 makes it -2.
float C2DParticleRotation::RandomSpeed(const RotationRecord& r) {
  float speed = r.minSpeed + (r.maxSpeed - r.minSpeed) * RandomUnit();
  if (RandomUnit() < 0.5f) speed = -speed;
  return speed;
}

void C2DParticleRotation::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index,
                                       const COrientation&, const TVector&, CBoundedObject*) {
  // A shorter particle has no room for the angle fields.
  if (system.GetStride() < kStrideRotation) return;
  const RotationRecord r = record.Read<RotationRecord>();
  ParticleRef p = system.Particle(index);
  float speed;
  if ((r.flags & kRotationLinkToSpeed) != 0) {
    // The linked speed follows the part of the velocity along the camera's axis 1, so its sign
    // sets the turning direction: 2 along the axis with a factor of 1.5 gives 3 radians per
    // second, and 2 against it gives -3. Without a world or camera the Y axis is used.
    // UpdateParticles does not work the speed out again.
    CGameWorld* world = GetGameWorld();
    const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
    const TVector side = camera != nullptr ? camera->frame.GetAxis(1) : TVector(0.0f, 1.0f, 0.0f);
    speed = side.Dot(p.Velocity()) * r.speedPerLinearSpeed;
  } else {
    speed = RandomSpeed(r);
  }
  p.SetFloat(particle_field::kAngularSpeed, speed);
  p.SetFloat(particle_field::kAngle, RandomUnit() * kTwoPi);
}

void C2DParticleRotation::UpdateParticles(CParticleSystem& system, RecordSpan, float dt) {
  if (system.GetStride() < kStrideRotation) return;
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    p.SetFloat(particle_field::kAngle,
               p.GetFloat(particle_field::kAngle) + p.GetFloat(particle_field::kAngularSpeed) * dt);
  });
}

// Here a linked speed uses the length of the velocity, and the random axis supplies the direction.
// The turn accumulates in the orientation matrix, which starts from the given pose, so the angle
// is just set to 0.
void C3DParticleRotation::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index,
                                       const COrientation& pose, const TVector&, CBoundedObject*) {
  if (system.GetStride() < kStride3DRotation) return;
  const RotationRecord r = record.Read<RotationRecord>();
  ParticleRef p = system.Particle(index);
  const float speed = (r.flags & kRotationLinkToSpeed) != 0 ? p.Velocity().FastLength() * r.speedPerLinearSpeed
                                                             : RandomSpeed(r);
  p.SetFloat(particle_field::kAngularSpeed, speed);
  p.SetFloat(particle_field::kAngle, 0.0f);
  p.SetVector(particle_field::kRotationAxis, RandomUnitVector());
  p.SetMatrix(particle_field::kOrientation, pose.matrix);
}

void C3DParticleRotation::UpdateParticles(CParticleSystem& system, RecordSpan, float dt) {
  if (system.GetStride() < kStride3DRotation) return;
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    const TVector w = p.GetVector(particle_field::kRotationAxis) * p.GetFloat(particle_field::kAngularSpeed);
    TMatrix cross;
    // The cross-product matrix of the angular velocity w; its product with the orientation is the
    // orientation's rate of change.
    cross.SetValues(0.0f, -w.z, w.y, w.z, 0.0f, -w.x, -w.y, w.x, 0.0f);
    const TMatrix m = p.GetMatrix(particle_field::kOrientation);
    TMatrix turned;
    m.Multiply(cross, turned);
    turned.Scale(dt, turned);
    m.Add(turned, turned);
    // Adding a straight step lengthens the axes: 3 radians per second with a dt of 0.1 takes a
    // unit axis at right angles to the spin to about 1.044. Without this call the error would
    // build up and the particle would swell with each update.
    turned.Orthonormalize();
    p.SetMatrix(particle_field::kOrientation, turned);
  });
}

// The block holds just the function, with no fixed record ahead of it, so updates evaluate the
// record from its first byte.
void CLifeFunctionModule::ParseBlock(const char* text, std::vector<uint8_t>& out) const { ParseFunction(text, out); }

void CLifeFunctionModule::WriteBlock(RecordSpan, std::string& out) const {
  out += kLifeRangeLine;
  out += GetDescription();
  out += "  ";
  WriteFunctionTemplate(out);
  out += "\r\n";
}

const char* CParticleAlphaFunction::GetDescription() const {
  return "  // whose value is the alpha channel of the color (0 to 255)\r\n";
}

void CParticleAlphaFunction::UpdateParticles(CParticleSystem& system, RecordSpan record, float) {
  system.ForEachLive([&](uint32_t, ParticleRef p) {
    const float value = LifeFunction(record, p);
    // The low eight bits, without clamping (256 gives 0, -1 gives 255).
    const int64_t whole = std::isfinite(value) && std::fabs(value) < 9.0e18f ? static_cast<int64_t>(value) : 0;
    // Converting through a signed 64-bit integer keeps negative and large values defined; what is
    // not finite or lies beyond the range test has become 0. For example, 300.7 becomes 300 and
    // then 44.
    const uint32_t alpha = static_cast<uint32_t>(whole) & 0xFF;
    p.SetColour((p.Colour() & 0x00FFFFFFu) | alpha << 24);
  });
}

const char* CParticleGrowth::GetDescription() const {
  return "  // whose value is the growth rate (in percent of current size per second. i.e. 1.0 is to double "
         "every second) \r\n";
}

// Growth compounds on the current size: at rate 1 and a dt of 0.1, a size of 2 becomes 2.2 and
// then 2.42.
void CParticleGrowth::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  system.ForEachLive(
      [&](uint32_t, ParticleRef p) { p.SetSize(p.Size() * (1.0f + LifeFunction(record, p) * dt)); });
}

const char* CParticleSize::GetDescription() const {
  return "  // whose value is the size of the particles in meters\r\n"
         "  // NOTE: this overrides any initial size or ParticleGrowth functions\r\n";
}

// Sets the size outright, so a change made earlier in the same update is lost.
void CParticleSize::UpdateParticles(CParticleSystem& system, RecordSpan record, float) {
  system.ForEachLive([&](uint32_t, ParticleRef p) { p.SetSize(LifeFunction(record, p)); });
}

const char* CParticleSquashAndStretch::GetDescription() const {
  return "  // whose value is the stretch amount (height over width)\r\n";
}

void CParticleSquashAndStretch::UpdateParticles(CParticleSystem& system, RecordSpan record, float) {
  if (system.GetStride() < kStrideStretch) return;
  system.ForEachLive(
      [&](uint32_t, ParticleRef p) { p.SetFloat(particle_field::kStretch, LifeFunction(record, p)); });
}

void CParticleBlendFunction::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  ColorBlendRecord r;
  r.destination1 = GetColor(text, "DestColor1");
  r.destination2 = GetColor(text, "DestColor2");
  r.blendOverLife = HasKey(text, "BlendOverParticleLife") ? 1 : 0;
  // The timing function's bytes must follow this record directly, because UpdateParticles looks
  // for them at sizeof(ColorBlendRecord).
  AppendRecord(out, r);
  std::string timing;
  GetBlock(text, "Timing", timing, 0);
  ParseFunction(timing.c_str(), out);
}

void CParticleBlendFunction::WriteBlock(RecordSpan record, std::string& out) const {
  const ColorBlendRecord r = record.Read<ColorBlendRecord>();
  AppendFormat(out,
               "  %sBlendOverParticleLife // specify to blend over particle life, else blend over global game "
               "time.\r\n",
               OptionPrefix(r.blendOverLife != 0));
  out += "  DestColor1 = ";
  AppendColourValues(r.destination1, out);
  out += " // destination color range 1\r\n";
  out += "  DestColor2 = ";
  AppendColourValues(r.destination2, out);
  out += " // destination color range 1\r\n";
  out += "  // Timing Function specified below.\r\n";
  out += "  Timing = { ";
  WriteFunctionTemplate(out);
  out += "\r\n  }\r\n";
}

void CParticleBlendFunction::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index,
                                          const COrientation&, const TVector&, CBoundedObject*) {
  const ColorBlendRecord r = record.Read<ColorBlendRecord>();
  uint32_t target = 0;
  for (uint32_t shift : {24u, 0u, 8u, 16u}) {
    target |= DrawChannel((r.destination1 >> shift) & 0xFF, (r.destination2 >> shift) & 0xFF) << shift;
  }
  if (colours_.size() <= index) colours_.resize(index + 1, {0u, 0u});
  // The start colour is whatever the particle has now, so a module that sets the initial colour
  // must run before this one. A reused index overwrites the former particle's pair.
  colours_[index] = {system.Particle(index).Colour(), target};
}

void CParticleBlendFunction::UpdateParticles(CParticleSystem& system, RecordSpan record, float) {
  const ColorBlendRecord r = record.Read<ColorBlendRecord>();
  const RecordSpan timing = record.From(sizeof(ColorBlendRecord));
  // Blending by system time gives one value for all particles, so it is worked out once; blending
  // over life needs one for each.
  const float timed = r.blendOverLife != 0 ? 0.0f : EvaluateFunction(timing, system.GetSystemTime());
  system.ForEachLive([&](uint32_t index, ParticleRef p) {
    // A particle without a stored pair keeps its colour.
    if (index >= colours_.size()) return;
    const float t = r.blendOverLife != 0 ? EvaluateFunction(timing, p.Life()) : timed;
    const auto [start, target] = colours_[index];
    uint32_t colour = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
      const float s = static_cast<float>((start >> shift) & 0xFF);
      const float d = static_cast<float>((target >> shift) & 0xFF);
      // The function value weights the start colour: 1 gives the start and 0 the target. From 200
      // to 100 at 0.25 the result is 100 + 25 = 125.
      const float blended = std::trunc((s - d) * t);
      // A function value outside 0 to 1 can push the sum past either colour, so it is clamped
      // before the shift. A product that is not finite counts as 0, which leaves the target.
      colour |= ClampChannel(d + (std::isfinite(blended) ? blended : 0.0f)) << shift;
    }
    p.SetColour(colour);
  });
}
