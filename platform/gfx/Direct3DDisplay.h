#pragma once
// The display: the one device of the rasterizer with its present parameters,
// the screen's back buffer and depth surfaces, the surfaces rendered into now
// with their viewport, and the device capabilities. Also the helpers around it:
// the process-wide graphics system, display-mode lists, pixel-format layouts
// and the texts of device result codes.
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

using DisplayMode = platform::gfx::DisplayMode;

// Bytes per pixel and channel masks of a pixel format.
struct FormatLayout {
  uint32_t bytesPerPixel = 0;
  uint32_t alphaMask = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
};

struct RenderTargetSet {
  platform::gfx::SurfacePtr target;
  platform::gfx::SurfacePtr depth;
  platform::gfx::Viewport viewport;
};

class CDirect3DDisplay {
 public:
  CDirect3DDisplay();
  ~CDirect3DDisplay();
  CDirect3DDisplay(const CDirect3DDisplay&) = delete;
  CDirect3DDisplay& operator=(const CDirect3DDisplay&) = delete;

  bool Create(platform::gfx::WindowHandle window, bool fullScreen, DisplayMode mode, uint32_t adapter,
              uint32_t deviceType);
  // A small windowed reference device, for asking the available video memory.
  bool CreateForWindow(platform::gfx::WindowHandle window);
  bool Release(bool releaseDirect3D);
  bool Shutdown() { return Release(true); }
  platform::gfx::Result TestCooperativeLevel();
  bool Reset();
  // box: left, top, minimum depth, right, bottom, maximum depth; null = the
  // whole current target.
  platform::gfx::Result SetViewport(const float* box);
  bool Present();
  bool SetRenderTargetSurfaces(const RenderTargetSet& set);
  bool RestoreScreenRenderTarget();
  uint32_t GetAvailableTextureMemory();

  platform::gfx::IDevice* GetDevice() const { return device_.get(); }
  bool IsFullScreen() const { return fullScreen_ != 0; }
  bool HasMixedVertexProcessing() const { return mixedVertexProcessing_ != 0; }
  const platform::gfx::DeviceCaps& Caps() const { return caps_; }
  const platform::gfx::PresentParameters& GetPresentParameters() const { return presentParameters_; }
  const platform::gfx::SurfacePtr& GetCurrentTarget() const { return current_.target; }
  const platform::gfx::SurfacePtr& GetCurrentDepth() const { return current_.depth; }
  const platform::gfx::Viewport& GetCurrentViewport() const { return current_.viewport; }
  const platform::gfx::Viewport& GetScreenViewport() const { return screen_.viewport; }

 private:
  uint32_t ChooseDepthFormat(uint32_t adapter, uint32_t deviceType, uint32_t modeFormat) const;
  void FetchScreenSurfaces();

  platform::gfx::WindowHandle window_ = nullptr;
  uint8_t fullScreen_ = 0;
  platform::gfx::DevicePtr device_;
  platform::gfx::PresentParameters presentParameters_;
  RenderTargetSet screen_;
  RenderTargetSet current_;
  platform::gfx::DeviceCaps caps_;
  uint8_t mixedVertexProcessing_ = 0;
};

// The process-wide graphics system (null until created).
platform::gfx::ISystem* GetDirect3D();
// Creates a new graphics system; when that fails the program ends with a
// message and a non-zero exit code.
void CreateDirect3D(platform::gfx::WindowHandle owner);
uint32_t GetAdapterCount();
// Appends the adapter's modes of that colour depth (16 or 32); returns the
// adapter's mode count, or the adapter count when the adapter does not exist.
uint32_t EnumerateDisplayModes(uint32_t adapter, uint32_t colourDepth, std::vector<DisplayMode>& out);
void GetFormatLayout(FormatLayout& out, uint32_t format);
const char* GetD3DErrorText(platform::gfx::Result code);

// Formatted line to the debug output from inside the device layer.
void DisplayPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
