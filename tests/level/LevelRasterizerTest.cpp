// What loading a level asks of the rasterizer: the custom textures go, the
// texture budget is set while the device is steady, the font textures come
// back, one black frame shows, and the level's face-sorting setting sticks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RasterizedWorld.h"
#include "level/LevelSettings.h"
#include "render/TextureCache.h"
#include "scene/SceneFakes.h"

namespace {

// Each override appends a word to one string. FontsProbe writes to the same string, so the order
// of calls across both objects can be compared as text.
class LoadingRasterizer : public CRecordingRasterizer {
 public:
  void ReleaseCustomTextures() override { calls += "release "; }
  bool BeginFrame() override {
    calls += "begin ";
    return true;
  }
  void Clear(bool depth, bool colour, uint32_t value) override {
    // Only a clear of both depth and colour to opaque black counts as "black"; other clears leave
    // a different word and break the expected sequence.
    calls += depth && colour && value == 0xFF000000u ? "black " : "clear ";
  }
  void EndFrame() override { calls += "end "; }
  bool Present() override {
    calls += "present ";
    return true;
  }
  std::string calls;
};

class FontsProbe : public FontRegistryService {
 public:
  explicit FontsProbe(std::string& calls) : calls_(calls) {}
  void RebuildAll() override { calls_ += "fonts "; }

 private:
  std::string& calls_;
};

class LevelRasterizerTest : public ::testing::Test {
 protected:
  // The factory keeps a reference to the string, so the string must outlive the services made from
  // it.
  static WorldServiceFactories FontProbeServices(std::string& calls) {
    WorldServiceFactories services;
    services.makeFontRegistry = [&calls] { return std::unique_ptr<FontRegistryService>(new FontsProbe(calls)); };
    return services;
  }

  // Must stay declared before world_, which is built from this object and its string and is
  // destroyed first.
  LoadingRasterizer rasterizer_;
  RasterizedWorld world_{rasterizer_, FontProbeServices(rasterizer_.calls)};
};

TEST_F(LevelRasterizerTest, LoadingReleasesCustomTexturesRebuildsFontsAndShowsOneBlackFrame) {
  world_.Load("");
  const std::string& calls = rasterizer_.calls;
  EXPECT_NE(calls.find("release fonts begin black end present "), std::string::npos) << calls;
  // The first and last match being the same means the textures were released once.
  EXPECT_EQ(calls.find("release"), calls.rfind("release")) << calls;
}

TEST_F(LevelRasterizerTest, TextureBudgetWaitsForASteadyDevice) {
  const struct {
    uint32_t status;
    uint32_t maxTotal;
  } cases[] = {{0, kTextureCacheMaximum}, {1, 0}, {0x80000000u, 0}};
  for (const auto& c : cases) {
    // A fresh cache for each case keeps a budget set by an earlier load from showing up in the
    // next. Only status 0 sets the budget; the other two words leave it at 0.
    CFixedTextureCache cache;
    rasterizer_.statusWord = c.status;
    world_.Load("");
    EXPECT_EQ(cache.maxTotal, c.maxTotal) << "status word " << c.status;
  }
}

TEST_F(LevelRasterizerTest, MeshFaceAlphaSortIsOffOnlyWhenTheLevelDisablesIt) {
  const struct {
    const char* text;
    bool sorting;
  } cases[] = {{"", true},
               {"DisableMeshFaceAlphaSort = false\n", true},
               {"DisableMeshFaceAlphaSort = true\n", false},
               {"ForceHardAlpha = true\n", true}};
  for (const auto& c : cases) {
    // Starts from the opposite of the expected value, so the load itself has to write the setting,
    // both when it turns sorting on and when it turns it off.
    rasterizer_.meshFaceAlphaSort = !c.sorting;
    world_.Load(c.text);
    EXPECT_EQ(rasterizer_.meshFaceAlphaSort, c.sorting) << c.text;
  }
}

}  // namespace
