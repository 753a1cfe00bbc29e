#pragma once
// The rendering device's two display modes: the menu mode (800 x 600, 16 bits)
// and the mode stored in the settings, which a starting game switches to. The
// state is -1 before the first start, 0 in the menu mode and 1 in the game's.
#include <cstdint>

#include "framework/ShellDisplayModes.h"
#include "platform/gfx/GfxTypes.h"

class CD3DRasterizer;
class CGameSettings;

// The shell's side: where the rasterizer lives and the window it draws into.
class DisplayModeTarget {
 public:
  virtual ~DisplayModeTarget() = default;
  // Null until CreateRasterizer made one.
  virtual CD3DRasterizer* Rasterizer() = 0;
  virtual void CreateRasterizer() = 0;
  // Hands the (re)initialised rasterizer to the render context.
  virtual void AttachRasterizer() = 0;
  virtual void SetLodScale(float scale) = 0;
  virtual platform::gfx::WindowHandle Window() = 0;
  virtual void ShowWindow() = 0;
};

class CDisplayModes final : public ShellDisplayModes {
 public:
  static constexpr uint32_t kMenuWidth = 800;
  static constexpr uint32_t kMenuHeight = 600;
  static constexpr uint32_t kMenuBitsPerPixel = 16;

  CDisplayModes(DisplayModeTarget& target, CGameSettings& settings) : target_(target), settings_(settings) {}

  // Holding F12 while the game starts flips the stored full-screen choice.
  static void ToggleFullScreenIfF12Held(CGameSettings& settings);

  void InitRenderDevice() override;
  void ApplyDisplaySettings() override;

  int32_t GetState() const { return state_; }
  // 15 for a 555 back buffer, otherwise its bits per pixel.
  int32_t GetColourDepth() const { return colourDepth_; }

 private:
  void RefreshColourDepth();
  void ConfigureTextureCache();

  DisplayModeTarget& target_;
  CGameSettings& settings_;
  int32_t state_ = -1;
  int32_t colourDepth_ = 0;
};
