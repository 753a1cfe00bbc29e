/*
 * Parses particle definitions from strings in memory and checks the descriptor that comes out:
 * header values, option bits, and one entry with its record for each module block. No test here
 * reads a file. The two writers feed their text back through the same parser, so reading and
 * writing are checked against each other. Keywords are looked up in the shared module registry,
 * whose size the template must match.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "particles/ParticleGenerator.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/ParticleSystemDesc.h"
#include "platform/DebugSink.h"

namespace {

std::unique_ptr<ParticleSystemDesc> Parse(const std::string& text) { return ParseParticleSystem(text.c_str()); }

TEST(ParticleDefinitionTest, HeaderDefaultsAndRules) {
  struct Case {
    const char* text;
    float minPixels, maxPixels, inverseRange, lifeRate;
  };
  // A maximum below the minimum is raised to one pixel above it: 10 and 5 become 10 and 11, so the
  // inverse range is 1 / (11 - 10) = 1. The life rate is 1 / lifespan for a positive lifespan, so
  // 4 gives 0.25. It is 0 when no lifespan is given, and a negative lifespan is passed on
  // unchanged, so -2 stays -2.
  const Case cases[] = {
      {"", 0.0f, 1.0f, 1.0f, 0.0f},
      {"MinPixels = 10\nMaxPixels = 5", 10.0f, 11.0f, 1.0f, 0.0f},
      {"DefaultLifespan = 4", 0.0f, 1.0f, 1.0f, 0.25f},
      {"DefaultLifespan = -2\nMaxPixels = 3", 0.0f, 3.0f, 1.0f / 3.0f, -2.0f},
  };
  for (const Case& c : cases) {
    const auto desc = Parse(c.text);
    EXPECT_FLOAT_EQ(desc->header.minPixels, c.minPixels) << c.text;
    EXPECT_FLOAT_EQ(desc->header.maxPixels, c.maxPixels) << c.text;
    EXPECT_FLOAT_EQ(desc->header.inversePixelRange, c.inverseRange) << c.text;
    EXPECT_FLOAT_EQ(desc->header.lifeRate, c.lifeRate) << c.text;
    EXPECT_EQ(desc->header.textureHandle, -1);
    EXPECT_FLOAT_EQ(desc->header.emitScalarReference, 1.0f);
  }
  // Keys match in any letter case, and a fractional count is cut, not rounded: 12.9 gives 12.
  const auto named = Parse("name = Sparks01\nSOURCEART = fx/spark*.tga\nMaxParticlesLowDetail = 12.9");
  EXPECT_STREQ(named->header.name, "Sparks01");
  EXPECT_STREQ(named->header.sourceArt, "fx/spark*.tga");
  EXPECT_EQ(named->header.maxParticlesLowDetail, 12);
  const auto cut = Parse("Name = " + std::string(40, 'x'));
  EXPECT_EQ(std::strlen(cut->header.name), 31u);
}

TEST(ParticleDefinitionTest, OptionWords) {
  // An option word counts even inside a module's braces and in another letter case, but not with
  // // right before it. The writer depends on this when it lists an unset option as a comment.
  EXPECT_EQ(Parse("//AnimateTextures\n")->header.options, 0u);
  EXPECT_EQ(Parse("PositionUpdater = { animatetextures }")->header.options, kParticleAnimateTextures);
  EXPECT_EQ(Parse("TagRender ScaleInitialSizeByEmitter")->header.options,
            kParticleTagRender | kParticleScaleInitialSize);
}

TEST(ParticleDefinitionTest, EntriesFollowTheFileOrder) {
  const auto desc = Parse(
      "StandardRenderer = { }\nPositionUpdater = { GlobalVelocity = 0, 0, 1 }\n"
      "VolumeGenerator = { EmitCount = 2 Timing = { 1 } }\nPositionUpdater = { }\n");
  // A keyword may occur twice and gets an entry each time, so code must tell entries apart by
  // index, not by keyword.
  ASSERT_EQ(desc->entries.size(), 4u);
  EXPECT_STREQ(desc->entries[0].keyword, "StandardRenderer");
  EXPECT_STREQ(desc->entries[1].keyword, "PositionUpdater");
  EXPECT_STREQ(desc->entries[2].keyword, "VolumeGenerator");
  EXPECT_STREQ(desc->entries[3].keyword, "PositionUpdater");
  EXPECT_EQ(desc->header.moduleCount, 4u);
  EXPECT_EQ(desc->header.stride, 32u);
  // Records share the index of their entry, so 2 is the generator, the third block in the text.
  const GeneratorRecord generator = desc->GetRecord(2).Read<GeneratorRecord>();
  EXPECT_EQ(generator.emitCount, 2);
}

TEST(ParticleDefinitionTest, ZeroEmitCountWarnsAndBecomesOne) {
  platform::DebugCapture capture;
  const auto desc = Parse("VolumeGenerator = { }");
  EXPECT_EQ(desc->GetRecord(0).Read<GeneratorRecord>().emitCount, 1);
  EXPECT_TRUE(capture.Contains("CParticleGenerator: Warning - Emit Count is Zero!\n"));
}

TEST(ParticleDefinitionTest, FindByKeyword) {
  const CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  EXPECT_EQ(registry.GetCount(), 23u);
  // Letter case is ignored but the whole word must match, so one added letter finds nothing. The
  // module returns its own spelling, not the one asked for.
  ASSERT_NE(registry.FindByKeyword("volumegenerator"), nullptr);
  EXPECT_NE(dynamic_cast<CParticleGenerator*>(registry.FindByKeyword("volumegenerator")), nullptr);
  EXPECT_EQ(registry.FindByKeyword("VolumeGeneratorX"), nullptr);
  EXPECT_STREQ(registry.FindByKeyword("3drotation")->GetKeyword(), "3DRotation");
}

TEST(ParticleDefinitionTest, WrittenTextParsesBack) {
  const std::string text =
      "Name = fire\nAdditiveTextures\nMaxParticlesLowDetail = 50\nDefaultLifespan = 2\nMinPixels = 3\n"
      "VolumeGenerator = { ParticlesPerSecond = 5 EmitCount = 3 GeometryType = cone Timing = { 1 } }\n"
      "InitialVelocity = { BoundaryDimensions = 1, 2, 3 RelativeEmitDirection }\n"
      "ColorBlendFunction = { DestColor1 = 10, 20, 30, 40 BlendOverParticleLife }\n"
      "MotionBlurRenderer = { StreakDelay = 0.1 MaxSegments = 4 RenderAsSingleStreak }\n";
  const auto desc = Parse(text);
  std::string written;
  WriteParticleSystem(*desc, written);
  // A backward search from position 0 can match only at the very start, so the header comment must
  // come first.
  EXPECT_EQ(written.rfind("/**** Particle System Properties ****/\r\r\n", 0), 0u);
  EXPECT_NE(written.find("//TagRender // specify"), std::string::npos);
  EXPECT_NE(written.find("\r\nAdditiveTextures // textures add"), std::string::npos);
  EXPECT_NE(written.find("DefaultLifespan = 2.000000\r\n"), std::string::npos);
  EXPECT_NE(written.find("GeometryType = CONE"), std::string::npos);
  const auto again = Parse(written);
  EXPECT_STREQ(again->header.name, "fire");
  EXPECT_EQ(again->header.options, desc->header.options);
  ASSERT_EQ(again->entries.size(), desc->entries.size());
  for (uint32_t i = 0; i < desc->entries.size(); ++i) {
    EXPECT_STREQ(again->entries[i].keyword, desc->entries[i].keyword);
    // Functions are written as a form to fill in, so only the fixed parts must agree.
    const uint32_t fixed = std::min<uint32_t>(desc->entries[i].size, 12);
    EXPECT_EQ(std::memcmp(again->GetRecord(i).data, desc->GetRecord(i).data, fixed), 0) << desc->entries[i].keyword;
  }
}

TEST(ParticleDefinitionTest, TemplateListsEveryModule) {
  std::string text;
  WriteParticleTemplate(text);
  const auto desc = Parse(text);
  // This is the registry's count from the FindByKeyword test, so a new module kind changes both
  // numbers. Options are not switched on by the template.
  EXPECT_EQ(desc->entries.size(), 23u);
  EXPECT_EQ(desc->header.options, 0u);
}

}  // namespace
