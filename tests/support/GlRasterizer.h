#pragma once
// A window of its own with a started OpenGL rasterizer of 32-bit pixels, for
// tests that draw through the whole rasterizer.
#include <cstdint>
#include <memory>

#include "platform/gfx/DeviceWindow.h"
#include "render/D3DRasterizer.h"

namespace testing_support {

struct GlRasterizer {
  // False when the window or the device does not start.
  bool Open(const char* title, uint32_t width, uint32_t height) {
    window = platform::gfx::DeviceWindow::Create(title, width, height);
    if (window == nullptr) return false;
    rasterizer = std::make_unique<CD3DRasterizer>();
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.bitsPerPixel = 32;
    return rasterizer->Init(window->Handle(), settings);
  }
  // The rasterizer goes before its window.
  void Close() {
    rasterizer.reset();
    window.reset();
  }

  std::unique_ptr<platform::gfx::DeviceWindow> window;
  std::unique_ptr<CD3DRasterizer> rasterizer;
};

}  // namespace testing_support
