#pragma once
// A window and a rasterizer on it for the rendering benchmarks.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"

struct BenchScreen {
  std::unique_ptr<platform::gfx::DeviceWindow> window;
  std::unique_ptr<CD3DRasterizer> rasterizer;
};

// Opens the window and starts the rasterizer at the size and depth (16 bits
// full screen: a window takes the desktop's 32 bits); false without a display
// or a device, with no rasterizer kept.
inline bool OpenBenchScreen(BenchScreen& screen, const char* title, uint32_t width, uint32_t height, uint32_t bits) {
  if (!std::getenv("DISPLAY")) return false;
  screen.window = platform::gfx::DeviceWindow::Create(title, width, height);
  if (!screen.window) return false;
  screen.rasterizer = std::make_unique<CD3DRasterizer>();
  DisplaySettings settings;
  settings.width = width;
  settings.height = height;
  settings.bitsPerPixel = bits;
  settings.fullScreen = bits == 16 ? 1 : 0;
  if (!screen.rasterizer->Init(screen.window->Handle(), settings)) screen.rasterizer.reset();
  return screen.rasterizer != nullptr;
}
