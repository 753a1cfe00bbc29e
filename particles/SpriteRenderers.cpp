/*
 * Turns live particles into sprite draw calls, with the quad's shape chosen from the particle
 * stride. A stride below a field's threshold means that the records don't carry the field, so it
 * must not be read. The three renderers share ForEachDrawn, which passes on just the particles
 * tagged for the current frame, along with their texture. The fixed-direction renderer also
 * converts its parameters between text and a binary record, and brings its axes into view space
 * once per call, before the particle loop.
 */
#include "particles/SpriteRenderers.h"

#include <cmath>

#include "framework/KeyValueReader.h"
#include "framework/TextTokenizer.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSplat.h"
#include "particles/ParticleSystem.h"

namespace {

constexpr float kFullRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// v scaled to unit fast length; v itself when that is 0.
TVector FastNormalised(const TVector& v) {
  const float length = v.FastLength();
  return length != 0.0f ? v * (1.0f / length) : v;
}

// Records too short for the stretch field count as stretch 1, so the field is read only where the
// stride shows it to exist.
float Stretch(CParticleSystem& system, ParticleRef p) {
  return system.GetStride() >= kStrideStretch ? p.GetFloat(particle_field::kStretch) : 1.0f;
}

// Calls draw for every live particle that is to be drawn this frame.
template <typename F>
void ForEachDrawn(CParticleSystem& system, CParticleRenderContext& context, F&& draw) {
  const uint32_t frame = context.GetFrameCounter();
  system.ForEachLive([&](uint32_t index, ParticleRef p) {
    if (system.IsTaggedForFrame(index, frame)) draw(index, p, system.FrameFor(index, p.Life()));
  });
}

}  // namespace

void CStandardSpriteRenderer::RenderParticles(CParticleSystem& system, RecordSpan, CParticleRenderContext& context) {
  // With a software surface the whole system goes to ProjectSoftwareParticles, and no sprite is
  // drawn below.
  if (context.GetSoftwareSurface() != nullptr) {
    ProjectSoftwareParticles(system, context);
    return;
  }
  const uint32_t stride = system.GetStride();
  ForEachDrawn(system, context, [&](uint32_t, ParticleRef p, CTexture* texture) {
    const TVector position = p.Position();
    const float s = p.Size();
    // The tests run from the shortest layout to the longest, and each branch reads just the fields
    // its layout holds. A new field needs its branch at the matching place in this order.
    if (stride < kStrideStretch) {
      context.DrawPointSprite(position, s, texture, p.Colour());
    } else if (stride < kStrideRotation) {
      const float k = p.GetFloat(particle_field::kStretch);
      // Stretch lengthens the first axis here: size 2 and stretch 3 give a = (6, 0) and b = (0,
      // 2).
      const float a[2] = {k * s, 0.0f};
      const float b[2] = {0.0f, s};
      context.DrawPointSpriteEx(position, a, b, texture, p.Colour());
    } else if (stride < kStride3DRotation) {
      const float k = p.GetFloat(particle_field::kStretch);
      const float angle = p.GetFloat(particle_field::kAngle);
      const float c = std::cos(angle);
      const float sn = std::sin(angle);
      // Once there is an angle, stretch applies to b instead. At angle 0, size 2 and stretch 3
      // give a = (-2, 0) and b = (0, 6).
      const float a[2] = {-s * c, -s * sn};
      const float b[2] = {-k * s * sn, k * s * c};
      context.DrawPointSpriteEx(position, a, b, texture, p.Colour());
    } else {
      const float k = p.GetFloat(particle_field::kStretch);
      const TMatrix m = p.GetMatrix(particle_field::kOrientation);
      // Matrix columns 1 and 2 span the quad, with the stretch on the second; column 0 isn't used.
      context.DrawOrientedSprite(position, m.GetColumn(1) * s, m.GetColumn(2) * (k * s), texture, p.Colour());
    }
  });
}

void CFixedDirectionRenderer::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  FixedDirectionRecord r;
  const char* orient = GetString(text, "OrientType");
  // A missing or unknown word means object space. Case is ignored, so the capitals that WriteBlock
  // puts out read back correctly.
  r.orientType = orient == nullptr             ? kOrientObject
                 : EqualsNoCase(orient, "World")  ? kOrientWorld
                 : EqualsNoCase(orient, "Camera") ? kOrientCamera
                                                  : kOrientObject;
  // The presence of the key sets the flag; no value is read.
  if (HasKey(text, "LeftVectorFacingCamera")) r.flags |= kLeftVectorFacingCamera;
  r.up = GetVector(text, "UpVector");
  r.left = GetVector(text, "LeftVector");
  AppendRecord(out, r);
}

void CFixedDirectionRenderer::WriteBlock(RecordSpan record, std::string& out) const {
  const FixedDirectionRecord r = record.Read<FixedDirectionRecord>();
  AppendFormat(out, "  LeftVector = %f, %f, %f // direction in 3d space for the bitmap X axis\r\n", r.left.x, r.left.y,
               r.left.z);
  AppendFormat(out, "  UpVector = %f, %f, %f // direction in 3d space for the bitmap Y axis\r\n", r.up.x, r.up.y,
               r.up.z);
  AppendFormat(out, "%sLeftVectorFacingCamera // specify to constrain left vector to always face the camera.\r\n",
               OptionPrefix((r.flags & kLeftVectorFacingCamera) != 0));
  const char* name = r.orientType == kOrientWorld ? "WORLD" : r.orientType == kOrientCamera ? "CAMERA" : "OBJECT";
  AppendFormat(out, "  OrientType = %s // basis for our 3d orientation. Choices are: CAMERA, OBJECT, and WORLD.\r\n",
               name);
}

void CFixedDirectionRenderer::RenderParticles(CParticleSystem& system, RecordSpan record,
                                              CParticleRenderContext& context) {
  const FixedDirectionRecord r = record.Read<FixedDirectionRecord>();
  const COrientation& view = context.GetViewFrame();
  TVector left = r.left;
  TVector up = r.up;
  // World vectors need one transform into view space and object vectors two, first to world.
  // Camera vectors are used as they stand.
  if (r.orientType == kOrientWorld) {
    left = view.InverseTransformVector(left);
    up = view.InverseTransformVector(up);
  } else if (r.orientType == kOrientObject) {
    COrientation world;
    system.GetWorldTransform(world);
    left = view.InverseTransformVector(world.TransformVector(left));
    up = view.InverseTransformVector(world.TransformVector(up));
  }
  if ((r.flags & kLeftVectorFacingCamera) != 0) {
    // This must follow the transforms, because it works on view components. The new direction (0,
    // up.z, -up.y) is perpendicular to up and has no x part; left keeps its old length. For
    // example, up = (0, 0, 1) turns a left of length 2 into (0, 2, 0). An up vector along x gives
    // a zero left.
    const float length = left.FastLength();
    left = FastNormalised(TVector(0.0f, up.z, -up.y)) * length;
  }
  const uint32_t stride = system.GetStride();
  ForEachDrawn(system, context, [&](uint32_t, ParticleRef p, CTexture* texture) {
    const float s = p.Size();
    TVector axis1;
    TVector axis2;
    if (stride < kStrideStretch) {
      axis1 = left * s;
      axis2 = up * s;
    } else if (stride < kStrideRotation) {
      axis1 = left * s;
      axis2 = up * (p.GetFloat(particle_field::kStretch) * s);
    } else {
      const float k = p.GetFloat(particle_field::kStretch);
      const float angle = p.GetFloat(particle_field::kAngle);
      const float c = std::cos(angle);
      const float sn = std::sin(angle);
      // Turns the pair within the plane of left and up. At angle 0, axis1 is -left * s and axis2
      // is up * (k * s).
      axis1 = (left * c + up * sn) * -s;
      axis2 = (up * c - left * sn) * (k * s);
    }
    context.DrawOrientedSprite(p.Position(), axis1, axis2, texture, p.Colour());
  });
}

void CDirectedSpriteRenderer::RenderParticles(CParticleSystem& system, RecordSpan, CParticleRenderContext& context) {
  // Velocity() may be read only when the stride reaches that field, so shorter records draw
  // nothing.
  if (system.GetStride() < kStrideVelocity) return;
  ForEachDrawn(system, context, [&](uint32_t, ParticleRef p, CTexture* texture) {
    const float s = p.Size();
    // Velocity gives the direction but not the length: size 2 and stretch 3 make a half-length of
    // about 6 at whatever speed. A particle at rest has a zero half, so both ends meet at its
    // position.
    const TVector half = FastNormalised(p.Velocity()) * (s * Stretch(system, p));
    const TVector position = p.Position();
    context.DrawStreakSprite(position - half, position + half, s, texture, p.Colour(), p.Colour(), kFullRect);
  });
}
