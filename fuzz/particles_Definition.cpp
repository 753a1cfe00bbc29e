// The particle definition parser, its writer and a few ticks of a system made
// from whatever it parsed, on arbitrary texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemDesc.h"
#include "platform/DebugSink.h"

namespace {

// A render context that answers every query with a fixed value and draws nothing, so a system made
// from the parsed text can go through Render without a graphics device.
class NullView : public CParticleRenderContext {
 public:
  uint32_t GetFrameCounter() const override { return 1000; }
  const COrientation& GetViewFrame() const override { return frame; }
  bool IsOrthographic() const override { return false; }
  float GetNearDistance() const override { return 0.1f; }
  float GetOrthographicScale() const override { return 1.0f; }
  float GetPerspectiveScale() const override { return 400.0f; }
  ParticleProjection GetProjection() const override { return {}; }
  const CpuSurface* GetSoftwareSurface() const override { return nullptr; }
  // The position is ignored, so the result depends on the particle's size alone: 0.5 gives 50 at
  // any distance.
  float ProjectedSize(const TVector&, float size) const override { return size * 100.0f; }
  void DrawPointSprite(const TVector&, float, CTexture*, uint32_t) override {}
  void DrawPointSpriteEx(const TVector&, const float[2], const float[2], CTexture*, uint32_t) override {}
  void DrawOrientedSprite(const TVector&, const TVector&, const TVector&, CTexture*, uint32_t) override {}
  void DrawStreakSprite(const TVector&, const TVector&, float, CTexture*, uint32_t, uint32_t, const float[4]) override {}
  void DrawLine(const TVector&, const TVector&, uint32_t) override {}
  // GetViewFrame hands out a reference to this member, so it is valid only while the view lives.
  COrientation frame;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The text goes in as a C string, so a NUL byte in the input ends it early.
  std::unique_ptr<ParticleSystemDesc> desc = ParseParticleSystem(text.c_str());
  if (desc->entries.size() != desc->header.moduleCount) __builtin_trap();
  std::string written;
  // The written text is not compared with anything; this runs the writer on whatever values the
  // parser let through.
  WriteParticleSystem(*desc, written);
  // Keep the pool small so a run stays quick whatever the text asks for.
  if (desc->header.maxParticlesLowDetail > 64) desc->header.maxParticlesLowDetail = 64;
  // Declared after desc and so destroyed before it, since Setup is given only a raw pointer to the
  // description.
  CParticleSystem system;
  system.Setup(desc.get(), nullptr, COrientation(), 1.0f);
  NullView view;
  for (int tick = 0; tick < 4; ++tick) {
    system.EmitParticle(COrientation(), nullptr, 1.0f, nullptr, 0xFFFFFFFFu);
    system.Update(0.033f);
    system.Render(view);
  }
  return 0;
}
