/*
 * Starts the rasterizer in the menu mode or the stored mode and brings what depends on the mode
 * into line. InitRenderDevice creates the rasterizer when there is none, so it has to run before
 * ApplyDisplaySettings can do anything. Both call Init, attach the rasterizer to the target and
 * then refresh the colour depth, while the texture cache limits are set on the menu path alone.
 * state_ records the mode entered and keeps either method from starting the same mode twice.
 */
#include "game/DisplayModes.h"

#include <vector>

#include "framework/FileUtils.h"
#include "framework/Settings.h"
#include "framework/VirtualKeys.h"
#include "platform/InputState.h"
#include "render/D3DRasterizer.h"
#include "render/TextureCache.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr uint32_t kAllFeatures = kFeatureLightmaps | kFeatureReflections | kFeatureThird;
constexpr uint32_t kTextureCacheMinimum = 250;
constexpr uint32_t kTextureCacheMaximum = 800;
constexpr uint32_t kHardwareTnLReserve = 3000000;
constexpr float kGameMipLodBias = -1.0f;

// Works on a copy, so the stored settings keep the player's own mode. The menu's values are
// written after the reset so that it cannot overwrite them.
DisplaySettings MenuDisplay(const DisplaySettings& stored) {
  DisplaySettings display = stored;
  DisplaySettingsReset(display);
  display.featureFlags = kAllFeatures;
  display.width = CDisplayModes::kMenuWidth;
  display.height = CDisplayModes::kMenuHeight;
  display.bitsPerPixel = CDisplayModes::kMenuBitsPerPixel;
  display.reservedWord = 0;
  return display;
}

}  // namespace

void CDisplayModes::ToggleFullScreenIfF12Held(CGameSettings& settings) {
  if ((platform::GetAsyncKeyState(vk::kF12) & platform::kKeyDownBit) == 0) return;
  uint8_t& fullScreen = settings.Display().fullScreen;
  // Any non-zero value counts as full screen, so the flip leaves exactly 0 or 1 to be saved.
  fullScreen = fullScreen != 0 ? 0 : 1;
  DebugPrintf(fullScreen != 0 ? "Switching to Fullscreen Mode!\n" : "Switching to Windowed Mode!\n");
  settings.Save();
}

void CDisplayModes::InitRenderDevice() {
  // Both -1 and 1 pass, so the first start and the return from a game take the same path.
  if (state_ == 0) return;
  if (!target_.Rasterizer()) target_.CreateRasterizer();
  CD3DRasterizer* rasterizer = target_.Rasterizer();
  if (!rasterizer) return;
  target_.SetLodScale(1.0f);
  if (!rasterizer->Init(target_.Window(), MenuDisplay(settings_.Display()))) {
    DebugPrintf("Solvantis: the rendering device did not start\n");
  }
  target_.AttachRasterizer();
  RefreshColourDepth();
  state_ = 0;
  ConfigureTextureCache();
}

void CDisplayModes::ApplyDisplaySettings() {
  CD3DRasterizer* rasterizer = target_.Rasterizer();
  if (!rasterizer) return;
  // In any other state the mode is left alone and the window is merely shown.
  if (state_ == 0) {
    if (!rasterizer->Init(target_.Window(), settings_.Display())) {
      DebugPrintf("Solvantis: the stored display mode did not start\n");
    }
    rasterizer->lodBias = kGameMipLodBias;
    target_.SetLodScale(1.0f);
    target_.AttachRasterizer();
    RefreshColourDepth();
    state_ = 1;
  }
  target_.ShowWindow();
}

void CDisplayModes::RefreshColourDepth() {
  const LockedSurfaceInfo* surface = target_.Rasterizer()->GetLockedSurfaceInfo();
  if (!surface) return;
  // A green mask of 0x3E0 has five bits, which marks a 5-5-5 surface: its 2 bytes would otherwise
  // give 16. A 4-byte surface gives 32.
  colourDepth_ = surface->greenMask == 0x3E0 ? 15 : static_cast<int32_t>(surface->bytesPerPixel * 8);
  // The 2D art converts its palettes to this depth as it draws, and the 2D
  // layers set it again only for 2-byte frames: without this, art drawn into
  // a 32-bit game after the 16-bit menu keeps 5-6-5 palettes that the 32-bit
  // drawing reads as 5-5-5, and every colour comes out shifted.
  SetArtDisplayDepth(colourDepth_);
}

void CDisplayModes::ConfigureTextureCache() {
  CD3DRasterizer& rasterizer = *target_.Rasterizer();
  CFixedTextureCache* cache = rasterizer.GetTextureCache();
  if (rasterizer.statusWord != 0 || !cache) return;
  // Index i of both tables is the cache's size class i.
  std::vector<float> ratios = {0, 0, 140, 140, 140, 130, 110, 100};
  std::vector<uint32_t> counts(8, 1000);
  // Read when the menu mode starts, so a later change of the setting reaches the cache at the next
  // menu start.
  const float detail = settings_.Display().textureDetail;
  // The comparisons are exact: 1.0 gives 8 + 3 = 11 size classes, 0.5 gives 10, and any other
  // value, 0.75 included, gives 9. Each branch must extend both tables by the same number of
  // entries to keep their indices matched.
  if (detail == 1.0f) {
    ratios.insert(ratios.end(), {100, 50, 10});
    counts.insert(counts.end(), {1000, 20, 4});
  } else if (detail == 0.5f) {
    ratios.insert(ratios.end(), {100, 50});
    counts.insert(counts.end(), {100, 8});
  } else {
    ratios.push_back(50);
    counts.push_back(100);
  }
  cache->SetCacheLimits(kTextureCacheMinimum, kTextureCacheMaximum, ratios);
  cache->SetClassMaxCounts(counts);
  cache->SetReservedMemory(rasterizer.HasHardwareTnL() ? kHardwareTnLReserve : 0);
}
