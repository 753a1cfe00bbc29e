// The sample game's particle effects: every definition parses into the
// modules its blocks name, finds its frames and makes particles; the
// contact-effect table loads without a complaint; glow.tga reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>

#include "ContentTestSupport.h"
#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "particles/ContactEffects.h"
#include "particles/ParticleModule.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemDesc.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "spatial/SurfaceMaterial.h"
#include "tools/content/audio/EffectContent.h"

namespace {

using content_testing::ContentTest;

class EffectContentTest : public ContentTest {
 protected:
  void SetUp() override {
    Write(WriteEffectContent);
    InitSurfaceTable();
    RegisterParticleLoader(registry_);
    // The game's Targa reader behind the registry.
    registry_.SetLoader(
        kResourceTarga,
        [](const ResourceFile& file) -> void* {
          FileRef ref;
          ref.Set(file.path, -1);
          auto texture = std::make_unique<CTexture>();
          return texture->LoadTGA(&ref, 0) ? texture.release() : nullptr;
        },
        [](void* object) { delete static_cast<CTexture*>(object); });
    GetParticleServices().resources = &registry_;
  }
  void TearDown() override { GetParticleServices().resources = nullptr; }

  CResourceRegistry registry_;
};

// The module blocks a definition text opens at the start of a line.
size_t BlockCount(const std::string& text) {
  const std::regex block("^[0-9A-Za-z]+ = \\{", std::regex::multiline);
  return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), block), std::sregex_iterator()));
}

TEST_F(EffectContentTest, EveryDefinitionParsesFindsItsFramesAndEmits) {
  const std::vector<std::string> definitions = WrittenEndingWith(".psys");
  ASSERT_GE(definitions.size(), 8u);
  for (const std::string& path : definitions) {
    uint32_t size = 0;
    const FileBuffer text = LoadFile(path.c_str(), &size);
    ASSERT_NE(text, nullptr) << path;
    std::string name = path;
    const ResourceHandle handle = registry_.GetIndex(name.data());
    const auto* desc = static_cast<const ParticleSystemDesc*>(registry_.GetObject(handle));
    ASSERT_NE(desc, nullptr) << path;
    // A misspelt module keyword would silently drop its block.
    EXPECT_EQ(desc->entries.size(), BlockCount(std::string(text.get(), size))) << path;
    EXPECT_NE(desc->header.name[0], '\0') << path;

    CParticleSystem system;
    system.Create(handle, nullptr, COrientation(), 1.0f);
    // One picture, or a numbered series for a name with "*" (played over
    // each particle's life, so more than one frame).
    const bool series = std::strchr(desc->header.sourceArt, '*') != nullptr;
    if (series) {
      EXPECT_GT(system.GetFrames().size(), 1u) << path;
    } else {
      ASSERT_EQ(system.GetFrames().size(), 1u) << path;
    }
    for (CTexture* frame : system.GetFrames()) EXPECT_NE(frame, nullptr) << path << " " << desc->header.sourceArt;
    // A definition without an emitter of its own gets its particles from
    // the system that spawns into it; here the test does the spawning.
    const bool emits = std::any_of(system.GetModules().begin(), system.GetModules().end(),
                                   [](const CParticleModule* m) { return (m->GetPhases() & kPhaseEmitter) != 0; });
    const TVector still;
    // Longer than any particle lives, so particles are left only while the
    // generator still emits (a timing wave without repeat ends after a second).
    for (int tick = 0; tick < 120; ++tick) {
      if (desc->HasOption(kParticleTickGeneratorsSeparate)) system.TickGenerators(0.1f);
      if (!emits) system.EmitParticle(COrientation(), &still, 1.0f, nullptr, 0xFFFFFFFFu);
      system.Update(0.1f);
    }
    EXPECT_GT(system.GetLiveCount(), 0u) << path;
  }
}

TEST_F(EffectContentTest, TheContactTableLoadsWithoutComplaint) {
  platform::DebugCapture capture;
  CContactEffects effects;
  EXPECT_EQ(capture.Text(), "");
  EXPECT_EQ(effects.GetSystems().size(), 3u);
  EXPECT_EQ(effects.GetEntries(kSurfaceDefaultWheel, 6).size(), 1u);  // rolling over dirt
  EXPECT_EQ(effects.GetEntries(kSurfaceWater, 11).size(), 1u);        // wood into the water
  for (const auto& system : effects.GetSystems()) {
    EXPECT_NE(system->GetFrames()[0], nullptr);
  }
}

TEST_F(EffectContentTest, TheGlowSpriteReads) {
  FileRef ref;
  ref.Set("data/textures/glow.tga", -1);
  CTexture glow;
  ASSERT_TRUE(glow.LoadTGA(&ref, 0));
  EXPECT_EQ(glow.GetBitmap()->width, 64u);
}

TEST(SpriteListTest, RefusesLinesOutsideItsLimits) {
  const struct {
    const char* line;
    bool ok;
  } kCases[] = {
      {"texture a.tga 4 glow 0 0 0", true},          {"texture a.tga 3 glow 0 0 0", false},
      {"texture a.tga 256 spark 255 255 255", true}, {"texture a.tga 257 spark 255 255 255", false},
      {"texture a.tga 8 puff 256 0 0", false},       {"texture a.tga 8 puff -1 0 0", false},
      {"texture a.tga 8 blob 0 0 0", false},         {"texture a.png 8 drop 0 0 0", false},
      {"texture ../a.tga 8 drop 0 0 0", false},      {"texture a.tga 8 flake 0 0", false},
  };
  for (const auto& c : kCases) {
    testing_support::TempDir sources, out;
    sources.Write("particles/textures.txt", std::string(c.line) + "\n");
    std::vector<std::string> written;
    // Nothing else lies in the sources, so even a good line ends the run after its picture.
    EXPECT_FALSE(WriteEffectContent(sources.Path(), out.Path(), written));
    EXPECT_EQ(written.size(), c.ok ? 1u : 0u) << c.line;
  }
}

}  // namespace
