/*
 * Emits new particles in batches from a shaped region. Parsing packs a fixed record followed by a
 * timing function, and Bind() clears the running state. Each update turns the timing value, rates
 * and on-screen size into a growing accumulator, and every whole unit spent from it emits one
 * batch. Positions are drawn in a unit cube by SampleEmissionShape(), stretched to the emit box
 * and moved into the world. The debug drawing and the parameter access read the same record.
 */
#include "particles/ParticleGenerator.h"

#include <algorithm>
#include <cmath>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/TextTokenizer.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "particles/WaveFunction.h"

namespace {

// The position in this table is the stored shape value, since ParseShapeName() returns the index.
// The order must therefore match the kShape constants used by the sampler.
constexpr const char* kShapeNames[kEmissionShapeCount] = {
    "POINT", "BOX", "SPHERE", "PYRAMID", "CONE", "CYLINDER", "CYLINDER_SHELL", "SPHERICAL_SHELL", "SPHERE_CW"};
constexpr uint32_t kWhite = 0xFFFFFFFFu;

float Square(float v) { return v * v; }

// Draws a, b until the point (b, a) lies in the disc of radius 0.5 about (0.5, 0.5).
void DrawInDisc(float& a, float& b) {
  // Points outside the disc are drawn again rather than pulled in, which keeps the spread even.
  // The disc covers about 79% of the unit square, so few repeats are needed.
  do {
    a = RandomUnit();
    b = RandomUnit();
  } while (Square(b - 0.5f) + Square(a - 0.5f) > 0.25f);
}

// A cross-section (a, b) narrowing from x = 0 to the apex at x = 1.
TVector Taper(float a, float b) {
  const float c = RandomUnit();
  const float d = RandomUnit();
  // The product of two draws favours small t, which puts more points at the wide end than near the
  // apex. With c = d = 0.5, t is 0.25 and the section shrinks to 0.75 of its width, so a = 1 lands
  // at 0.875.
  const float t = d * c;
  const float s = 1.0f - t;
  return TVector(t, (b - 0.5f) * s + 0.5f, (a - 0.5f) * s + 0.5f);
}

}  // namespace

TVector SampleEmissionShape(uint32_t shape) {
  switch (shape) {
    case kShapePoint:
      return TVector(0.5f, 0.5f, 0.5f);
    case kShapeBox: {
      const float a = RandomUnit();
      const float b = RandomUnit();
      const float c = RandomUnit();
      return TVector(c, b, a);
    }
    case kShapeSphere: {
      float a, b, c;
      do {
        a = RandomUnit();
        b = RandomUnit();
        c = RandomUnit();
      } while (Square(c - 0.5f) + Square(b - 0.5f) + Square(a - 0.5f) > 0.25f);
      return TVector(c, b, a);
    }
    case kShapePyramid: {
      const float a = RandomUnit();
      const float b = RandomUnit();
      return Taper(a, b);
    }
    case kShapeCone: {
      float a, b;
      DrawInDisc(a, b);
      return Taper(a, b);
    }
    case kShapeCylinder: {
      float a, b;
      DrawInDisc(a, b);
      const float c = RandomUnit();
      return TVector(c, b, a);
    }
    case kShapeCylinderShell: {
      const float a = RandomUnit();
      const float b = RandomUnit();
      const float angle = a * 6.2831855f;
      // Sine and cosine run from -1 to 1 and are mapped to 0 to 1 to stay inside the unit cube: a
      // = 0.25 gives a quarter turn and the point (b, 0.5, 1).
      return TVector(b, (std::cos(angle) + 1.0f) / 2.0f, (std::sin(angle) + 1.0f) / 2.0f);
    }
    case kShapeSphericalShell: {
      const TVector n = RandomUnitVector();
      return TVector(0.5f, 0.5f, 0.5f) + n * 0.5f;
    }
    case kShapeSphereCentreWeighted: {
      const TVector n = RandomUnitVector();
      const float k = RandomUnit();
      // The distance from the centre is drawn evenly, not by volume. About half the points thus
      // fall within half the radius, which holds only an eighth of the sphere.
      return TVector(0.5f, 0.5f, 0.5f) + n * (0.5f * k);
    }
    default:
      return TVector(0.0f, 0.0f, 0.0f);
  }
}

uint32_t ParseShapeName(const char* name) {
  // A missing or unknown name falls back to POINT, and case is ignored.
  if (name == nullptr) return kShapePoint;
  for (uint32_t i = 0; i < kEmissionShapeCount; ++i) {
    if (EqualsNoCase(name, kShapeNames[i])) return i;
  }
  return kShapePoint;
}

// A stored value outside the table is reported as POINT, which keeps the array read in bounds.
const char* GetShapeName(uint32_t shape) { return shape < kEmissionShapeCount ? kShapeNames[shape] : kShapeNames[0]; }

void WriteShapeLine(uint32_t shape, std::string& out) {
  AppendFormat(out,
               "  GeometryType = %s // geometry type fitted to box. Choices are: (POINT, BOX, SPHERE, PYRAMID, "
               "CONE, CYLINDER, CYLINDER_SHELL, SPHERICAL_SHELL, SPHERE_CW).\r\n",
               GetShapeName(shape));
}

void CParticleGenerator::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  GeneratorRecord r;
  r.particlesPerSecond = GetFloat(text, "ParticlesPerSecond");
  // The cast drops the fraction, so 2.7 becomes 2 and 0.5 becomes 0, which is then raised to 1
  // with a warning. Negative counts are stored as they are, and the update emits nothing for them.
  r.emitCount = static_cast<int32_t>(GetFloat(text, "EmitCount"));
  if (r.emitCount == 0) {
    DebugPrintf("CParticleGenerator: Warning - Emit Count is Zero!\n");
    r.emitCount = 1;
  }
  r.emitOffset = GetVector(text, "EmitOffset");
  r.emitDimensions = GetVector(text, "EmitDimensions");
  r.boundaryVariance = GetFloat(text, "BoundaryVariance");
  r.geometryType = ParseShapeName(GetString(text, "GeometryType"));
  AppendRecord(out, r);
  std::string timing;
  GetBlock(text, "Timing", timing, 0);
  ParseFunction(timing.c_str(), out);
}

void CParticleGenerator::WriteBlock(RecordSpan record, std::string& out) const {
  const GeneratorRecord r = record.Read<GeneratorRecord>();
  AppendFormat(out, "  ParticlesPerSecond = %f // generation rate\r\n", r.particlesPerSecond);
  AppendFormat(out, "  EmitCount = %d // number to emit each time\r\n", r.emitCount);
  AppendFormat(out, "  EmitOffset = %f, %f, %f // lower left coordinate of emit region\r\n", r.emitOffset.x,
               r.emitOffset.y, r.emitOffset.z);
  AppendFormat(out, "  EmitDimensions = %f, %f, %f // size of emit region\r\n", r.emitDimensions.x,
               r.emitDimensions.y, r.emitDimensions.z);
  AppendFormat(out, "  BoundaryVariance = %f // random offset in meters to the boundary\r\n", r.boundaryVariance);
  WriteShapeLine(r.geometryType, out);
  out += "Timing = { ";
  WriteFunctionTemplate(out);
  out += " }\r\n";
}

void CParticleGenerator::Bind(RecordSpan, CParticleSystem&) {
  // Clearing the accumulator keeps a fraction of a batch from an earlier binding out of the new
  // one.
  emitted_ = 0;
  accumulator_ = 0.0f;
}

void CParticleGenerator::UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
  const uint32_t capacity = system.GetCapacity();
  // While the system is full the accumulator does not grow, so no backlog builds up during that
  // time.
  if (system.GetLiveCount() >= capacity) return;
  const GeneratorRecord r = record.Read<GeneratorRecord>();
  // Also protects the division by emitCount and the unsigned conversion below.
  if (r.emitCount <= 0) return;
  const ParticleSystemHeader& h = system.GetDesc()->header;
  float rate = EvaluateFunction(record.From(sizeof(GeneratorRecord)), system.GetSystemTime()) *
               r.particlesPerSecond * system.GetRateScale();
  // The rate counts batches, not particles: 10 per second with an emitCount of 5 makes 50
  // particles. With capacity 100, lifeRate 0.5 and emitCount 10, the limit is 5 batches per
  // second.
  const float limit = static_cast<float>(capacity) * h.lifeRate / static_cast<float>(r.emitCount);
  if (rate > limit) rate = limit;

  float f = 1.0f;
  if (const CParticleRenderContext* view = GetParticleServices().view) {
    // Thins out emission as particles get small on screen: with minPixels 2 and inversePixelRange
    // 0.25, a size of 4 pixels gives half the rate, and 2 or less gives none. Without a view the
    // full rate applies.
    const float pixels = view->ProjectedSize(system.GetWorldPosition(), h.defaultParticleSize);
    f = std::clamp((pixels - h.minPixels) * h.inversePixelRange, 0.0f, 1.0f);
  }
  // The unspent fraction carries over to later updates, so the average rate does not depend on dt.
  // At 30 per second and dt 0.05 the sum is 1.5: one batch goes out and 0.5 remains.
  accumulator_ += f * rate * dt;
  if (!(accumulator_ > 1.0f)) return;

  COrientation world;
  system.GetWorldTransform(world);
  const uint32_t count = static_cast<uint32_t>(r.emitCount);
  while (accumulator_ > 1.0f) {
    // A batch is emitted whole or not at all. When it does not fit, the accumulator is kept and
    // the batch is tried again on a later update. The min() stops the unsigned subtraction from
    // wrapping if the live count exceeds the capacity.
    if (capacity - std::min(capacity, system.GetLiveCount()) < count) return;
    for (uint32_t i = 0; i < count; ++i) {
      const TVector p = SampleEmissionShape(r.geometryType);
      TVector local(r.emitOffset.x + r.emitDimensions.x * p.x, r.emitOffset.y + r.emitDimensions.y * p.y,
                    r.emitOffset.z + r.emitDimensions.z * p.z);
      // Shifts the point in a random direction by up to boundaryVariance, so it may leave the emit
      // box. This happens in emitter space, before the world transform.
      if (r.boundaryVariance != 0.0f) {
        const float u = RandomUnit();
        local.Add(RandomUnitVector() * (u * r.boundaryVariance));
      }
      // Each particle starts with the emitter's orientation; only the position is replaced.
      COrientation pose = world;
      pose.position = world.TransformPoint(local);
      system.EmitParticle(pose, &system.GetEmitterVelocity(), system.GetEmissionScale(), system.GetRenderGroup(),
                          system.GetEmitterColour());
    }
    accumulator_ -= 1.0f;
    ++emitted_;
  }
}

void CParticleGenerator::DrawDebug(CParticleRenderContext& context, CParticleSystem& system, RecordSpan record) {
  const GeneratorRecord r = record.Read<GeneratorRecord>();
  COrientation world;
  system.GetWorldTransform(world);
  TVector corners[8];
  for (int bits = 0; bits < 8; ++bits) {
    // The three bits of the corner number choose the far side in x, y and z, so corner 5 is far in
    // x and z and near in y.
    const TVector local(r.emitOffset.x + ((bits & 1) ? r.emitDimensions.x : 0.0f),
                        r.emitOffset.y + ((bits & 2) ? r.emitDimensions.y : 0.0f),
                        r.emitOffset.z + ((bits & 4) ? r.emitDimensions.z : 0.0f));
    corners[bits] = world.TransformPoint(local);
  }
  for (int a = 0; a < 8; ++a) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      // Corners joined by an edge differ in one bit. Drawing only from the corner where that bit
      // is clear gives each of the 12 edges once.
      if ((a & bit) == 0) context.DrawLine(corners[a], corners[a | bit], kWhite);
    }
  }
}

void CParticleGenerator::ListParameters(std::vector<std::string>& names, std::vector<uint32_t>& kinds) const {
  // Names, kinds and the case numbers in GetParameter() share one order, so a new entry must go
  // into all three and into the loop count.
  const char* const kNames[] = {"ParticlesPerSecond", "EmitCount",        "EmitOffset", "EmitDimensions",
                                "BoundaryVariance",   "GeometryType",     "Timing"};
  const uint32_t kKinds[] = {kParameterFloat,  kParameterInteger, kParameterVector,  kParameterVector,
                             kParameterFloat,  kParameterShape,   kParameterFunction};
  for (size_t i = 0; i < 7; ++i) {
    names.emplace_back(kNames[i]);
    kinds.push_back(kKinds[i]);
  }
}

bool CParticleGenerator::GetParameter(uint32_t index, std::vector<uint8_t>& out, RecordSpan record) const {
  const GeneratorRecord r = record.Read<GeneratorRecord>();
  switch (index) {
    case 0:
      AppendRecord(out, r.particlesPerSecond);
      return true;
    case 1:
      AppendRecord(out, r.emitCount);
      return true;
    case 2:
      AppendRecord(out, r.emitOffset);
      return true;
    case 3:
      AppendRecord(out, r.emitDimensions);
      return true;
    case 4:
      AppendRecord(out, r.boundaryVariance);
      return true;
    case 5:
      AppendRecord(out, r.geometryType);
      return true;
    case 6: {
      const RecordSpan timing = record.From(sizeof(GeneratorRecord));
      // Copies at most 12 bytes and never reads past the record's end. A shorter function still
      // has its bytes appended, but the call returns false.
      const uint32_t n = std::min<uint32_t>(timing.size, 12);
      out.insert(out.end(), timing.data, timing.data + n);
      return n == 12;
    }
    default:
      return false;
  }
}
