/*
 * Runs a rasterizer on a recording null device and lets a test drive the one and read the other.
 * The fixture installs the null system from its config, Start then creates the rasterizer and
 * calls Init, and the accessors hand out both sides. Start has to succeed before Rasterizer() or
 * Device() is used, because both dereference their pointers unchecked.
 */
#pragma once
// A rasterizer started on the recording null device.
#include <gtest/gtest.h>

#include <memory>

#include "platform/DebugSink.h"
#include "support/NullDevice.h"
#include "render/D3DRasterizer.h"

namespace rasterizer_test {

inline platform::gfx::WindowHandle FakeWindow() {
  static int window = 0;
  return reinterpret_cast<platform::gfx::WindowHandle>(&window);
}

inline DisplaySettings MenuSettings() {
  DisplaySettings settings;
  settings.width = 800;
  settings.height = 600;
  settings.bitsPerPixel = 16;
  settings.fullScreen = 0;
  return settings;
}

class RasterizerFixture : public ::testing::Test {
 protected:
  explicit RasterizerFixture(platform::gfx::NullSystemConfig config = platform::gfx::NullSystemConfig())
      : nullSystem_(std::move(config)) {}

  bool Start(const DisplaySettings& settings = MenuSettings()) {
    rasterizer_ = std::make_unique<CD3DRasterizer>();
    return rasterizer_->Init(FakeWindow(), settings);
  }

  platform::gfx::NullSystem& System() { return nullSystem_.System(); }
  platform::gfx::NullDevice& Device() { return *nullSystem_.Device(); }
  CD3DRasterizer& Rasterizer() { return *rasterizer_; }

  // Forgets what start-up told the device, so a test sees only its own calls.
  void ForgetCalls() {
    Device().calls.clear();
    Device().draws.clear();
  }

  // Declared before rasterizer_, so it is built first and destroyed last: the rasterizer is torn
  // down while the null system still stands.
  platform::gfx::ScopedNullSystem nullSystem_;
  std::unique_ptr<CD3DRasterizer> rasterizer_;
};

}  // namespace rasterizer_test
