/*
 * Parses, writes and applies the three modules that set a new particle's starting values.
 * ParseBlock turns text into a fixed record, working out reciprocals once so that InitParticle
 * need not, and WriteBlock turns the record back into commented text with the same keys.
 * InitParticle reads and changes the particle in place, so block order matters: a size changed by
 * the variance module feeds the mass link, and the inverse mass feeds the impulse velocity.
 */
#include "particles/InitialValueModules.h"

#include <algorithm>
#include <utility>

#include "framework/KeyValueReader.h"
#include "particles/ParticleGenerator.h"
#include "particles/ParticleSystem.h"

namespace {

// 0xFF at the colour's shift, for the draw order alpha, blue, green, red.
constexpr uint32_t kDrawOrderShifts[4] = {24, 0, 8, 16};

// Each channel gets its own random draw, so the result can be a mix that does not lie on the
// straight line between the two bounds.
uint32_t DrawColour(uint32_t bound1, uint32_t bound2) {
  uint32_t drawn = 0;
  for (uint32_t shift : kDrawOrderShifts) {
    drawn |= DrawChannel((bound1 >> shift) & 0xFF, (bound2 >> shift) & 0xFF) << shift;
  }
  return drawn;
}

}  // namespace

uint32_t DrawChannel(uint32_t bound1, uint32_t bound2) {
  const float b1 = static_cast<float>(bound1);
  // The bounds may come in either order: from 200 to 100 with a draw of 0.25 gives 175.
  const float value = b1 + (static_cast<float>(bound2) - b1) * RandomUnit();
  return static_cast<uint32_t>(value) & 0xFF;
}

void AppendColourValues(uint32_t colour, std::string& out) {
  // The colour 0x80FF4020 is written as 255, 64, 32, 128, with alpha last although it sits in the
  // top byte.
  AppendFormat(out, "%i, %i, %i, %i", static_cast<int>(ColorRed(colour)), static_cast<int>(ColorGreen(colour)),
               static_cast<int>(ColorBlue(colour)), static_cast<int>(ColorAlpha(colour)));
}

void CInitialVariance::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  InitialVarianceRecord r;
  r.sizeVariance = GetFloat(text, "SizeVariance");
  const float life = GetFloat(text, "LifeVariance");
  // Kept as a negative reciprocal so that InitParticle only multiplies. LifeVariance 4 is stored
  // as -0.25, and WriteBlock gets 4 back from -1 / -0.25. Zero stays zero in both directions,
  // which avoids a division by zero and means no variance.
  r.lifeFactor = life != 0.0f ? -1.0f / life : 0.0f;
  r.colour1 = GetColor(text, "Color1");
  r.colour2 = GetColor(text, "Color2");
  AppendRecord(out, r);
}

void CInitialVariance::WriteBlock(RecordSpan record, std::string& out) const {
  const InitialVarianceRecord r = record.Read<InitialVarianceRecord>();
  AppendFormat(out, "  SizeVariance = %f // maximum percent variance to the initial particle size.\r\n",
               r.sizeVariance);
  AppendFormat(out, "  LifeVariance = %f // maximum percent variance to the particle's life.\r\n",
               r.lifeFactor != 0.0f ? -1.0f / r.lifeFactor : 0.0f);
  out += "  Color1 = ";
  AppendColourValues(r.colour1, out);
  out += " // color bound 1\r\n";
  out += "  Color2 = ";
  AppendColourValues(r.colour2, out);
  out += " // color bound 2 (actual color can be anwhere between color1 and color2)\r\n";
}

void CInitialVariance::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index,
                                    const COrientation&, const TVector&, CBoundedObject*) {
  const InitialVarianceRecord r = record.Read<InitialVarianceRecord>();
  ParticleRef p = system.Particle(index);
  // The module scales the life rate, size and colour already in the particle, so these must have
  // been set before it runs. With a lifeFactor of -0.25 and a draw of 0.5, the rate is multiplied
  // by 0.875, which makes the particle live longer.
  const float rate = p.GetFloat(particle_field::kLifeRate);
  p.SetFloat(particle_field::kLifeRate, rate * (1.0f + RandomUnit() * r.lifeFactor));
  p.SetSize(p.Size() * (1.0f + RandomUnit() * r.sizeVariance));
  const uint32_t drawn = DrawColour(r.colour1, r.colour2);
  const uint32_t c = p.Colour();
  uint32_t shaded = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    // Multiplies the old colour by the drawn one, channel by channel. Dividing by 256 means that
    // 128 times 64 gives 32, and that 255 times 255 gives just over 254.
    const float product = static_cast<float>((c >> shift) & 0xFF) * static_cast<float>((drawn >> shift) & 0xFF);
    shaded |= ClampChannel(product / 256.0f) << shift;
  }
  p.SetColour(shaded);
}

void CInitialMass::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  InitialMassRecord r;
  // Zero, negative and missing-as-zero masses become 1, so the reciprocals below never divide by
  // zero.
  auto positive = [](float v) { return v > 0.0f ? v : 1.0f; };
  r.defaultMass = positive(GetFloat(text, "DefaultMass"));
  r.linkMassToSize = HasKey(text, "LinkMassToSize") ? 1 : 0;
  r.minMass = positive(GetFloat(text, "MinMass"));
  r.maxMass = positive(GetFloat(text, "MaxMass"));
  // Keeps inverseMaxMass no greater than inverseMinMass, which std::clamp in InitParticle
  // requires. MinMass 4 and MaxMass 2 are swapped, giving inverses of 0.5 for the minimum and 0.25
  // for the maximum.
  if (r.maxMass < r.minMass) std::swap(r.minMass, r.maxMass);
  r.inverseMinMass = 1.0f / r.minMass;
  r.inverseMaxMass = 1.0f / r.maxMass;
  AppendRecord(out, r);
}

void CInitialMass::WriteBlock(RecordSpan record, std::string& out) const {
  const InitialMassRecord r = record.Read<InitialMassRecord>();
  AppendFormat(out,
               "  DefaultMass = %f // default mass (used when linking mass to size to compare agains the default "
               "size)\r\n",
               r.defaultMass);
  AppendFormat(out,
               "  %sLinkMassToSize // specify to link mass to the square of the particle size, else random "
               "between min and max.\r\n",
               OptionPrefix(r.linkMassToSize != 0));
  AppendFormat(out, "  MinMass = %f\r\n", r.minMass);
  AppendFormat(out, "  MaxMass = %f\r\n", r.maxMass);
}

void CInitialMass::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation&,
                                const TVector&, CBoundedObject*) {
  // A smaller stride has no room for the mass field, so writing it would run past the particle.
  if (system.GetStride() < kStrideMass) return;
  const InitialMassRecord r = record.Read<InitialMassRecord>();
  ParticleRef p = system.Particle(index);
  float inverse;
  if (r.linkMassToSize != 0) {
    const float d = system.GetDesc()->header.defaultParticleSize;
    const float s = p.Size();
    // Mass grows with the square of the size. With default mass 2 and a particle twice the default
    // size, the mass is 8 and the inverse 0.125; if MaxMass is 5, the clamp raises that to 0.2.
    inverse = std::clamp(d * d / (r.defaultMass * s * s), r.inverseMaxMass, r.inverseMinMass);
  } else {
    // The draw is even in inverse mass, not in mass, which favours light particles. Between masses
    // 1 and 4, a draw of 0.5 gives 0.625, a mass of 1.6 rather than 2.5.
    inverse = r.inverseMaxMass + (r.inverseMinMass - r.inverseMaxMass) * RandomUnit();
  }
  p.SetFloat(particle_field::kInverseMass, inverse);
}

void CInitialVelocity::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  InitialVelocityRecord r;
  if (HasKey(text, "RelativeEmitDirection")) r.flags |= kVelocityRelativeDirection;
  if (HasKey(text, "RelativeEmitVelocity")) r.flags |= kVelocityRelativeVelocity;
  if (HasKey(text, "CalculateAsImpulse")) r.flags |= kVelocityAsImpulse;
  r.boundaryOffset = GetVector(text, "BoundaryOffset");
  r.boundaryDimensions = GetVector(text, "BoundaryDimensions");
  r.boundaryVariance = GetFloat(text, "BoundaryVariance");
  r.geometryType = ParseShapeName(GetString(text, "GeometryType"));
  AppendRecord(out, r);
}

void CInitialVelocity::WriteBlock(RecordSpan record, std::string& out) const {
  const InitialVelocityRecord r = record.Read<InitialVelocityRecord>();
  AppendFormat(out, "  BoundaryOffset = %f, %f, %f // lower left coordinate of emit region\r\n", r.boundaryOffset.x,
               r.boundaryOffset.y, r.boundaryOffset.z);
  AppendFormat(out, "  BoundaryDimensions = %f, %f, %f // size of emit region\r\n", r.boundaryDimensions.x,
               r.boundaryDimensions.y, r.boundaryDimensions.z);
  AppendFormat(out, "  BoundaryVariance = %f // random offset in meters to the boundary\r\n", r.boundaryVariance);
  WriteShapeLine(r.geometryType, out);
  out += "  // Flags (specify without '//' to enable).\r\n";
  AppendFormat(out, "  %sRelativeEmitDirection // specify to have velocity be relative to the emitter direction.\r\n",
               OptionPrefix((r.flags & kVelocityRelativeDirection) != 0));
  AppendFormat(out, "  %sRelativeEmitVelocity // specify to have velocity be relative to emitter velocity.\r\n",
               OptionPrefix((r.flags & kVelocityRelativeVelocity) != 0));
  AppendFormat(out,
               "  %sCalculateAsImpulse // calculate as an impules. (INITIAL MASS MUST COME FIRST IF THIS IS "
               "USED!!!)\r\n",
               OptionPrefix((r.flags & kVelocityAsImpulse) != 0));
}

void CInitialVelocity::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index,
                                    const COrientation& pose, const TVector& velocity, CBoundedObject*) {
  if (system.GetStride() < kStrideVelocity) return;
  const InitialVelocityRecord r = record.Read<InitialVelocityRecord>();
  ParticleRef p = system.Particle(index);
  const TVector s = SampleEmissionShape(r.geometryType);
  // The shape sample is stretched per axis and then shifted. Offset (0, 0, 2), dimensions (1, 1,
  // 3) and sample (0.5, 0, 1) give (0.5, 0, 5).
  TVector v(r.boundaryOffset.x + r.boundaryDimensions.x * s.x, r.boundaryOffset.y + r.boundaryDimensions.y * s.y,
            r.boundaryOffset.z + r.boundaryDimensions.z * s.z);
  if (r.boundaryVariance != 0.0f) {
    const float u = RandomUnit();
    // Adds a push in a random direction whose length is the drawn share of BoundaryVariance.
    v.Add(RandomUnitVector() * (u * r.boundaryVariance));
  }
  // Divides by mass before the emitter's velocity is added, so only the particle's own push
  // depends on its mass: an impulse of 10 on a mass of 4 gives 2.5. The InitialMass block must
  // have run already for the field to hold this particle's value.
  if ((r.flags & kVelocityAsImpulse) != 0 && system.GetStride() >= kStrideMass) {
    v = v * p.GetFloat(particle_field::kInverseMass);
  }
  // Turned by the pose first, because the emitter velocity added next is not to be rotated.
  if ((r.flags & kVelocityRelativeDirection) != 0) v = pose.TransformVector(v);
  if ((r.flags & kVelocityRelativeVelocity) != 0) v.Add(velocity);
  // The emission scale applies to the whole sum, including any velocity taken over from the
  // emitter.
  p.SetVelocity(v * system.GetEmissionScale());
}
